// The water line of a stage: two animated surface strips behind the tiles, and in front of the
// objects a translucent body and a third strip. Every strip cell is drawn twice, the frame of this
// tick opaque and the next tick's frame over it at the draw fraction's alpha, so the surface
// animates smoothly between logic ticks.
#include "world/BaseWorld.h"

#include "core/NameHash.h"
#include "render/GameRenderer.h"
#include "render/SpriteRender.h"

#include <cmath>

namespace {

constexpr SheetSize kTilesSheet {1024, 1024};
constexpr int kWaveFrames = 16;
// The wave frames lie in one row of the "tiles" sheet.
constexpr float kWaveRowY = 690;
constexpr uint32_t kOpaque = 0xFFFFFFFF;
constexpr uint32_t kBodyColour = 0xD8FFFFFF;
// Overlay positions of the back strips (first value per strip, second shared) and the front's row.
constexpr float kBackOverlayNear = 0.5f;
constexpr float kBackOverlayFar = 0.53125f;
constexpr float kBackOverlayV = 0.705078125f;
constexpr float kFrontOverlayV = 0.7060546875f;
constexpr int kKindOneOverlays[] = {2, 3, 6, 7, 10, 11, 14, 15};

int floorMod(int64_t a, int b)
{
    const int64_t m = a % b;
    return int(m < 0 ? m + b : m);
}

// A fixed but irregular wave phase per strip cell, so neighbouring cells never move in step.
int64_t wavePhase(int64_t k, int64_t r)
{
    return (k + r - k / 3) * 3 - (k / 11) * 11 - (k / 5) * 5 - (r / 7) * 7 - (r / 13) * 13 - (r / 17) * 17;
}

struct WaveFrames
{
    int now;
    int next;
};

WaveFrames waveFrames(int64_t k, int64_t r, uint32_t tick)
{
    const int64_t a = wavePhase(k, r) + int64_t(tick % kWaveFrames);
    return {floorMod(a, kWaveFrames), floorMod(a + 1, kWaveFrames)};
}

SpriteFrame waveFrame(int index, float sourceHeight, float drawnHeight)
{
    SpriteFrame frame = kTilesSheet.makeFrame(float(index * 32), kWaveRowY, 0, 0, 32, sourceHeight);
    frame.height = drawnHeight;
    return frame;
}

uint32_t blendColour(float alpha) { return (uint32_t(int(alpha * 255.0f)) & 0xFFu) << 24 | 0xFFFFFFu; }

// The overlay column of the front strip for wave step n by water kind.
int frontOverlayColumn(int32_t kind, int n)
{
    if (kind == 1)
        return kKindOneOverlays[n / 2];
    if (kind == 2)
        return n;
    return 3;
}

// The surface's vertical position: the level's water offset plus the bob of its wave style.
float waterSurfaceShift(int32_t offset, int32_t style, uint32_t tick, float alpha)
{
    const double t = double(tick) + double(alpha);
    double bob = 0;
    if (style == 1)
        bob = std::sin(t / 31.41592653589793) * 14.0;
    else if (style == 2)
        bob = std::sin(t / 15.707963267948966) * 12.0;
    else if (style == 3)
        bob = std::sin(t / 9.42477796076938) * 8.0;
    return float(double(offset) + bob);
}

} // namespace

void BaseWorld::drawWaterBack(uint32_t tick, float alpha, int32_t leftCol, int32_t topRow, int32_t rightCol)
{
    SpriteRender* sprites = currentSpriteRender();
    if (stage.waterRow < 0 || !sprites || topRow >= stage.waterRow)
        return;
    const float s = waterSurfaceShift(stage.waterOffset, stage.waveStyle, tick, alpha);
    const uint32_t tiles = NameHash("tiles").value;
    const float surface = float(int64_t(stage.waterRow) * 32) + s;
    struct Strip
    {
        int32_t row;
        float dy, height, overlayU;
    };
    const Strip strips[]
        = {{stage.waterRow - 2, -15, 10, kBackOverlayNear}, {stage.waterRow - 3, -21, 8, kBackOverlayFar}};
    for (int64_t k = leftCol; k <= rightCol; ++k) {
        for (const Strip& strip : strips) {
            const WaveFrames f = waveFrames(k, strip.row, tick);
            const float x = float(k * 32);
            const float y = surface + strip.dy;
            const SpriteFrame now = waveFrame(f.now, 14, strip.height);
            const SpriteFrame next = waveFrame(f.next, 14, strip.height);
            sprites->addComplexOvr(x, y, 0, tiles, &now, strip.overlayU, kBackOverlayV, kOpaque);
            sprites->addComplexOvr(x, y, 0, tiles, &next, strip.overlayU, kBackOverlayV, blendColour(alpha));
        }
    }
}

void BaseWorld::drawWaterFront(uint32_t tick, float alpha, int32_t leftCol, int32_t topRow, int32_t rightCol)
{
    SpriteRender* sprites = currentSpriteRender();
    if (stage.waterRow < 0 || !sprites)
        return;
    const float s = waterSurfaceShift(stage.waterOffset, stage.waveStyle, tick, alpha);
    const uint32_t tiles = NameHash("tiles").value;
    const float surface = float(int64_t(stage.waterRow) * 32) + s;
    const float bodyX = float(int64_t(leftCol) * 32 - 32);

    SpriteFrame upper = kTilesSheet.makeFrame(576, 704, 0, 0, 32, 32);
    upper.width = 768;
    upper.height = 128;
    sprites->addComplex(bodyX, surface - 4, 0, tiles, &upper, kBodyColour);
    SpriteFrame deep = kTilesSheet.makeFrame(608, 704, 0, 0, 32, 32);
    deep.width = 768;
    deep.height = 256;
    sprites->addComplex(bodyX, surface + 124, 0, tiles, &deep, kBodyColour);

    if (topRow >= stage.waterRow)
        return;
    const int32_t row = stage.waterRow - 1;
    const float y = float(int64_t(row) * 32) + s + 24;
    for (int64_t k = leftCol; k <= rightCol; ++k) {
        const WaveFrames f = waveFrames(k, row, tick);
        const int n = floorMod(k + int64_t(tick % kWaveFrames), kWaveFrames);
        const float overlayNow = float(frontOverlayColumn(stage.waterKind, n) * 32) / 1024.0f;
        const float overlayNext = float(frontOverlayColumn(stage.waterKind, (n + 1) % kWaveFrames) * 32) / 1024.0f;
        const SpriteFrame now = waveFrame(f.now, 13, 13);
        const SpriteFrame next = waveFrame(f.next, 13, 13);
        const float x = float(k * 32);
        sprites->addComplexOvr(x, y, 0, tiles, &now, overlayNow, kFrontOverlayV, kOpaque);
        sprites->addComplexOvr(x, y, 0, tiles, &next, overlayNext, kFrontOverlayV, blendColour(alpha));
    }
}
