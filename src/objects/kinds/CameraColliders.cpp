/*
 * Limits and shifts the stage camera from rectangles of cells. A blocker hands its row to the
 * camera on reset, while a collider compares its rectangle with the camera's active area, works
 * out a shift along one axis and adds it to the target cell. The flagged kind inherits that push
 * unchanged and only recomputes the enabled switch that the push tests first.
 */
#include "objects/kinds/CameraColliders.h"

#include "characters/Miner.h"
#include "objects/AreaLabel.h"
#include "objects/ObjectTypeRegistry.h"
#include "script/NamedFlags.h"
#include "world/World.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

const ObjectKindRegistration kBlocker("camera_block", objectFactory<CameraBlocker>());
const ObjectKindRegistration kCollider("camera_collide", objectFactory<CameraCollider>());
const ObjectKindRegistration kFlagged("camera_flagged_collide", objectFactory<CameraFlaggedCollider>());

using CameraLimits::kMaxSize;

PropertyDescriptor alwaysBlockRow(bool& alwaysBlock)
{
    return numberProperty(PropBool, "Always Block", 0, 0, &alwaysBlock, 0);
}

// Saturates instead of wrapping, so a target pushed past the 32-bit range stays at its end and
// does not reappear on the opposite side.
int32_t toCell(int64_t value) { return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

} // namespace

void CameraBlocker::reset()
{
    if (World* stage = world())
        stage->camera().setMaxRow(row);
}

void CameraBlocker::drawEditorLabel(float, int32_t)
{
    Objects::drawAreaLabel(col, row, 1, 1, CameraLimits::kLabelColour, "CameraMax", "", false);
}

CameraCollider::CameraCollider(int32_t col, int32_t row)
    : AreaObject(col, row, 1, 1)
{
}

SerialFieldList CameraCollider::fields()
{
    return {makeBoolField(enabled), makeInt32Field(areaWidth), makeInt32Field(areaHeight), makeStringField(name),
        makeInt32Field(pushMode), makeBoolField(alwaysBlock)};
}

std::vector<PropertyChoice> CameraCollider::pushModeChoices()
{
    return {{"Push out", PushOut}, {"Block Horizontal", BlockHorizontal}, {"Block Vertical", BlockVertical},
        {"Push Up Only", PushUpOnly}, {"Push Down Only", PushDownOnly}, {"Push Left Only", PushLeftOnly},
        {"Push Right Only", PushRightOnly}};
}

PropertyDescriptor CameraCollider::pushModeRow()
{
    // Built once: the dialog shows the same list for every collider.
    static const std::vector<PropertyChoice> kChoices = pushModeChoices();
    return choiceProperty("Push Mode", &pushMode, 0, kChoices);
}

std::vector<PropertyDescriptor> CameraCollider::editorProperties()
{
    return {numberProperty(PropBool, "Start Enabled", 0, 0, &enabled, 1), widthProperty(kMaxSize),
        heightProperty(kMaxSize), pushModeRow(), textProperty("Name", CameraLimits::kMaxNameLength, &name, ""),
        alwaysBlockRow(alwaysBlock)};
}

void CameraCollider::drawEditorLabel(float, int32_t)
{
    Objects::drawAreaLabel(col, row, areaWidth, areaHeight, CameraLimits::kLabelColour, "Camera\nCollide", "", false);
}

