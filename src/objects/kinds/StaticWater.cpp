/*
 * Draws a pool as a translucent body with an animated surface strip on top, all cut from the tiles
 * sheet. The tick counter supplies a phase from 0 to 15, and waveOffset() shifts it for each
 * column so that neighbours do not move alike. overlayColumns() picks the matching overlay cells
 * according to turbulence. drawFront() joins these, drawing the body first and then two wave
 * frames for each column.
 */
#include "objects/kinds/StaticWater.h"

#include "core/NameHash.h"
#include "objects/ObjectTypeRegistry.h"
#include "render/GameRenderer.h"
#include "render/SpriteFrame.h"
#include "render/SpriteRender.h"

#include <algorithm>
#include <cmath>

namespace {

const ObjectKindRegistration kPool("static_water", objectFactory<StaticWater>());

const uint32_t kTilesSheet = NameHash("tiles").value;
constexpr SheetSize kTilesSize {1024.0f, 1024.0f};
constexpr float kSheetPixels = 1024.0f;

SpriteFrame tilesFrame(float x, float y, float w, float h) { return kTilesSize.makeFrame(x, y, 0, 0, w, h); }

// The remainder in 0..15. Cells left of column 0 or a pool in row 0 give negative offsets; their
// frames stay among the sixteen wave frames rather than reaching left of the sheet.
int32_t wrap16(int64_t n) { return int32_t(((n % 16) + 16) % 16); }

} // namespace

StaticWater::StaticWater(int32_t col, int32_t row)
    : AreaObject(col, row, 2, 1)
{
}

SerialFieldList StaticWater::fields()
{
    return {makeInt32Field(heightOffset), makeInt32Field(areaWidth), makeInt32Field(areaHeight),
        makeInt32Field(turbulence)};
}

std::vector<PropertyDescriptor> StaticWater::editorProperties()
{
    return {numberProperty(PropInt32, "Height Offset", -31, 31, &heightOffset, 0), widthProperty(kMaxCells),
        heightProperty(kMaxCells), numberProperty(PropInt32, "Turbulence", 0, 2, &turbulence, 2)};
}

bool StaticWater::isValidOnLoad() { return sizeWithin("A still pool", kMaxCells); }

int32_t StaticWater::waveOffset(int32_t m, int32_t t)
{
    const int64_t c = m;
    const int64_t r = t;
    // Integer division makes the steps between columns uneven. Over row 2, column 7 gives (7 - 2 +
    // 2) * 3 - 5 = 16 and column 8 gives 19, which wrap to frames 0 and 3 at phase 0. The result
    // may be negative or above 15, so callers wrap it.
    return int32_t((c - c / 3 + r) * 3 - (c / 11) * 11 - (c / 5) * 5 - (r / 17) * 17 - (r / 13) * 13 - (r / 7) * 7);
}

void StaticWater::overlayColumns(int32_t turbulence, int32_t phase, int32_t m, int32_t* a, int32_t* b)
{
    static constexpr int32_t kStirred[8] = {2, 3, 6, 7, 10, 11, 14, 15};
    // Both values lie in 0..15, so halving them stays inside the eight-entry table. With
    // turbulence 1, phase 0 and column 5, now is 5 and next is 6, which pick overlay columns 6 and
    // 7. Any turbulence other than 1 or 2 uses the fixed column 3.
    const int32_t now = wrap16(int64_t(phase) + m);
    const int32_t next = wrap16(int64_t(phase) + m + 1);
    switch (turbulence) {
    case 1:
        *a = kStirred[now / 2];
        *b = kStirred[next / 2];
        return;
    case 2:
        *a = now;
        *b = next;
        return;
    default:
        *a = 3;
        *b = 3;
        return;
    }
}

