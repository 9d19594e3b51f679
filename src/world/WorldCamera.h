#pragma once
// The play world's camera: a target cell chosen once per logic tick (from the player's movement or
// set by scripts and the player's look mode), a pixel centre that eases toward it every frame, the
// screen shake, the developer free camera and the frame's view centre and draw rectangle. Owned by
// its `World` (`world.camera()`); GUI thread only.

#include "core/IntPoint.h"
#include "core/IntRect.h"
#include "world/ScreenShake.h"

#include <cstdint>

class Miner;
class TileMap;

class WorldCamera
{
public:
    // The target's column stays this far from the map's sides, its row this far from the top and
    // from the bottom (maxRow).
    static constexpr int32_t kMarginColumns = 10;
    static constexpr int32_t kMarginRows = 6;
    static constexpr int32_t kCellPixels = 32;
    // The play view in pixels (the 1280 x 720 screen at zoom 1/2).
    static constexpr int32_t kViewWidth = 640;
    static constexpr int32_t kViewHeight = 360;
    // Objects whose index leaves lie this far around the view are drawn: the view's half size in
    // cells plus this margin.
    static constexpr int32_t kDrawMarginCells = 2;
    // The developer free camera moves this many pixels a frame per arrow key.
    static constexpr int32_t kFreeCameraSpeed = 2;

    // The camera clamps its target to this map's width (the map outlives the camera: both belong
    // to one world).
    explicit WorldCamera(const TileMap& map);

    // The target cell.
    IntPoint targetCell() const { return cell; }
    // The target at the start of the current logic tick.
    IntPoint previousCell() const { return prevCell; }
    // The target, clamped into the margins, with the pixel centre snapped to it (scripts).
    void setCell(int32_t col, int32_t row);
    // Sets the target and nothing else (the player's look mode, camera colliders).
    void setCellUnclamped(int32_t col, int32_t row) { cell = {col, row}; }
    // The start of a logic tick: the target as it is becomes the previous one.
    void rememberTarget() { prevCell = cell; }
    // Pulls a cell inside the margins: the column to at least 10 and below width - 10, the row to
    // at most maxRow and then at least 6. clampTarget does it to the target.
    void clampCell(IntPoint& c) const;
    void clampColumn(IntPoint& c) const;
    void clampTarget() { clampCell(cell); }
    int32_t maxRow() const { return maxCameraRow; }
    void setMaxRow(int32_t row) { maxCameraRow = row; }

    // Whether the tick moves the target after the player (the look mode turns it off).
    bool followsPlayer() const { return followPlayer; }
    void setFollowPlayer(bool on) { followPlayer = on; }
    // The target from the player's movement: four cells ahead walking right, three walking left,
    // the row plus the stage's camera offset (and the fall when it is two rows or more), and the
    // idle look-ahead of a player standing still. Updates the look-ahead state, not the target.
    IntPoint targetFromMiner(const Miner& player, int32_t rowOffset);
    // The target set from the player (what a logic tick does while the camera follows).
    void followMiner(const Miner& player, int32_t rowOffset) { cell = targetFromMiner(player, rowOffset); }
    // A freshly loaded stage: no motion, no ease, no idle look, the idle cell at the player and the
    // column clamped.
    void settleAt(const Miner& player);
    // A return to a checkpoint, after the colliders pushed the target and it was clamped: the
    // pixel centre, the previous and the last target at the target, no look offset, no motion, no
    // ease, following the player.
    void settleAfterReturn();

    void setLookOffset(int32_t dy) { lookOffset = {0, dy}; }
    // The cells of (target + look offset) plus or minus 10 columns and 6 rows.
    IntRect activeArea() const;

    // One frame of the pixel centre toward the target: eased divisors by distance, scaled by the
    // frame's length; an overshoot from the positive side snaps.
    void smooth(uint64_t frameMicros);
    // The pixel centre put on the target cell, which also becomes the previous target.
    void snapToTarget();
    float pixelX() const { return x; }
    float pixelY() const { return y; }
    void pixelPosition(int32_t* px, int32_t* py) const;
    void setPixelPosition(float px, float py)
    {
        x = px;
        y = py;
    }
    bool isMoving() const { return moving; }
    bool isIdleLookOn() const { return idleLook; }
    float easeX() const { return ease[0]; }
    float easeY() const { return ease[1]; }

    // The spring shake added to the view centre every frame.
    ScreenShake& shake() { return screenShake; }
    const ScreenShake& shake() const { return screenShake; }

    // Developer mode only: the free camera follows its own pixel position, moved by the arrow keys,
    // and with `drag` carries the player along.
    void setFreeCamera(bool on, bool drag);
    bool isFreeCameraOn() const { return freeCamera; }
    bool isFreeCameraDragging() const { return freeCamera && freeCameraDrag; }
    bool freeCameraDragSetting() const { return freeCameraDrag; }
    IntPoint freeCameraPosition() const { return freePos; }
    void moveFreeCamera(int32_t dx, int32_t dy);

    // The view of one frame: the smoothing, the shake's step, then the view centre (smoothed centre
    // plus shake, or the free camera) and the draw rectangle in cells around it.
    void stepFrame(uint64_t frameMicros);
    IntPoint viewCentre() const { return frameCentre; }
    IntRect drawRect() const { return frameRect; }

private:
    const TileMap* map;
    IntPoint cell;
    IntPoint prevCell;
    IntPoint lookOffset;
    int32_t maxCameraRow = 0;
    bool followPlayer = true;
    float x = 0.0f;
    float y = 0.0f;
    bool moving = false;
    bool idleLook = false;
    float ease[2] = {};
    IntPoint lastTarget;
    IntPoint idleCell;
    ScreenShake screenShake;
    bool freeCamera = false;
    bool freeCameraDrag = false;
    IntPoint freePos;
    IntPoint frameCentre;
    IntRect frameRect;
};
