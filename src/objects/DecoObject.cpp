/*
 * Runs the tick and the drawing that tile-hung pictures share. Each update first stores the
 * current cell as the previous one, then handles the player's touch, and only after that asks
 * isValid whether the support still holds. A decoration that lost its support tries to follow its
 * tile, then to fall one row, and otherwise breaks apart. The draw passes read the previous and
 * current cells to slide the picture between them, and for attach side 0 they lay the tile's
 * damage over it. Subclasses change the outcome through onTouch, breakApart and isSupportIntact.
 */
#include "objects/DecoObject.h"

#include "characters/Miner.h"
#include "core/NameHash.h"
#include "effects/EmitterManager.h"
#include "render/GameRenderer.h"
#include "render/SpriteFrame.h"
#include "render/SpriteRender.h"
#include "tiles/Block.h"
#include "world/ObjectHost.h"
#include "world/World.h"

#include <cmath>

namespace {

// The occupancy questions of the support test ask as a tile pile does: tiles and blocking objects
// hold a decoration, miners do not.
constexpr int32_t kSupportFlags = OccupancyQuery::TilePile;

const uint32_t kObjectsSheet = NameHash("objects").value;
constexpr SpriteGrid kObjectsGrid {DecoObject::kSheetPixels, DecoObject::kSheetPixels, DecoObject::kCellPixels};

// A tile, a miner or a blocking object holds the cell.
bool holdsSomething(ObjectHost& stage, int32_t col, int32_t row)
{
    return stage.isCellOccupied(col, row, kSupportFlags, 0, false);
}

// Maps health to a damage cell that falls as health rises. The product is taken before the
// division so the fraction is not lost, and 65535 * 9 fits easily in 32 bits. Health 0 gives 489,
// health 32768 gives 294912 / 65535 = 4 and so 489 - 4 = 485.
int32_t damageStep(uint16_t health)
{
    return DecoObject::kMostDamageCell - int32_t(uint32_t(health) * DecoObject::kDamageSteps / 65535u);
}

} // namespace

DecoObject::DecoObject(int32_t col, int32_t row, int32_t attachSide)
    : Objects::GameObject(col, row)
    , attachSide(attachSide)
{
}

// Subclasses append their own fields to this list, so its order is theirs too. attachSide is not
// in it and has to come from the constructor.
SerialFieldList DecoObject::fields()
{
    return {makeBoolField(willFall), makeBoolField(willStick), makeBoolField(canTouch), makeBoolField(drawInBG),
        makeBoolField(breakWhenDug), makeInt16Field(imageId), makeByteField(xOffset), makeByteField(yOffset)};
}

std::vector<PropertyDescriptor> DecoObject::editorProperties()
{
    std::vector<PropertyDescriptor> rows(8);
    rows[0] = numberProperty(PropBool, "Will Fall", 0, 0, &willFall, 0);
    rows[1] = numberProperty(PropBool, "Will Stick", 0, 0, &willStick, 0);
    rows[2] = numberProperty(PropBool, "Can Touch", 0, 0, &canTouch, 1);
    rows[3] = numberProperty(PropBool, "Draw in BG", 0, 0, &drawInBG, 1);
    rows[4] = numberProperty(PropBool, "Break when dug", 0, 0, &breakWhenDug, 1);
    // The last cell of the sheet is 1023; a larger number would draw from below the sheet.
    rows[5] = numberProperty(PropImage, "Render ID", 0, kSheetCells - 1, &imageId, kDialogImage);
    // The limit of 32 either way fits the int8_t members.
    rows[6] = numberProperty(PropByte, "X offset", -kMaxOffset, kMaxOffset, &xOffset, 0);
    rows[7] = numberProperty(PropByte, "Y offset", -kMaxOffset, kMaxOffset, &yOffset, 0);
    return rows;
}

// The outputs start as the decoration's own cell and are moved one step towards the support. A
// side outside 1 to 4 returns false with the own cell left in them, so isValid treats it as lying
// over its own tile.
bool DecoObject::supportCell(int32_t* outCol, int32_t* outRow) const
{
    *outCol = col;
    *outRow = row;
    switch (attachSide) {
    case AttachLeft:
        --*outCol;
        return true;
    case AttachRight:
        ++*outCol;
        return true;
    case AttachAbove:
        --*outRow;
        return true;
    case AttachBelow:
        ++*outRow;
        return true;
    default:
        return false;
    }
}

