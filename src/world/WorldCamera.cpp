// The camera: the target cell chosen per logic tick and the pixel centre that follows it per frame.

#include "characters/Miner.h"
#include "world/World.h"

#include <cmath>
#include <cstdlib>

namespace {

// Speeds below this many pixels of distance run at about one pixel a frame; from here to the far
// distance the divisor is constant; beyond it the divisor shrinks so that big jumps catch up fast.
constexpr float kNearPixels = 32.0f;
constexpr float kFarPixels = 256.0f;
constexpr float kFarthestPixels = 1024.0f;
constexpr float kNearDivisor = 32.0f;
constexpr float kDivisorShrink = 30.0f;
constexpr float kMinDivisorX = 2.0f;
constexpr float kMinDivisorY = 4.0f;
// Ease-in frames of a new target (per axis), and of a long horizontal turn of the look-ahead.
constexpr float kEaseFramesX = 10.0f;
constexpr float kEaseFramesY = 4.0f;
constexpr int32_t kLongTurnCells = 3;
constexpr float kFrameMicros = 16'666.0f;
// Facing right; the idle look-ahead puts the player's cell this far left or right of the target.
constexpr int32_t kFacingRight = 1;
constexpr int32_t kIdleAheadRight = 2;
constexpr int32_t kIdleAheadLeft = -1;

// The divisor of one axis for a distance of `a` pixels.
float divisorFor(float a, float minimum)
{
    if (a <= kNearPixels)
        return std::max(a, minimum);
    if (a < kFarPixels)
        return kNearDivisor;
    a = std::min(a, kFarthestPixels);
    const float k = std::trunc(kNearDivisor - (a - kFarPixels) / (kFarthestPixels - kFarPixels) * kDivisorShrink);
    return std::max(k, minimum);
}

} // namespace

void World::cameraTargetFromMiner(int32_t* col, int32_t* row)
{
    const Miner& p = player();
    const int32_t dx = wrapSub(p.col(), p.prevCol());
    const int32_t dy = wrapSub(p.row(), p.prevRow());
    if (idleLook && std::abs(int64_t(p.col()) - idleCell.x) > 1)
        idleLook = 0;

    int32_t targetCol = lastCameraTarget.x;
    if (!(dx == 0 || idleLook || dy != 0)) {
        // Walking right looks four cells ahead of the cell's left edge, walking left three: the same
        // distance from the cell's centre.
        targetCol = dx > 0 ? wrapAdd(wrapAdd(p.col(), wrapMul(3, dx)), 1) : wrapAdd(p.col(), wrapMul(3, dx));
        if (std::abs(int64_t(targetCol) - lastCameraTarget.x) > kLongTurnCells)
            cameraEase[0] = kEaseFramesX;
    }
    int32_t targetRow = wrapAdd(p.row(), cameraYOffset);
    if (std::abs(int64_t(dy)) >= 2)
        targetRow = wrapAdd(targetRow, dy);

    if (dx == 0 && dy == 0 && !p.hasQueuedSteps() && !idleLook) {
        idleLook = 1;
        idleCell = {p.col(), p.row()};
        targetCol = wrapAdd(idleCell.x, p.facing() == kFacingRight ? kIdleAheadRight : kIdleAheadLeft);
    }
    lastFacing = p.facing();
    lastCameraTarget = {targetCol, targetRow};
    if (col)
        *col = targetCol;
    if (row)
        *row = targetRow;
}

void World::smoothCamera()
{
    if (!cameraMoving && (cameraCell.x != prevCameraCell.x || cameraCell.y != prevCameraCell.y)) {
        cameraMoving = 1;
        cameraEase[0] = kEaseFramesX;
        cameraEase[1] = kEaseFramesY;
    }
    if (!cameraMoving)
        return;
    const float targetX = float(cameraCell.x) * kCellPixels;
    const float targetY = float(cameraCell.y) * kCellPixels;
    const float dx = cameraX - targetX;
    const float dy = cameraY - targetY;
    if (dx * dx + dy * dy <= 1.0f) {
        cameraX = targetX;
        cameraY = targetY;
        cameraMoving = 0;
        return;
    }
    const float kx = divisorFor(std::fabs(dx), kMinDivisorX);
    const float ky = divisorFor(std::fabs(dy), kMinDivisorY);
    const float f = float(frameMicros()) / kFrameMicros;
    cameraX -= f * (dx / kx) * (1.0f - cameraEase[0] / 100.0f);
    cameraY -= f * (dy / ky) * (1.0f - cameraEase[1] / 100.0f);
    cameraEase[0] = std::max(cameraEase[0] - f, 0.0f);
    cameraEase[1] = std::max(cameraEase[1] - f, 0.0f);
    // Only an overshoot from the positive side snaps.
    if ((dx > 0.0f && cameraX < targetX) || (dy > 0.0f && cameraY < targetY)) {
        cameraX = targetX;
        cameraY = targetY;
        cameraMoving = 0;
    }
}

void World::clampCameraColumn(IntPoint& cell) const
{
    if (cell.x < kCameraMarginColumns)
        cell.x = kCameraMarginColumns;
    if (int64_t(cell.x) + kCameraMarginColumns >= tiles.width())
        cell.x = tiles.width() - kCameraMarginColumns;
}

void World::clampCameraCell(IntPoint& cell) const
{
    clampCameraColumn(cell);
    if (cell.y > maxCameraRow)
        cell.y = maxCameraRow;
    if (cell.y < kCameraMarginRows)
        cell.y = kCameraMarginRows;
}

void World::setCameraCell(int32_t col, int32_t row)
{
    cameraCell = {col, row};
    clampCameraCell(cameraCell);
    prevCameraCell = cameraCell;
    cameraX = float(cameraCell.x) * kCellPixels;
    cameraY = float(cameraCell.y) * kCellPixels;
}

IntRect World::activeArea() const
{
    const IntPoint centre {wrapAdd(cameraCell.x, cameraLookOffset.x), wrapAdd(cameraCell.y, cameraLookOffset.y)};
    return IntRect(wrapSub(centre.x, kCameraMarginColumns), wrapSub(centre.y, kCameraMarginRows),
        wrapAdd(centre.x, kCameraMarginColumns), wrapAdd(centre.y, kCameraMarginRows));
}

void World::cameraPixelPosition(int32_t* x, int32_t* y) const
{
    if (x)
        *x = int32_t(cameraX);
    if (y)
        *y = int32_t(cameraY);
}