void StaticWater::drawFront(float alpha, int32_t)
{
    SpriteRender* sprites = currentSpriteRender();
    const int32_t t = areaHeight;
    if (!sprites || t < 1 || areaWidth < 1)
        return;
    const int64_t left = col;
    const int64_t right = int64_t(col) + areaWidth - 1;
    const int32_t top = row - 1;
    const float h = float(heightOffset);
    const int32_t phase = tickCount & 15;

    // The body: at most the top four rows, each a slice of the sheet's body column.
    for (int32_t i = 0; i < std::min(t, kBodyRows); ++i) {
        // The height offset shortens the first slice, and the later ones start that much earlier
        // on the sheet, so the texture runs on without a seam. With an offset of 5 the first slice
        // is 27 high and ends at sheet y 731, where the second begins. On screen both meet 36
        // pixels below the pool's top row.
        const SpriteFrame slice = i == 0 ? tilesFrame(kBodyX, kBodyY, 32, 32 - h)
                                         : tilesFrame(kBodyX, kBodyY + 32.0f * float(i) - h, 32, 32);
        const float y = float((int64_t(row) + i) * 32) + (i == 0 ? h + 4.0f : 4.0f);
        const float leftX = float(left * 32);
        const float rightX = float(right * 32);
        // The test uses the full height, not the number of rows drawn. A pool taller than four
        // rows therefore never reaches the last-row branch.
        if (i != t - 1) {
            sprites->addComplexOvr(leftX, y, 0, kTilesSheet, &slice, 0.09375f, kBodyOverlayV, kBodyColour);
            sprites->addComplexOvr(rightX, y, 0, kTilesSheet, &slice, 0.0625f, kBodyOverlayV, kBodyColour);
            const int64_t between = right - left - 1;
            if (between > 0) {
                SpriteFrame wide = slice;
                // The cells between the ends need no overlay here, so one widened sprite covers
                // them. A pool at column 3 with width 5 has three such cells, 96 pixels. The last
                // row does use an overlay and so goes cell by cell.
                wide.width = float(between * 32);
                sprites->addComplex(leftX + 32.0f, y, 0, kTilesSheet, &wide, kBodyColour);
            }
        } else {
            // In a pool of one row the slice is shortened from the top, so the overlay starts the
            // same number of pixels lower.
            const float v = (kLastRowV + (i == 0 ? h : 0.0f)) / kSheetPixels;
            sprites->addComplexOvr(leftX, y, 0, kTilesSheet, &slice, 0.0f, v, kBodyColour);
            sprites->addComplexOvr(rightX, y, 0, kTilesSheet, &slice, 0.03125f, v, kBodyColour);
            for (int64_t m = left + 1; m < right; ++m)
                sprites->addComplexOvr(float(m * 32), y, 0, kTilesSheet, &slice, 0.125f, v, kBodyColour);
        }
    }

    // The surface: two wave frames a step apart, the second fading in over the tick.
    const float y = float(int64_t(top) * 32) + h + 28.0f;
    // An alpha of 0.5 gives 127 in the top byte. The clamp keeps the conversion to an unsigned
    // byte value in range.
    const uint32_t fadeIn = (uint32_t(std::clamp(alpha, 0.0f, 1.0f) * 255.0f) << 24) | 0xffffffu;
    for (int64_t m = left; m <= right; ++m) {
        const int32_t k = waveOffset(int32_t(m), top);
        const int32_t frameA = wrap16(int64_t(k) + phase);
        // This is the frame that frameA will show on the next tick, and b likewise is the next a.
        // The fade therefore ends on the picture the next tick starts with, and the waves do not
        // jump.
        const int32_t frameB = wrap16(int64_t(k) + phase + 1);
        int32_t a = 0;
        int32_t b = 0;
        overlayColumns(turbulence, phase, int32_t(m), &a, &b);
        const bool end = m == left || m == right;
        // The end cells are 3 pixels narrower and the left one also starts 3 pixels in, which
        // insets the strip equally on both sides.
        const float w = end ? 29.0f : 32.0f;
        const float x = float(m * 32) + (m == left ? 3.0f : 0.0f);
        const SpriteFrame waveA = tilesFrame(32.0f * float(frameA), kWaveY, w, kWaveHeight);
        const SpriteFrame waveB = tilesFrame(32.0f * float(frameB), kWaveY, w, kWaveHeight);
        sprites->addComplexOvr(
            x, y, 0, kTilesSheet, &waveA, float(a) * 32.0f / kSheetPixels, kWaveOverlayV, 0xffffffffu);
        sprites->addComplexOvr(x, y, 0, kTilesSheet, &waveB, float(b) * 32.0f / kSheetPixels, kWaveOverlayV, fadeIn);
    }
}
