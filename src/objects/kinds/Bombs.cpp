/*
 * Runs bombs that go off by fuse or on contact and share one blast routine. BasicBomb burns its
 * fuse each tick and ends in breakApart(); RollingBomb does the same and then rolls if it is still
 * there. ShellBomb has no fuse: it flies cell by cell and detonates at the first obstacle. Both
 * paths mark the bomb's end before calling blast(), because tile reactions can reach back to the
 * bomb.
 */
#include "objects/kinds/Bombs.h"

#include "characters/Miner.h"
#include "core/NameHash.h"
#include "effects/EmitterManager.h"
#include "objects/ObjectTypeRegistry.h"
#include "render/GameRenderer.h"
#include "render/SpriteRender.h"
#include "tiles/TileDefs.h"
#include "world/HudServices.h"
#include "world/ObjectHost.h"
#include "world/World.h"
#include "world/WorldMiners.h"

#include <algorithm>
#include <cmath>

namespace {

const ObjectKindRegistration kBasicBomb("basic_bomb", objectFactory<BasicBomb>());
const ObjectKindRegistration kRollingBomb("rolling_bomb", objectFactory<RollingBomb>());
const ObjectKindRegistration kShellBomb("shell_bomb", objectFactory<ShellBomb>());

const uint32_t kObjectsSheet = NameHash("objects").value;
// The rolling bomb's cell tests and the bomb's own place: tiles and blocking objects, with the
// pushed-tile test.
constexpr int32_t kBombFlags = OccupancyQuery::ObjectsAndTiles;
// The shell's: asked as a character moving, so miners stop it too.
constexpr int32_t kShellFlags = OccupancyQuery::Characters;

bool occupied(ObjectHost& stage, int32_t col, int32_t row, int32_t flags)
{
    return stage.isCellOccupied(col, row, flags, 0, true);
}

// The facing of the stage's player when the bomb is made: right or left, right when the stage is
// not played or has no player.
int32_t playerFacing(const World* stage)
{
    // The miner count is tested first, so player() is not asked of a stage without miners.
    if (!stage || stage->miners().size() == 0)
        return TileDir::Right;
    return stage->player().facing() == TileDir::Left ? TileDir::Left : TileDir::Right;
}

} // namespace

BasicBomb::BasicBomb(int32_t col, int32_t row)
    : DecoObject(col, row, AttachBelow)
{
    imageId = kImage;
    willFall = true;
    canTouch = true;
    willStick = true;
    drawInBG = false;
    breakWhenDug = false;
}

SerialFieldList BasicBomb::fields()
{
    // Each kind appends its own fields after those of its base, so the inherited part keeps its
    // order.
    SerialFieldList list = DecoObject::fields();
    list.push_back(makeByteField(fuse));
    return list;
}

bool BasicBomb::isValidOnLoad()
{
    // A bomb without a host counts as invalid too.
    ObjectHost* stage = host();
    return stage && !occupied(*stage, col, row, kBombFlags);
}

// Returns true only while the bomb is still there, which tells the rolling bomb whether it may
// move. A fuse of 2 goes to 1, then 0, and the third tick sets it off.
bool BasicBomb::burnFuse()
{
    DecoObject::update();
    if (isRemoved())
        return false;
    if (fuse == 0) {
        breakApart();
        return false;
    }
    // A fuse above kLongestFuse does not count down, so such a bomb waits until something else
    // breaks it.
    if (fuse <= kLongestFuse)
        --fuse;
    return true;
}

void BasicBomb::update() { (void)burnFuse(); }

void BasicBomb::breakApart()
{
    // A tile's reaction to the blast may disturb this bomb again: it goes off once.
    if (isRemoved())
        return;
    // Runs before the blast, since the guard above stops a second explosion only if the bomb
    // already counts as removed when the reactions arrive.
    DecoObject::breakApart();
    if (ObjectHost* stage = host())
        blast(stage->tiles(), col, row, kBlastColumns, kBlastRows, kBlastReach);
}

void BasicBomb::blast(TileMap& map, int32_t col, int32_t row, int32_t columns, int32_t rows, int32_t reach)
{
    if (map.width() <= 0 || map.height() <= 0)
        return;
    // 64-bit bounds: a hostile level may place a bomb at the edge of the integer range.
    const auto clampTo = [](int64_t v, int32_t last) { return int32_t(std::clamp<int64_t>(v, 0, last)); };
    // For a bomb outside the map both bounds fall on the edge cells, but the distance below is
    // still measured from its true cell.
    const int32_t x0 = clampTo(int64_t(col) - columns, map.width() - 1);
    const int32_t x1 = clampTo(int64_t(col) + columns, map.width() - 1);
    const int32_t y0 = clampTo(int64_t(row) - rows, map.height() - 1);
    const int32_t y1 = clampTo(int64_t(row) + rows, map.height() - 1);
    for (int32_t i = x0; i <= x1; ++i) {
        for (int32_t j = y0; j <= y1; ++j) {
            const int64_t dc = int64_t(i) - col;
            // The halving cuts towards zero, so one row up or down counts as 0 and three rows
            // count as 1. The blast thus reaches about twice as far vertically as sideways.
            const int64_t dr = (int64_t(j) - row) / 2;
            const int64_t d = dc * dc + dr * dr;
            // `reach` is compared with the squared distance: 2 columns and 5 rows away give 4 + 4
            // = 8. Passing this test also makes the later narrowing of d lossless.
            if (d > reach)
                continue;
            const int32_t amount = powerAt(int32_t(d));
            (void)tileReact(map, i, j, TileTrigger::Impact, BlockReactionArgs {amount, TileDir::Up, 0});
            if (amount > kFlameAbove)
                map.effects().spawnFlame(i, j);
        }
    }
}