void CameraCollider::pushCamera()
{
    if (!enabled)
        return;
    // In 64 bits: a stored cell or size anywhere in 32 bits neither wraps nor overflows here.
    int64_t x0 = col;
    int64_t x1 = int64_t(col) + areaWidth;
    int64_t y0 = row;
    int64_t y1 = int64_t(row) + areaHeight;
    // A negative size reaches left or up from the cell: column 10 with width -3 covers 7 to 10.
    // The overlap test and the shifts below need the edges in ascending order.
    if (x0 > x1)
        std::swap(x0, x1);
    if (y0 > y1)
        std::swap(y0, y1);
    World* stage = world();
    if (!stage)
        return;
    WorldCamera& camera = stage->camera();
    const IntRect area = camera.activeArea();
    const int64_t left = area.x0;
    const int64_t right = area.x1;
    const int64_t top = area.y0;
    const int64_t bottom = area.y1;
    // Edges that merely touch do not overlap, so an area already moved flush with the collider is
    // left alone. A collider of zero width still counts when its column lies strictly inside the
    // area.
    if (!(x0 < right && x1 > left && y0 < bottom && y1 > top))
        return;
    const Miner& player = stage->player();
    const int64_t playerCol = player.col();
    const int64_t playerRow = player.row();

    // At most one of the two shifts is set below, so a push is never diagonal.
    int64_t dx = 0;
    int64_t dy = 0;
    // Each shift brings one edge of the area onto the opposite edge of the collider. For a
    // collider over columns 10 to 14 and an area from 12 to 30, shiftRight gives 14 - 12 = 2 and
    // shiftLeft gives 10 - 30 = -20.
    const auto shiftRight = [&] { dx = x1 - left; };
    const auto shiftLeft = [&] { dx = x0 - right; };
    const auto shiftDown = [&] { dy = y1 - top; };
    const auto shiftUp = [&] { dy = y0 - bottom; };
    switch (pushMode) {
    case PushOut: {
        // With a centre of (12, 5) and the player at (16, 6), the distances are 4 and 1, so the
        // area goes right. Equal distances use the vertical axis, and a player exactly on the
        // centre sends it up.
        const int64_t fromCentreX = playerCol - (x0 + x1) / 2;
        const int64_t fromCentreY = playerRow - (y0 + y1) / 2;
        if (std::llabs(fromCentreX) > std::llabs(fromCentreY))
            fromCentreX >= 0 ? shiftRight() : shiftLeft();
        else
            fromCentreY > 0 ? shiftDown() : shiftUp();
        break;
    }
    // The one-sided and blocking modes compare the player with the top-left cell.
    case BlockHorizontal:
        // A player in the collider's own column counts as being on the right, whereas
        // BlockVertical treats the collider's own row as being above.
        playerCol - col >= 0 ? shiftRight() : shiftLeft();
        break;
    case BlockVertical:
        playerRow - row > 0 ? shiftDown() : shiftUp();
        break;
    case PushUpOnly:
        // alwaysBlock drops the test of the player's side. Without it the comparison is strict in
        // all four one-sided modes, so a player level with the collider's cell causes no push.
        if (alwaysBlock || playerRow < row)
            shiftUp();
        break;
    case PushDownOnly:
        if (alwaysBlock || playerRow > row)
            shiftDown();
        break;
    case PushLeftOnly:
        if (alwaysBlock || playerCol < col)
            shiftLeft();
        break;
    case PushRightOnly:
        if (alwaysBlock || playerCol > col)
            shiftRight();
        break;
    // pushMode is a plain stored number; a value outside the enum leaves both shifts at zero and
    // the target where it was.
    default:
        break;
    }
    const IntPoint target = camera.targetCell();
    camera.setCellUnclamped(toCell(target.x + dx), toCell(target.y + dy));
}

CameraFlaggedCollider::CameraFlaggedCollider(int32_t col, int32_t row)
    : CameraCollider(col, row)
{
    // Overrides the base default of true. Without a flag name update() never changes this, and the
    // editor rows offer no switch for it.
    enabled = false;
}

SerialFieldList CameraFlaggedCollider::fields()
{
    // Written out in full and not appended to the base list, because the flag fields stand where
    // the base stores its name. Stored data depends on this order.
    return {makeBoolField(enabled), makeInt32Field(areaWidth), makeInt32Field(areaHeight), makeStringField(flagName),
        makeInt32Field(threshold), makeBoolField(lessThan), makeInt32Field(pushMode), makeBoolField(alwaysBlock)};
}

std::vector<PropertyDescriptor> CameraFlaggedCollider::editorProperties()
{
    return {textProperty("Flag", CameraLimits::kMaxNameLength, &flagName, ""),
        numberProperty(PropInt32, "Threshold", 1, INT32_MAX, &threshold, 1),
        numberProperty(PropBool, "Check less than (rather than >=)", 0, 0, &lessThan, 1), widthProperty(kMaxSize),
        heightProperty(kMaxSize), pushModeRow(), alwaysBlockRow(alwaysBlock)};
}

void CameraFlaggedCollider::update()
{
    if (flagName.empty())
        return;
    const int32_t value = getNamedFlag(world(), flagName);
    // With the default threshold of 1, a flag value of 0 keeps the collider off and 1 turns it on;
    // lessThan swaps the two results.
    enabled = lessThan ? value < threshold : value >= threshold;
}

void CameraFlaggedCollider::drawEditorLabel(float, int32_t)
{
    Objects::drawAreaLabel(col, row, areaWidth, areaHeight, CameraLimits::kLabelColour, "Cam\nFlag\nCol", "", false);
}
