#pragma once
// Timed screen overlays: coloured fades (to black and back, the checkpoint blink) and the letterbox
// bars with their captions, kept in five layers that the play world draws at different depths of
// its frame. The game controller owns the screen's manager and installs it as
// `Current<ScreenFadeManger>` (reached with screenFades()); pushes come from logic ticks and menu
// frames, the world's frame advances and draws the layers. GUI thread only.

#include "core/Current.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>

class ScreenFadeManger
{
public:
    static constexpr int kLayerCount = 5;
    // Layer 3 covers the whole stage, layer 4 holds the letterboxes; neither covers the HUD.
    static constexpr int kFullViewLayer = 3;
    static constexpr int kLetterBoxLayer = 4;

    // Durations are given in frames and kept in microseconds.
    static constexpr int64_t kFrameMicros = 16666;
    // A hold of one negative frame: held at full strength until released.
    static constexpr int64_t kHeldUntilReleased = -kFrameMicros;

    // The dark blink of a return to the checkpoint.
    static constexpr uint32_t kBlinkColour = 0xFF001020u;
    static constexpr int kBlinkInFrames = 4;
    static constexpr int kBlinkHeldFrames = 10;
    static constexpr int kBlinkOutFrames = 4;
    // A quick release cuts the fade-out to this.
    static constexpr int kQuickReleaseFrames = 8;
    // Letterboxes: bars of 0xD0 black, 48 px high when held.
    static constexpr uint32_t kLetterBoxColour = 0xD0000000u;
    static constexpr int kLetterBoxQuickInFrames = 1;
    static constexpr int kLetterBoxFrames = 30;
    static constexpr int kTimedLetterBoxHoldFrames = 180;
    static constexpr int kLetterBoxBarHeight = 48;
    static constexpr uint32_t kCaptionGrey = 0xFFA0A0A0u;
    // The fades are drawn on the 640 x 360 view.
    static constexpr int kViewWidth = 640;
    static constexpr int kViewHeight = 360;

    enum State : int32_t
    {
        FadingIn = 0,
        Holding = 1,
        FadingOut = 2,
    };

    // A coloured overlay over the whole view that fades in, holds and fades out on its own clock.
    class BaseFade
    {
    public:
        BaseFade() = default;
        BaseFade(const BaseFade&) = default;
        BaseFade& operator=(const BaseFade&) = default;
        virtual ~BaseFade() = default;
        virtual void draw();
        virtual std::unique_ptr<BaseFade> clone() const { return std::make_unique<BaseFade>(*this); }

        // 0 to 255: rising while fading in, 255 held, falling while fading out.
        int strength() const;
        // The colour with its alpha scaled by the strength.
        uint32_t fadedColour() const;

        int64_t fadeIn = 0;
        int64_t fadeOut = 0;
        int64_t hold = kHeldUntilReleased; // negative: until released
        int32_t state = FadingIn;
        uint32_t colour = 0;
        int64_t elapsed = 0; // in the current state
    };

    // Bars that slide in from the top and bottom edges, with a caption on each side of the bottom
    // one (text key hashes, 0 for none).
    class LetterBoxFade : public BaseFade
    {
    public:
        void draw() override;
        std::unique_ptr<BaseFade> clone() const override { return std::make_unique<LetterBoxFade>(*this); }
        // The height of each bar: rising to 48 while fading in, falling while fading out.
        int barHeight() const;

        uint32_t leftCaption = 0;
        uint32_t rightCaption = 0;
    };

    using Layer = std::deque<std::unique_ptr<BaseFade>>;

    ScreenFadeManger() = default;
    // Copies every fade (tests keep and restore the process's fades).
    ScreenFadeManger(const ScreenFadeManger& other);
    ScreenFadeManger& operator=(const ScreenFadeManger& other);
    ScreenFadeManger(ScreenFadeManger&&) = default;
    ScreenFadeManger& operator=(ScreenFadeManger&&) = default;
    ~ScreenFadeManger() = default;

    // Releases the layer's newest fade, then appends one of those durations held until released.
    void pushFade(int layer, uint32_t colour, int fadeInFrames, int fadeOutFrames);
    // The newest fade of the layer, when there is one, starts fading out from full strength.
    void releaseFade(int layer);
    // As releaseFade, with the fade-out cut to 8 frames; layers above 4 are ignored.
    void releaseFadeQuick(int layer);
    // The checkpoint blink: 4 frames in, 10 held, 4 out in kBlinkColour, after a quick release.
    void pushBlinkFade(int layer);
    // Letterbox bars on layer 4 held until released (1 or 30 frames in, 30 out), after a quick
    // release of the layer.
    void pushLetterBoxQuick(uint32_t leftCaption, uint32_t rightCaption);
    void pushLetterBox(uint32_t leftCaption, uint32_t rightCaption);
    // As pushLetterBox, held for 180 frames before it fades out by itself (the stage banner).
    void pushTimedLetterBox(uint32_t leftCaption, uint32_t rightCaption);
    void releaseLetterBox() { releaseFade(kLetterBoxLayer); }

    // Advances the layer by the frame's time and draws its fades, oldest first, on the 640 x 360
    // view: the renderer camera is centred on it for the draw and restored afterwards. An empty
    // layer costs nothing.
    void drawLayer(int layer, int32_t elapsedMicros);
    // Advances every fade of the layer by one state change at most; a fade whose fade-out ends is
    // removed.
    void updateLayer(int layer, int32_t elapsedMicros);

    // The fades of a layer, oldest first; empty for a layer out of range.
    const Layer& fades(int layer) const;
    void clear();

private:
    Layer* layerAt(int layer);
    void append(int layer, std::unique_ptr<BaseFade> fade);

    std::array<Layer, kLayerCount> layers;
};

// With no controller, a manager of its own that no screen draws: pushes are kept, never shown.
template <> ScreenFadeManger& Current<ScreenFadeManger>::standIn();

// The fades of the screen: the installed manager (`Current<ScreenFadeManger>::Scope`), or the
// stand-in.
inline ScreenFadeManger& screenFades() { return Current<ScreenFadeManger>::get(); }
