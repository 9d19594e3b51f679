#pragma once
// Five layers of screen fades drawn between the world's drawing passes. One global object,
// gScreenFades; GUI thread only.
// Minimal form: it keeps the fades and letterboxes pushed on each layer and which of them were
// released; drawing, the fade timing and the letterbox captions come with the effects code.

#include <array>
#include <cstdint>
#include <vector>

class ScreenFadeManger
{
public:
    // Draws the fades of one layer, advancing them by the frame's time. Minimal form: draws nothing;
    // the fade drawing and timing come with the effects code.
    void drawLayer(int layer, int32_t elapsedMicros) { (void)layer, (void)elapsedMicros; }

    static constexpr int kLayerCount = 5;

    struct Fade
    {
        uint32_t colour = 0; // ARGB
        int fadeInFrames = 0; // frames of 16,666 us
        int fadeOutFrames = 0;
        bool released = false;
        int holdFrames = kHeldUntilReleased; // frames held at full strength before fading out
        // A letterbox: the bars with two captions (text key hashes, 0 for none) instead of a colour.
        bool letterBox = false;
        uint32_t captionKey = 0;
        uint32_t secondCaptionKey = 0;
    };

    static constexpr int kHeldUntilReleased = -1;
    // The dark blink of a return to the checkpoint.
    static constexpr uint32_t kBlinkColour = 0xff001020;
    static constexpr int kBlinkInFrames = 4;
    static constexpr int kBlinkHeldFrames = 10;
    static constexpr int kBlinkOutFrames = 4;
    static constexpr int kLetterBoxLayer = 4;
    static constexpr int kLetterBoxFrames = 30;
    static constexpr int kTimedLetterBoxHoldFrames = 180;

    // Releases the newest fade of the layer and appends a new one, held until it is released.
    void pushFade(int layer, uint32_t colour, int fadeInFrames, int fadeOutFrames);
    // Releases the layer's newest fade and pushes the blink: kBlinkInFrames in, kBlinkHeldFrames
    // held, kBlinkOutFrames out, in kBlinkColour.
    void pushBlinkFade(int layer);
    // The newest fade of the layer, when there is one, starts fading out.
    void releaseFade(int layer);
    // Letterbox bars on layer 4 with the two captions: 30 frames in, held 180 frames, 30 out.
    void pushTimedLetterBox(uint32_t captionKey, uint32_t secondCaptionKey);
    // The fades of a layer, oldest first; empty for a layer out of range.
    const std::vector<Fade>& fades(int layer) const;
    void clear();

private:
    std::array<std::vector<Fade>, kLayerCount> layers;
};

extern ScreenFadeManger gScreenFades;
