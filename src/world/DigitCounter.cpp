/*
 * Draws a number as rolling digit wheels, units rightmost. Setting a value changes only the
 * targets; each draw call shows the wheels where they stand, then moves them a step closer. The
 * roll therefore advances per draw, not per logic tick, and stands still while there is no sprite
 * renderer.
 */
#include "world/DigitCounter.h"

#include "core/NameHash.h"
#include "render/GameRenderer.h"
#include "render/SpriteFrame.h"
#include "render/SpriteRender.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr SheetSize kObjectsSheet {1024.0f, 1024.0f};
constexpr float kDigitHeight = 16.0f;
// The window shows 4 px of a digit moved away before it is cut.
constexpr int kClipSlack = 4;
constexpr float kRollPixels = 20.0f;
constexpr float kMinStep = 1.0f / 32.0f;
constexpr float kStepDivisor = 30.0f;
constexpr float kGlowMax = 0.9f;

uint32_t objectsTexture()
{
    static const uint32_t hash = NameHash("objects").value;
    return hash;
}

// The glyph cell of digit d: six to a row, the second row 16 px lower.
float glyphU(int d) { return float(192 + 8 * (d % 6)) / 1024.0f; }
float glyphV(int d) { return float(320 + (d >= 6 ? 16 : 0)) / 1024.0f; }

} // namespace

void DigitCounter::setValue(uint32_t value)
{
    current = value;
    uint32_t quotient = value;
    for (unsigned i = 0; i < count; ++i) {
        // The target is the whole quotient, not its last digit: 1234 gives 1234, 123, 12, 1. A
        // units wheel going from 9 to 10 thus rolls forward into 0 instead of back through 8.
        targets[i] = float(quotient);
        quotient /= 10;
    }
}

void DigitCounter::drawDigit(int digit, float value) const
{
    SpriteRender* sprites = currentSpriteRender();
    if (!sprites)
        return;
    static const SpriteFrame kMask = kObjectsSheet.makeFrame(256, 324, 0, 0, 8, kDigitHeight);
    // Wraps into one turn of the wheel, negatives included: -0.5 becomes 9.5, which lies between
    // digits 9 and 0.
    const float v = std::fmod(std::fmod(value, 10.0f) + 10.0f, 10.0f);
    const int lower = int(std::floor(v)) % 10;
    const int upper = int(std::ceil(v)) % 10;
    const float column = float(x + 3 - 12 * digit);
    const float row = float(y + 4);
    if (lower == upper) {
        sprites->addComplexOvr(column, row, 0.0f, objectsTexture(), &kMask, glyphU(lower), glyphV(lower), 0xFFFFFFFFu);
        return;
    }
    // At 0.5 both digits are shifted 10 px and lose 6, leaving 10 px of each.
    const float frac = v - std::floor(v);
    // The lower digit leaves downward, cut at the bottom; the upper one comes from above, cut at the top.
    const int down = int(frac * kRollPixels);
    const int up = int((1.0f - frac) * kRollPixels);
    const int cutDown = std::max(0, down - kClipSlack);
    const int cutUp = std::max(0, up - kClipSlack);
    if (cutDown < int(kDigitHeight)) {
        SpriteFrame frame = kMask;
        frame.height -= float(cutDown);
        frame.vSize = frame.height / 1024.0f;
        sprites->addComplexOvr(
            column, row + float(down), 0.0f, objectsTexture(), &frame, glyphU(lower), glyphV(lower), 0xFFFFFFFFu);
    }
    if (cutUp < int(kDigitHeight)) {
        SpriteFrame frame = kMask;
        frame.height -= float(cutUp);
        frame.v += float(cutUp) / 1024.0f;
        frame.vSize = frame.height / 1024.0f;
        // The cut rows come off the top, so the position and both texture origins move down by the
        // same amount.
        sprites->addComplexOvr(column, row - float(up) + float(cutUp), 0.0f, objectsTexture(), &frame, glyphU(upper),
            glyphV(upper) + float(cutUp) / 1024.0f, 0xFFFFFFFFu);
    }
}

void DigitCounter::draw()
{
    SpriteRender* sprites = currentSpriteRender();
    if (!sprites)
        return;
    static const SpriteFrame kBacking = kObjectsSheet.makeFrame(240, 320, 0, 0, 16, 32);
    static const SpriteFrame kGlow = kObjectsSheet.makeFrame(264, 320, 0, 0, 8, 32);
    for (unsigned i = 0; i < count; ++i) {
        const int digit = int(i);
        sprites->addComplexOvr(
            float(x - 12 * digit), float(y - 1), 0.0f, objectsTexture(), &kBacking, 0.0f, 0.0f, 0xFFFFFFFFu);
        drawDigit(digit, shown[i]);
        const float gap = targets[i] - shown[i];
        if (gap == 0.0f)
            continue;
        float step = gap / kStepDivisor;
        // Without a minimum the steps would shrink with the gap and the wheel would creep; it
        // applies once the gap is under 0.9375.
        if (std::fabs(step) < kMinStep)
            step = gap > 0 ? kMinStep : -kMinStep;
        // Landing exactly on the target lets the zero test above end the roll.
        if (std::fabs(step) > std::fabs(gap))
            step = gap;
        shown[i] += step;
        // Only upward rolls faster than the minimum glow; a step of 0.1 gives alpha 102.
        if (step > kMinStep) {
            const int alpha = int(std::lround(std::min(kGlowMax, step * 4.0f) * 255.0f));
            sprites->addComplex(
                float(x + 3 - 12 * digit), 24.0f, 0.0f, objectsTexture(), &kGlow, (uint32_t(alpha) << 24) | 0xFFFFFFu);
        }
    }
}
