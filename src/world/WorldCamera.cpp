#include "world/WorldCamera.h"

#include "characters/Miner.h"
#include "tiles/TileMap.h"

#include <algorithm>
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
// The idle look-ahead puts the player's cell this far from the target: facing right, facing left.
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

// A float centre truncated into the 32-bit range (a NaN counts as 0).
int32_t pixelOf(float v)
{
    if (!(v == v))
        return 0;
    return int32_t(std::clamp(v, -2147483520.0f, 2147483520.0f));
}

} // namespace

WorldCamera::WorldCamera(const TileMap& map)
    : map(&map)
{
}

IntPoint WorldCamera::targetFromMiner(const Miner& p, int32_t rowOffset)
{
    const int32_t dx = wrapSub(p.col(), p.prevCol());
    const int32_t dy = wrapSub(p.row(), p.prevRow());
    if (idleLook && std::abs(int64_t(p.col()) - idleCell.x) > 1)
        idleLook = false;

    int32_t targetCol = lastTarget.x;
    if (!(dx == 0 || idleLook || dy != 0)) {
        // Walking right looks four cells ahead of the cell's left edge, walking left three: the same
        // distance from the cell's centre.
        targetCol = dx > 0 ? wrapAdd(wrapAdd(p.col(), wrapMul(3, dx)), 1) : wrapAdd(p.col(), wrapMul(3, dx));
        if (std::abs(int64_t(targetCol) - lastTarget.x) > kLongTurnCells)
            ease[0] = kEaseFramesX;
    }
    int32_t targetRow = wrapAdd(p.row(), rowOffset);
    if (std::abs(int64_t(dy)) >= 2)
        targetRow = wrapAdd(targetRow, dy);

    if (dx == 0 && dy == 0 && !p.hasQueuedSteps() && !idleLook) {
        idleLook = true;
        idleCell = {p.col(), p.row()};
        targetCol = wrapAdd(idleCell.x, p.facing() == TileDir::Right ? kIdleAheadRight : kIdleAheadLeft);
    }
    lastTarget = {targetCol, targetRow};
    return lastTarget;
}

void WorldCamera::settleAt(const Miner& player)
{
    clampColumn(cell);
    moving = false;
    idleLook = false;
    ease[0] = ease[1] = 0.0f;
    idleCell = {player.col(), player.row()};
}

void WorldCamera::settleAfterReturn()
{
    snapToTarget();
    lastTarget = cell;
    lookOffset = {0, 0};
    ease[0] = ease[1] = 0.0f;
    moving = false;
    followPlayer = true;
}

void WorldCamera::smooth(uint64_t frameMicros)
{
    if (!moving && (cell.x != prevCell.x || cell.y != prevCell.y)) {
        moving = true;
        ease[0] = kEaseFramesX;
        ease[1] = kEaseFramesY;
    }
    if (!moving)
        return;
    const float targetX = float(cell.x) * kCellPixels;
    const float targetY = float(cell.y) * kCellPixels;
    const float dx = x - targetX;
    const float dy = y - targetY;
    if (dx * dx + dy * dy <= 1.0f) {
        x = targetX;
        y = targetY;
        moving = false;
        return;
    }
    const float kx = divisorFor(std::fabs(dx), kMinDivisorX);
    const float ky = divisorFor(std::fabs(dy), kMinDivisorY);
    const float f = float(frameMicros) / kFrameMicros;
    x -= f * (dx / kx) * (1.0f - ease[0] / 100.0f);
    y -= f * (dy / ky) * (1.0f - ease[1] / 100.0f);
    ease[0] = std::max(ease[0] - f, 0.0f);
    ease[1] = std::max(ease[1] - f, 0.0f);
    // Only an overshoot from the positive side snaps.
    if ((dx > 0.0f && x < targetX) || (dy > 0.0f && y < targetY)) {
        x = targetX;
        y = targetY;
        moving = false;
    }
}

void WorldCamera::clampColumn(IntPoint& c) const
{
    if (c.x < kMarginColumns)
        c.x = kMarginColumns;
    if (int64_t(c.x) + kMarginColumns >= map->width())
        c.x = map->width() - kMarginColumns;
}

void WorldCamera::clampCell(IntPoint& c) const
{
    clampColumn(c);
    if (c.y > maxCameraRow)
        c.y = maxCameraRow;
    if (c.y < kMarginRows)
        c.y = kMarginRows;
}

void WorldCamera::setCell(int32_t col, int32_t row)
{
    cell = {col, row};
    clampCell(cell);
    snapToTarget();
}

void WorldCamera::snapToTarget()
{
    prevCell = cell;
    x = float(cell.x) * kCellPixels;
    y = float(cell.y) * kCellPixels;
}

IntRect WorldCamera::activeArea() const
{
    const IntPoint centre {wrapAdd(cell.x, lookOffset.x), wrapAdd(cell.y, lookOffset.y)};
    return IntRect(wrapSub(centre.x, kMarginColumns), wrapSub(centre.y, kMarginRows), wrapAdd(centre.x, kMarginColumns),
        wrapAdd(centre.y, kMarginRows));
}

void WorldCamera::pixelPosition(int32_t* px, int32_t* py) const
{
    if (px)
        *px = int32_t(x);
    if (py)
        *py = int32_t(y);
}

void WorldCamera::setFreeCamera(bool on, bool drag)
{
    if (on && !freeCamera)
        freePos = {pixelOf(x), pixelOf(y)};
    freeCamera = on;
    freeCameraDrag = drag;
}

void WorldCamera::moveFreeCamera(int32_t dx, int32_t dy)
{
    freePos.x = wrapAdd(freePos.x, dx);
    freePos.y = wrapAdd(freePos.y, dy);
}

void WorldCamera::stepFrame(uint64_t frameMicros)
{
    smooth(frameMicros);
    screenShake.step(uint32_t(std::min<uint64_t>(frameMicros, UINT32_MAX)));
    frameCentre
        = freeCamera ? freePos : IntPoint {pixelOf(x + screenShake.offsetX()), pixelOf(y + screenShake.offsetY())};
    const auto cellOf = [](int64_t pixels, int32_t half, int32_t sign) {
        const double cells = double(pixels + int64_t(sign) * half) / kCellPixels + sign * kDrawMarginCells;
        return int32_t(std::clamp(cells, -2147483520.0, 2147483520.0));
    };
    frameRect = IntRect(cellOf(frameCentre.x, kViewWidth / 2, -1), cellOf(frameCentre.y, kViewHeight / 2, -1),
        cellOf(frameCentre.x, kViewWidth / 2, 1), cellOf(frameCentre.y, kViewHeight / 2, 1));
}
