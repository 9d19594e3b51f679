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
        int holdFrames = kHeldUntilReleased; // frames held at full strength before fading out
    };

    static constexpr int kHeldUntilReleased = -1;
    // The dark blink of a return to the checkpoint.
    static constexpr uint32_t kBlinkColour = 0xff001020;
    static constexpr int kBlinkInFrames = 4;
    static constexpr int kBlinkHeldFrames = 10;
    static constexpr int kBlinkOutFrames = 4;

    // Releases the newest fade of the layer and appends a new one, held until it is released.
    void pushFade(int layer, uint32_t colour, int fadeInFrames, int fadeOutFrames);
    // Releases the layer's newest fade and pushes the blink: kBlinkInFrames in, kBlinkHeldFrames
    // held, kBlinkOutFrames out, in kBlinkColour.
    void pushBlinkFade(int layer);
    // The fades of a layer, oldest first; empty for a layer out of range.
    const std::vector<Fade>& fades(int layer) const;
    void clear();

private:
    std::array<std::vector<Fade>, kLayerCount> layers;
};

extern ScreenFadeManger gScreenFades;
