#include "world/Hinting.h"

#include "characters/Miner.h"
#include "world/CurrentWorld.h"
#include "world/HudServices.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

bool isPlayerBusy()
{
    World* world = currentWorld();
    // A world without a player ends the program inside player().
    return world && !world->player().isPlayerControlled();
}

bool Hinting::allowed() const { return wanted && (ignoreBusy || !isPlayerBusy()); }

void Hinting::updateHint()
{
    if (allowed()) {
        if (visibility < 1)
            ++visibility;
    } else if (visibility >= 0) {
        --visibility;
    }
}

void Hinting::advanceSlide(int elapsedUs)
{
    const float f = float(elapsedUs) / kFrameMicros;
    if (allowed()) {
        // Faster the further it already is from 0.
        if (slide > kShownSlide)
            slide += 2.0f * f * (slide / 6.0f - 1.0f);
        slide = std::max(slide, kShownSlide);
    } else if (visibility < 1) {
        if (slide < 0.0f)
            slide += f * (1.0f - slide / 6.0f);
        slide = std::min(slide, 0.0f);
    }
}

void Hinting::drawHint(int elapsedUs, Hinting& hint, uint16_t leftIcon, uint16_t rightIcon, int leftButton,
    int rightButton, const std::string& textKey, int variant)
{
    hint.advanceSlide(elapsedUs);
    if (hint.slide >= 0.0f)
        return;
    const auto alpha = uint8_t(std::clamp(int(hint.slide * 255.0f / kShownSlide), 0, 255));
    hudServices().drawHintBox(
        kCentreX, hint.slide + kHiddenTop, leftButton, rightButton, leftIcon, rightIcon, textKey, alpha, variant);
}