void BasicBomb::drawFront(float alpha, int32_t elapsed)
{
    DecoObject::drawFront(alpha, elapsed);
    // Blends between the last and the current cell: from column 3 to 4 at alpha 0.5 the icon sits
    // at 3.5 cells.
    const float x = (float(prevCol) + float(col - prevCol) * alpha) * kCellPixels;
    const float y = (float(prevRow) + float(row - prevRow) * alpha) * kCellPixels;
    // The icon counts in tens of ticks, rounded down, plus one: a fuse of 25 shows 3, and 9 down
    // to 0 show 1.
    hudServices().drawHudIcon(fuse / 10 + 1, int(x) + kFuseIconX, int(y) + kFuseIconY, kFuseColour);
}

RollingBomb::RollingBomb(ObjectHost& stage, int32_t col, int32_t row)
    : BasicBomb(col, row)
    , rollDirection(playerFacing(stage.playWorld()))
{
    imageId = kImage;
    fuse = kDefaultFuse;
}

SerialFieldList RollingBomb::fields()
{
    SerialFieldList list = BasicBomb::fields();
    list.push_back(makeInt32Field(rollDirection));
    return list;
}

void RollingBomb::update()
{
    if (!burnFuse())
        return;
    ObjectHost* stage = host();
    // Rolling needs something beneath, looked up below prevRow. The last row is ruled out first,
    // as it has no cell under it.
    if (!stage || prevRow >= stage->tiles().height() - 1 || !occupied(*stage, col, prevRow + 1, kBombFlags))
        return;
    if (rollDirection == TileDir::Right) {
        // A blocked bomb only turns round and uses up this tick; it moves the other way on the
        // next one if that side is free.
        if (col < stage->tiles().width() - 1 && !occupied(*stage, col + 1, row, kBombFlags))
            setCol(col + 1);
        else
            rollDirection = TileDir::Left;
    } else if (rollDirection == TileDir::Left) {
        if (col > 0 && !occupied(*stage, col - 1, row, kBombFlags))
            setCol(col - 1);
        else
            rollDirection = TileDir::Right;
    }
}

ShellBomb::ShellBomb(int32_t col, int32_t row)
    : Objects::GameObject(col, row)
{
}

void ShellBomb::update()
{
    // Saved before the early returns, so a shell that does not move is drawn at rest instead of
    // repeating its last step.
    prevCol = col;
    prevRow = row;
    if (!TileDir::isStraight(direction))
        return;
    ObjectHost* stage = host();
    if (!stage)
        return;
    const IntPoint step = TileDir::step(direction);
    // Every cell on the way is tested singly, so a fast shell cannot jump over a thin obstacle. It
    // explodes in the last free cell, because it moves only after the test.
    for (int32_t i = 0; i < kStepsPerTick; ++i) {
        const int64_t toCol = int64_t(col) + step.x;
        const int64_t toRow = int64_t(row) + step.y;
        // The bounds come before the occupancy test, so only cells on the map are asked about. The
        // 64-bit sums cannot overflow at the edge of the integer range.
        if (toCol < 0 || toRow < 0 || toCol >= stage->tiles().width() || toRow >= stage->tiles().height()
            || occupied(*stage, int32_t(toCol), int32_t(toRow), kShellFlags)) {
            detonate();
            return;
        }
        setCell(int32_t(toCol), int32_t(toRow));
    }
}

void ShellBomb::detonate()
{
    if (isRemoved())
        return;
    // Removal comes before the blast, so a reaction that calls detonate() again stops at the check
    // above.
    remove();
    if (ObjectHost* stage = host())
        BasicBomb::blast(stage->tiles(), col, row, kBlastCells, kBlastCells, kBlastReach);
    World* stage = world();
    if (!stage)
        return;
    const float x = float(col) * DecoObject::kCellPixels;
    const float y = float(row) * DecoObject::kCellPixels;
    // The shell is two cells wide in pictures only: the tail lies one cell to the left of its
    // position, here and in drawFront(), whatever the direction.
    stage->emitters().spawnObjectCrumble(kTailImage, x - DecoObject::kCellPixels, y, false);
    stage->emitters().spawnObjectCrumble(kHeadImage, x, y, false);
}

void ShellBomb::drawFront(float alpha, int32_t elapsed)
{
    (void)elapsed;
    SpriteRender* sprites = currentSpriteRender();
    if (!sprites)
        return;
    // Blends over the whole tick's flight, which may span up to kStepsPerTick cells.
    const float x = (float(prevCol) + float(col - prevCol) * alpha) * DecoObject::kCellPixels;
    const float y = (float(prevRow) + float(row - prevRow) * alpha) * DecoObject::kCellPixels;
    sprites->addTileIndexed(x - DecoObject::kCellPixels, y, kTailImage, kObjectsSheet, 0xFFFFFFFF);
    sprites->addTileIndexed(x, y, kHeadImage, kObjectsSheet, 0xFFFFFFFF);
}
