#include "objects/kinds/MushBoom.h"

#include "characters/Miner.h"
#include "core/NameHash.h"
#include "effects/EmitterManager.h"
#include "objects/ObjectTypeRegistry.h"
#include "tiles/Block.h"
#include "world/World.h"

namespace {

const ObjectKindRegistration kUp("mushboom_up", objectFactory<MushBoom>(DecoObject::AttachBelow));
const ObjectKindRegistration kDown("mushboom_down", objectFactory<MushBoom>(DecoObject::AttachAbove));
const ObjectKindRegistration kLeft("mushboom_left", objectFactory<MushBoom>(DecoObject::AttachRight));
const ObjectKindRegistration kRight("mushboom_right", objectFactory<MushBoom>(DecoObject::AttachLeft));

// What each facing looks like and where its burst sprays from, by launch direction 1..4.
struct Facing
{
    uint16_t image;
    int8_t xOffset;
    int8_t yOffset;
    int32_t sprayX; // pixels from the cell's top-left corner
    int32_t sprayY;
    int32_t sideA; // the two sprays across the throw
    int32_t sideB;
};
constexpr Facing kFacings[4] = {
    {142, -2, 0, 12, 16, TileDir::Up, TileDir::Down}, // 1: support left, throws right
    {206, 2, 0, 20, 16, TileDir::Up, TileDir::Down}, // 2: support right, throws left
    {174, 0, -2, 16, 12, TileDir::Left, TileDir::Right}, // 3: support above, throws down
    {110, 0, 2, 16, 20, TileDir::Left, TileDir::Right}, // 4: support below, throws up
};

// The throw stays inside the tiles' active window: x0 <= col < x1, y0 <= row < y1, so a thrown
// player never lands on the window's last column or row.
bool insideThrowWindow(const TileMap& tiles, int32_t col, int32_t row)
{
    int32_t x0 = 0;
    int32_t x1 = 0;
    int32_t y0 = 0;
    int32_t y1 = 0;
    tiles.activeRegion(x0, x1, y0, y1);
    return col >= x0 && col < x1 && row >= y0 && row < y1;
}

// The cells a throw from (col, row) covers: up to MushBoom::kReach steps along `direction`, each
// refused outside the throw window or where `blocked` says so. Answers the steps taken and leaves
// the last cell reached in (toCol, toRow).
template <class Blocked>
int32_t throwReach(const TileMap& tiles, int32_t col, int32_t row, int32_t direction, Blocked&& blocked, int32_t* toCol,
    int32_t* toRow)
{
    const IntPoint step = TileDir::step(direction);
    *toCol = col;
    *toRow = row;
    int32_t taken = 0;
    while (taken < MushBoom::kReach) {
        const int32_t nextCol = *toCol + step.x;
        const int32_t nextRow = *toRow + step.y;
        if (!insideThrowWindow(tiles, nextCol, nextRow) || blocked(nextCol, nextRow))
            break;
        *toCol = nextCol;
        *toRow = nextRow;
        ++taken;
    }
    return taken;
}

} // namespace

MushBoom::MushBoom(int32_t col, int32_t row, int32_t attachSide)
    : DecoObject(col, row, attachSide)
{
    willFall = false;
    canTouch = true;
    willStick = true;
    drawInBG = false;
    breakWhenDug = true;
    colour = 0xFFFFFFFF;
    if (TileDir::isStraight(attachSide)) {
        const Facing& facing = kFacings[attachSide - 1];
        imageId = facing.image;
        xOffset = facing.xOffset;
        yOffset = facing.yOffset;
    }
}

int32_t MushBoom::launchDirection() const { return TileDir::isStraight(attachSide) ? attachSide : TileDir::Down; }

void MushBoom::onTouch()
{
    if (touchCount == 0) {
        if (World* stage = world())
            stage->player().forceButton(1);
        touchCount = 1;
        return;
    }
    breakApart();
}

void MushBoom::breakApart()
{
    if (World* stage = world()) {
        spray(*stage);
        const int32_t direction = launchDirection();
        const Miner& player = stage->player();
        if (player.col() == col && player.row() == row)
            throwPlayer(*stage, direction);
        else
            pushTile(*stage, direction);
    }
    DecoObject::breakApart();
}

void MushBoom::spray(World& stage) const
{
    // A side outside 1..4 (only from a stored record) throws without sprays.
    if (!TileDir::isStraight(attachSide))
        return;
    const Facing& facing = kFacings[attachSide - 1];
    const float x = float(int64_t(col) * 32 + facing.sprayX);
    const float y = float(int64_t(row) * 32 + facing.sprayY);
    stage.emitters().spawnSpray(x, y, attachSide, kMainSprayFrames, kMainSprayPerFrame);
    stage.emitters().spawnSpray(x, y, facing.sideA, kSideSprayFrames, kSideSprayPerFrame);
    stage.emitters().spawnSpray(x, y, facing.sideB, kSideSprayFrames, kSideSprayPerFrame);
}

void MushBoom::throwPlayer(World& stage, int32_t direction)
{
    Miner& player = stage.player();
    int32_t toCol = 0;
    int32_t toRow = 0;
    const int32_t taken = throwReach(
        stage.tiles(), col, row, direction,
        [&](int32_t c, int32_t r) { return stage.isCellOccupied(c, r, OccupancyQuery::Characters, 0, true); }, &toCol,
        &toRow);
    if (taken == 0)
        return;
    player.setCol(toCol);
    player.setRow(toRow);
    stage.camera().setCellUnclamped(toCol, toRow + 2);
    if (direction == TileDir::Right || direction == TileDir::Left)
        player.setFacing(direction);
    const char* animation = "fall_loop";
    if (taken < kReach) {
        // A short throw shows what stopped it, by the side the mushroom faces.
        animation = direction == TileDir::Right || direction == TileDir::Left ? "cant_dig_side"
            : direction == TileDir::Down                                      ? "land"
                                                                              : "cant_dig_up";
    }
    player.playAnimation(true, NameHash(animation).value);
    player.forceButton(1);
}

void MushBoom::pushTile(World& stage, int32_t direction)
{
    TileMap& tiles = stage.tiles();
    if (!tiles.contains(col, row))
        return;
    int32_t x0 = 0;
    int32_t x1 = 0;
    int32_t y0 = 0;
    int32_t y1 = 0;
    tiles.activeRegion(x0, x1, y0, y1);
    const bool inRegion = col >= x0 && col <= x1 && row >= y0 && row <= y1;
    const bool arriving = inRegion && tiles.activityAt(col, row).carried.type != 0;
    if (tiles.tileAt(col, row).type == 0 && !arriving)
        return;
    const Miner& player = stage.player();
    int32_t toCol = 0;
    int32_t toRow = 0;
    const int32_t taken = throwReach(
        tiles, col, row, direction,
        [&](int32_t c, int32_t r) {
            return stage.isCellOccupied(c, r, OccupancyQuery::ObjectsAndTiles, 0, true)
                || (player.col() == c && player.row() == r);
        },
        &toCol, &toRow);
    if (taken == 0)
        return;
    if (arriving)
        tiles.activityAt(col, row).carried.fallCounter = 0;
    tiles.pushTile(col, row, taken, direction, OccupancyQuery::ObjectsAndTiles, true);
}
