#include "effects/ScreenFadeManger.h"

#include "core/Log.h"

ScreenFadeManger gScreenFades;

void ScreenFadeManger::pushFade(int layer, uint32_t colour, int fadeInFrames, int fadeOutFrames)
{
    if (layer < 0 || layer >= kLayerCount) {
        logWarning("screen fade: layer " + std::to_string(layer) + " does not exist");
        return;
    }
    releaseFade(layer);
    layers[size_t(layer)].push_back({colour, fadeInFrames, fadeOutFrames, false, kHeldUntilReleased});
}

void ScreenFadeManger::pushBlinkFade(int layer)
{
    pushFade(layer, kBlinkColour, kBlinkInFrames, kBlinkOutFrames);
    if (layer >= 0 && layer < kLayerCount)
        layers[size_t(layer)].back().holdFrames = kBlinkHeldFrames;
}

void ScreenFadeManger::releaseFade(int layer)
{
    if (layer >= 0 && layer < kLayerCount && !layers[size_t(layer)].empty())
        layers[size_t(layer)].back().released = true;
}

void ScreenFadeManger::pushTimedLetterBox(uint32_t captionKey, uint32_t secondCaptionKey)
{
    releaseFade(kLetterBoxLayer);
    Fade box;
    box.fadeInFrames = kLetterBoxFrames;
    box.fadeOutFrames = kLetterBoxFrames;
    box.letterBox = true;
    box.captionKey = captionKey;
    box.secondCaptionKey = secondCaptionKey;
    box.holdFrames = kTimedLetterBoxHoldFrames;
    layers[size_t(kLetterBoxLayer)].push_back(box);
}

const std::vector<ScreenFadeManger::Fade>& ScreenFadeManger::fades(int layer) const
{
    static const std::vector<Fade> none;
    return layer >= 0 && layer < kLayerCount ? layers[size_t(layer)] : none;
}

void ScreenFadeManger::clear()
{
    for (auto& layer : layers)
        layer.clear();
}
