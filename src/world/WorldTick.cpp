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

// A float centre truncated into the 32-bit range (a NaN counts as 0).
int32_t pixelOf(float v)
{
    if (!(v == v))
        return 0;
    return int32_t(std::clamp(v, -2147483520.0f, 2147483520.0f));
}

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
    rebuildObjectIndex();
    if (tickDue)
        logicTick();

    smoothCamera();
    shake.step(uint32_t(std::min<uint64_t>(frameMicros(), UINT32_MAX)));
    frameCentre = freeCamera ? freeCameraPos
                             : IntPoint {pixelOf(cameraX + shake.offsetX()), pixelOf(cameraY + shake.offsetY())};
    const auto cellOf = [](int64_t pixels, int32_t half, int32_t sign) {
        const double cells = double(pixels + int64_t(sign) * half) / kCellPixels + sign * kDrawMarginCells;
        return int32_t(std::clamp(cells, -2147483520.0, 2147483520.0));
    };
    frameRect = IntRect(cellOf(frameCentre.x, kViewWidth / 2, -1), cellOf(frameCentre.y, kViewHeight / 2, -1),
        cellOf(frameCentre.x, kViewWidth / 2, 1), cellOf(frameCentre.y, kViewHeight / 2, 1));
    drawPasses(alpha);
}

void World::logicTick()
{
    prevCameraCell = cameraCell;
    if (gameControl().developerMode())
        developerTickKeys();
    if (restoreRequested) {
        restoreCheckpoint();
        restoreRequested = 0;
    }
    for (const auto& miner : minerList)
        miner->rememberCell();
    updateActiveTileWindow();
    // By index: a miner's update may add the rival.
    for (size_t i = 0; i < minerList.size(); ++i)
        minerList[i]->update();
    updateObjects(cameraCell.x, cameraCell.y);

    if (!freeCamera && followPlayer)
        cameraTargetFromMiner(&cameraCell.x, &cameraCell.y);
    if (freeCamera && freeCameraDrag) {
        player().placeAt(freeCameraPos.x / kCellPixels, freeCameraPos.y / kCellPixels + cameraYOffset - 3);
        for (const auto& [cell, type] : debugTilePaints)
            if (cell.x >= 0 && cell.y >= 0 && cell.x < tiles.width() && cell.y < tiles.height())
                tiles.placeTile(cell.x, cell.y, type);
        debugTilePaints.clear();
    }
    stepSequences();
    // A copy: a collider may change the list while it pushes.
    const auto colliders = cameraColliders;
    for (const auto& collider : colliders)
        if (auto* pusher = dynamic_cast<Objects::CameraPusher*>(collider.get()))
            pusher->pushCamera();
    clampCameraCell(cameraCell);
}

void World::updateActiveTileWindow()
{
    IntRect box(cameraCell, prevCameraCell);
    for (const auto& miner : minerList)
        box.include(miner->col(), miner->row());
    prevCameraCell = cameraCell;
    const auto widen
        = [](int32_t v, int32_t by) { return int32_t(std::clamp<int64_t>(int64_t(v) + by, INT32_MIN, INT32_MAX)); };
    // setActiveRegion pulls the bounds inside the map and rotates the activity grids.
    tiles.setActiveRegion(widen(box.x0, -kTileWindowColumns), widen(box.x1, kTileWindowColumns),
        widen(box.y0, -kTileWindowRows), widen(box.y1, kTileWindowRows));
    tiles.commitMovedTiles();
    tiles.thinkActiveRegion();
}

void World::setFreeCamera(bool on, bool drag)
{
    if (on && !freeCamera)
        freeCameraPos = {pixelOf(cameraX), pixelOf(cameraY)};
    freeCamera = on;
    freeCameraDrag = drag;
}

void World::developerFrameKeys()
{
    if (gRawInput.wasKeyPressed(kFreeCameraKey))
        setFreeCamera(!freeCamera, freeCameraDrag);
    if (gRawInput.wasKeyPressed(kFreeCameraDragKey))
        freeCameraDrag = !freeCameraDrag;
    if (freeCamera) {
        const auto axis = [](int less, int more) {
            return (gRawInput.isKeyDown(more) ? kFreeCameraSpeed : 0)
                - (gRawInput.isKeyDown(less) ? kFreeCameraSpeed : 0);
        };
        freeCameraPos.x = wrapAdd(freeCameraPos.x, axis(WXK_LEFT, WXK_RIGHT));
        freeCameraPos.y = wrapAdd(freeCameraPos.y, axis(WXK_UP, WXK_DOWN));
    }
    // Clicks queue tile edits at the cell under the mouse; the tick applies them.
    const bool paint = gRawInput.wasMousePressed(kLeftMouse);
    if (paint || gRawInput.wasMousePressed(kRightMouse)) {
        const IntPoint cell = cellUnderMouse();
        debugTilePaints.push_back({cell, paint ? kPaintTile : uint16_t(0)});
    }
}

void World::developerTickKeys()
{
    if (!gRawInput.isKeyDown(kDebugKey))
        return;
    if (gRawInput.isKeyDown(kSaveCheckpointKey))
        saveCheckpoint();
    if (gRawInput.isKeyDown(kRestoreCheckpointKey))
        restoreCheckpoint();
}
