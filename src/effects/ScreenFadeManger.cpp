#include "effects/ScreenFadeManger.h"

#include "core/Log.h"

ScreenFadeManger gScreenFades;

void ScreenFadeManger::pushFade(int layer, uint32_t colour, int fadeInFrames, int fadeOutFrames)
{
    if (layer < 0 || layer >= kLayerCount) {
        logWarning("screen fade: layer " + std::to_string(layer) + " does not exist");
        return;
    }
    auto& fadesOfLayer = layers[size_t(layer)];
    if (!fadesOfLayer.empty())
        fadesOfLayer.back().released = true;
    fadesOfLayer.push_back({colour, fadeInFrames, fadeOutFrames, false, kHeldUntilReleased});
}

void ScreenFadeManger::pushBlinkFade(int layer)
{
    pushFade(layer, kBlinkColour, kBlinkInFrames, kBlinkOutFrames);
    if (layer >= 0 && layer < kLayerCount)
        layers[size_t(layer)].back().holdFrames = kBlinkHeldFrames;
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
