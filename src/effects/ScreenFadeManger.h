#pragma once
// Five layers of screen fades drawn between the world's drawing passes. One global object,
// gScreenFades; GUI thread only.
// Minimal form: it keeps the fades pushed on each layer; drawing and the fade timing come with
// the effects code.

#include <array>
#include <cstdint>
#include <vector>

class ScreenFadeManger
{
public:
    static constexpr int kLayerCount = 5;

    struct Fade
    {
        uint32_t colour = 0; // ARGB
        int fadeInFrames = 0; // frames of 16,666 us
        int fadeOutFrames = 0;
        bool released = false;
    };

    // Releases the newest fade of the layer and appends a new one, held until it is released.
    void pushFade(int layer, uint32_t colour, int fadeInFrames, int fadeOutFrames);
    // The fades of a layer, oldest first; empty for a layer out of range.
    const std::vector<Fade>& fades(int layer) const;
    void clear();

private:
    std::array<std::vector<Fade>, kLayerCount> layers;
};

extern ScreenFadeManger gScreenFades;