bool DecoObject::isValid()
{
    ObjectHost* stage = host();
    if (!stage || !stage->tiles().contains(col, row))
        return false;
    int32_t supportCol = 0;
    int32_t supportRow = 0;
    if (!supportCell(&supportCol, &supportRow))
        return holdsSomething(*stage, col, row);
    // The bounds test comes first, as a decoration at the map's edge may hang on a cell outside
    // it.
    if (!stage->tiles().contains(supportCol, supportRow) || !holdsSomething(*stage, supportCol, supportRow))
        return false;
    // A tile that has come into the decoration's own cell ends its validity even though the
    // support still stands; update then lets it follow, fall or break.
    return !holdsSomething(*stage, col, row);
}

bool DecoObject::isSupportIntact()
{
    if (attachSide == AttachNone)
        return true;
    const ObjectHost* stage = host();
    if (!stage)
        return true;
    int32_t x0 = 0;
    int32_t x1 = 0;
    int32_t y0 = 0;
    int32_t y1 = 0;
    stage->tiles().activeRegion(x0, x1, y0, y1);
    // Tile activity is consulted only inside the active region and the map; elsewhere nothing
    // counts as moving in.
    if (col < x0 || col > x1 || row < y0 || row > y1 || !stage->tiles().contains(col, row))
        return true;
    return stage->tiles().activityAt(col, row).carried.type == 0;
}

// Finds where the support's tile went by looking for a neighbour whose arrival names the support
// cell as its origin. For a decoration at (5, 7) attached below, the support is (5, 8); if that
// tile arrives at (6, 8), the step is (1, 0) and the decoration moves to (6, 7). Without a
// matching arrival it stays put and returns false, and update goes on to falling or breaking.
bool DecoObject::followSupport(ObjectHost& stage)
{
    int32_t supportCol = 0;
    int32_t supportRow = 0;
    if (!supportCell(&supportCol, &supportRow) || !stage.tiles().contains(supportCol, supportRow)
        || stage.tiles().activityAt(supportCol, supportRow).vacated == 0)
        return false;
    // Right, left, below, above: the first that received the support's tile this tick.
    static constexpr int32_t kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& step : kSteps) {
        const int32_t nextCol = supportCol + step[0];
        const int32_t nextRow = supportRow + step[1];
        if (!stage.tiles().contains(nextCol, nextRow))
            continue;
        const TileActivity& arrived = stage.tiles().activityAt(nextCol, nextRow);
        if (arrived.arrival == 1 && arrived.originCol == supportCol && arrived.originRow == supportRow) {
            setCell(col + step[0], row + step[1]);
            return true;
        }
    }
    return false;
}

void DecoObject::update()
{
    // Stored before anything can move the decoration, and even without a world, so that a
    // decoration at rest is drawn exactly on its cell.
    prevCol = col;
    prevRow = row;
    World* stage = world();
    if (!stage)
        return;
    const Miner& player = stage->player();
    if (player.col() == col && player.row() == row) {
        // An untouchable decoration breaks under the player, and the rest of the tick is skipped
        // because breakApart has already removed it.
        if (!canTouch) {
            breakApart();
            return;
        }
        onTouch();
        // A touch that used the decoration up (a pickup) ends its tick: it must not crumble twice.
        if (isRemoved())
            return;
    }
    if (isValid()) {
        if (!isSupportIntact()) {
            breakApart();
            return;
        }
        // falling still holds the last tick's result here. Support found after a fall sets landed,
        // and clearing falling below makes the next supported tick reset it, so landed lasts a
        // single tick.
        if (falling) {
            landed = true;
            if (!willFall)
                breakApart();
        } else {
            landed = false;
        }
        falling = false;
        return;
    }
    // Unsupported. A sticky decoration goes with its tile; one whose tile did not move on falls
    // or breaks like any other.
    if (willStick && followSupport(*stage))
        return;
    // Falling needs an empty tile below and a row left in the map, so a decoration in the last row
    // breaks instead. It drops one row per tick, and the next tick tests the support again from
    // the new cell.
    if (row + 1 < stage->tiles().height() && stage->tiles().tileAt(col, row + 1).type == 0 && willFall) {
        setRow(row + 1);
        falling = true;
        landed = false;
        return;
    }
    breakApart();
}

