// One frame of the play world: the logic tick when the clock made one due, then the camera, the
// shake and the drawing passes every frame.

#include "characters/Miner.h"
#include "core/GameControl.h"
#include "input/RawInputState.h"
#include "script/ScriptedSequence.h"
#include "world/World.h"

#include <algorithm>
#include <wx/defs.h>

namespace {

// Developer keys: F9 toggles the free camera, F10 its drag of the player; with the debug key
// (Shift) held, button 9 saves a checkpoint and button 8 restores one.
constexpr int kFreeCameraKey = WXK_F9;
constexpr int kFreeCameraDragKey = WXK_F10;
constexpr int kDebugKey = WXK_SHIFT;
constexpr int kSaveCheckpointKey = '9';
constexpr int kRestoreCheckpointKey = '8';
// A developer click paints this tile type (left) or clears the cell (right).
constexpr uint16_t kPaintTile = 1;
constexpr int kLeftMouse = 0;
constexpr int kRightMouse = 1;

} // namespace

void World::tick()
{
    runFrame();
    handleMenuButtons();
}

void World::runFrame()
{
    const bool developer = gameControl().developerMode();
    if (developer)
        developerFrameKeys();
    const float alpha = drawFraction();
    objectPart.refreshIndex();
    if (tickDue)
        logicTick();

    view.stepFrame(frameMicros());
    drawPasses(alpha);
}

void World::logicTick()
{
    view.rememberTarget();
    if (gameControl().developerMode())
        developerTickKeys();
    if (checkpointPart.takeRestoreRequest())
        restoreCheckpoint();
    minerPart.rememberCells();
    updateActiveTileWindow();
    // By index: a miner's update may add the rival.
    minerPart.update();
    objectPart.update(view.targetCell().x, view.targetCell().y);

    if (!view.isFreeCameraOn() && view.followsPlayer())
        view.followMiner(player(), stage.cameraYOffset);
    if (view.isFreeCameraDragging()) {
        const IntPoint free = view.freeCameraPosition();
        player().placeAt(free.x / kCellPixels, free.y / kCellPixels + stage.cameraYOffset - 3);
        for (const auto& [cell, type] : debugTilePaints)
            if (cell.x >= 0 && cell.y >= 0 && cell.x < tileMap.width() && cell.y < tileMap.height())
                tileMap.placeTile(cell.x, cell.y, type);
        debugTilePaints.clear();
    }
    stepSequences();
    objectPart.pushCamera();
    view.clampTarget();
}

void World::updateActiveTileWindow()
{
    IntRect box(view.targetCell(), view.previousCell());
    for (const auto& miner : minerPart.list())
        box.include(miner->col(), miner->row());
    view.rememberTarget();
    const auto widen
        = [](int32_t v, int32_t by) { return int32_t(std::clamp<int64_t>(int64_t(v) + by, INT32_MIN, INT32_MAX)); };
    // setActiveRegion pulls the bounds inside the map and rotates the activity grids.
    tileMap.setActiveRegion(widen(box.x0, -kTileWindowColumns), widen(box.x1, kTileWindowColumns),
        widen(box.y0, -kTileWindowRows), widen(box.y1, kTileWindowRows));
    tileMap.commitMovedTiles();
    tileMap.thinkActiveRegion();
}

void World::developerFrameKeys()
{
    if (rawInput().wasKeyPressed(kFreeCameraKey))
        view.setFreeCamera(!view.isFreeCameraOn(), view.freeCameraDragSetting());
    if (rawInput().wasKeyPressed(kFreeCameraDragKey))
        view.setFreeCamera(view.isFreeCameraOn(), !view.freeCameraDragSetting());
    if (view.isFreeCameraOn()) {
        const auto axis = [](int less, int more) {
            return (rawInput().isKeyDown(more) ? WorldCamera::kFreeCameraSpeed : 0)
                - (rawInput().isKeyDown(less) ? WorldCamera::kFreeCameraSpeed : 0);
        };
        view.moveFreeCamera(axis(WXK_LEFT, WXK_RIGHT), axis(WXK_UP, WXK_DOWN));
    }
    // Clicks queue tile edits at the cell under the mouse; the tick applies them.
    const bool paint = rawInput().wasMousePressed(kLeftMouse);
    if (paint || rawInput().wasMousePressed(kRightMouse)) {
        const IntPoint cell = cellUnderMouse();
        debugTilePaints.push_back({cell, paint ? kPaintTile : uint16_t(0)});
    }
}

void World::developerTickKeys()
{
    if (!rawInput().isKeyDown(kDebugKey))
        return;
    if (rawInput().isKeyDown(kSaveCheckpointKey))
        saveCheckpoint();
    if (rawInput().isKeyDown(kRestoreCheckpointKey))
        restoreCheckpoint();
}
