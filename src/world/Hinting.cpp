/*
 * Runs the hint box on two clocks: updateHint steps `visibility` per logic tick, while
 * advanceSlide moves `slide` per drawn frame, scaled by elapsed time. They meet in one rule: once
 * the hint is no longer allowed, the slide turns back only after a tick has lowered `visibility`
 * below 1.
 */
#include "world/Hinting.h"

#include "characters/Miner.h"
#include "world/HudServices.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

bool isPlayerBusy(const World* stage) { return stage && !stage->player().isPlayerControlled(); }

bool Hinting::allowed(const World* stage) const { return wanted && (ignoreBusy || !isPlayerBusy(stage)); }

void Hinting::updateHint(const World* stage)
{
    if (allowed(stage)) {
        if (visibility < 1)
            ++visibility;
    } else if (visibility >= 0) {
        --visibility;
    }
}

void Hinting::advanceSlide(const World* stage, int elapsedUs)
{
    const float f = float(elapsedUs) / kFrameMicros;
    if (allowed(stage)) {
        // Faster the further it already is from 0.
        if (slide > kShownSlide)
            slide += 2.0f * f * (slide / 6.0f - 1.0f);
        // At -18 a full frame's step is -8, so the resulting -26 is held at -20.
        slide = std::max(slide, kShownSlide);
    } else if (visibility < 1) {
        if (slide < 0.0f)
            slide += f * (1.0f - slide / 6.0f);
        slide = std::min(slide, 0.0f);
    }
}

void Hinting::drawHint(const World* stage, int elapsedUs, Hinting& hint, uint16_t leftIcon, uint16_t rightIcon,
    int leftButton, int rightButton, const std::string& textKey, int variant)
{
    hint.advanceSlide(stage, elapsedUs);
    if (hint.slide >= 0.0f)
        return;
    // Both slide values are negative, so the quotient is positive: a slide of -10 gives 127.
    const auto alpha = uint8_t(std::clamp(int(hint.slide * 255.0f / kShownSlide), 0, 255));
    hudServices().drawHintBox(
        kCentreX, hint.slide + kHiddenTop, leftButton, rightButton, leftIcon, rightIcon, textKey, alpha, variant);
}