// The crumbs start at the picture's top-left pixel: column 3 with an x offset of 24 gives 3 * 32 +
// 24 = 120. Cell and world are read before remove() takes the object out. Without a world it still
// leaves, only without crumbs.
void DecoObject::breakApart()
{
    bool cellFree = true;
    if (ObjectHost* stage = host())
        cellFree = !stage->isCellOccupied(col, row, 0, 0, true);
    if (World* stage = world())
        stage->emitters().spawnObjectCrumble(
            imageId, float(col) * kCellPixels + float(xOffset), float(row) * kCellPixels + float(yOffset), cellFree);
    remove();
}

bool DecoObject::onDisturbed(int32_t how)
{
    (void)how;
    breakApart();
    return false;
}

int32_t DecoObject::damageCell(float alpha)
{
    const ObjectHost* stage = host();
    if (!stage || !stage->tiles().contains(col, row))
        return 0;
    const TileCell& tile = stage->tiles().tileAt(col, row);
    const TileActivity& activity = stage->tiles().activityAt(col, row);
    if (tile.type != 0 && tile.health < kTileHealthFull) {
        const int32_t now = damageStep(tile.health);
        // With no hit showing, the step is final and needs no blending. During a hit the cell
        // grows from the step before it: from 481 to 485 at alpha 0.5 gives 483.
        if (activity.damageFlash == 0)
            return now;
        const int32_t before = damageStep(activity.healthBeforeHit);
        return int32_t(std::trunc(float(now - before) * alpha + float(before)));
    }
    // A tile on its way into the cell shows its damage as it left its source.
    if (activity.arrival == 1 && activity.carried.type != 0)
        return damageStep(activity.carried.health);
    return 0;
}

void DecoObject::picturePosition(
    const Objects::GameObject& object, int32_t xOffset, int32_t yOffset, float alpha, float* outX, float* outY)
{
    // Each axis is blended on its own. Moving from column 3 to 4 with no offset, alpha 0.25 gives
    // 96 + 32 * 0.25 = 104.
    const float fromX = float(object.prevCol) * kCellPixels + float(xOffset);
    const float fromY = float(object.prevRow) * kCellPixels + float(yOffset);
    const float toX = float(object.col) * kCellPixels + float(xOffset);
    const float toY = float(object.row) * kCellPixels + float(yOffset);
    *outX = object.prevCol == object.col ? toX : fromX + (toX - fromX) * alpha;
    *outY = object.prevRow == object.row ? toY : fromY + (toY - fromY) * alpha;
}

void DecoObject::drawImage(float alpha, float* outX, float* outY)
{
    // Set before the early return below, so a caller gets a valid position even when nothing is
    // drawn.
    picturePosition(*this, xOffset, yOffset, alpha, outX, outY);
    const float x = *outX;
    const float y = *outY;
    SpriteRender* sprites = currentSpriteRender();
    // A stored number past the sheet's last cell draws nothing rather than from outside the sheet.
    if (!sprites || imageId >= kSheetCells)
        return;
    const SpriteFrame frame = kObjectsGrid.cellFrame(imageId);
    // Only a picture over its own tile carries the damage layer.
    if (attachSide != AttachNone) {
        sprites->addComplex(x, y, 0.0f, kObjectsSheet, &frame, colour);
        return;
    }
    // The damage cell's texture origin: its column and its row of the sheet, as fractions.
    const int32_t damage = damageCell(alpha);
    // Cell 485 lies in column 485 % 32 = 5 and row 485 / 32 = 15, so its origin is 5/32 and 15/32
    // of the sheet. An undamaged tile's 0 selects the sheet's first cell.
    const int32_t damageColumn = damage % kSheetColumns;
    const int32_t damageRow = damage / kSheetColumns;
    sprites->addComplexOvr(x, y, 0.0f, kObjectsSheet, &frame, float(damageColumn) / float(kSheetColumns),
        float(damageRow) / float(kSheetColumns), colour);
}

void DecoObject::drawBack(float alpha, int32_t elapsed)
{
    (void)elapsed;
    // drawFront makes the opposite test, so the picture is drawn in exactly one of the two passes.
    if (!drawInBG)
        return;
    float x = 0;
    float y = 0;
    drawImage(alpha, &x, &y);
}

void DecoObject::drawFront(float alpha, int32_t elapsed)
{
    (void)elapsed;
    if (drawInBG)
        return;
    float x = 0;
    float y = 0;
    drawImage(alpha, &x, &y);
}
