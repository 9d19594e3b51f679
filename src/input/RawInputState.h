#pragma once
// What the keyboard and mouse did, by toolkit key code, with a short history per key: the hotkeys,
// menu text entry and the editors read it. The application owns the one the game window feeds and
// installs it as `Current<RawInputState>` (reached with rawInput()); its key filter feeds it and the
// game controller ages it once per frame. GUI thread only.
//
// A state byte: bit 0 is the live state (set by a key-down, cleared by a key-up); a key-down also
// sets bit 1. Each ageing shifts the byte one place up and keeps bit 0, so after an ageing bit 1
// tells whether the key was held at that ageing and the higher bits tell the same of earlier ones.
// A key that goes down and up again between two ageings (a quick tap, or a desktop tool typing)
// keeps its live bit until the next ageing, so that ageing sees it held once and the one after
// sees it released: a tap is never lost.

#include "core/Current.h"
#include "core/IntPoint.h"

#include <array>
#include <cstddef>
#include <cstdint>

// Key tables are indexed by toolkit key code 0-399; larger (or negative) codes are never used as an
// index: every operation ignores them and the event goes on to the toolkit's default handling.
constexpr int kKeyCodeCount = 400;
constexpr bool isTableKeyCode(int code) { return code >= 0 && code < kKeyCodeCount; }

constexpr int kRawMouseButtonCount = 10;

class RawInputState
{
public:
    // Everything 0, constant-initialised, so the stand-in is ready before any static initialiser
    // could touch it.
    constexpr RawInputState() = default;

    // Everything back to 0.
    void init();

    // Once per frame at the top of the frame: every key and mouse byte b becomes (b & 1) | (b << 1)
    // (8 bits kept); then before-previous position := previous, previous := current.
    void advanceTick();

    void keyDown(int code);
    void keyUp(int code);
    // Clears the live bit of every key, taps not yet aged included (focus loss, screen-mode toggle).
    void releaseAllKeys();
    int lastKey() const { return lastKeyCode; }
    // The code of the latest key that went down (0 when none or already taken), then 0. The
    // system's repeats of a held key do not count.
    int takeLastKey();
    void clearLastKey() { lastKeyCode = 0; }

    bool isKeyDown(int code) const { return (keyByte(code) & 2) != 0; }
    bool isKeyUp(int code) const { return (keyByte(code) & 2) == 0; }
    // Down now and newly down since the ageing before.
    bool wasKeyPressed(int code) const { return (keyByte(code) & 0x0E) == 6; }
    bool wasKeyReleased(int code) const { return (keyByte(code) & 6) == 4; }
    uint8_t keyState(int code) const { return keyByte(code); }

    void mouseDown(int button);
    void mouseUp(int button);
    bool isMouseDown(int button) const { return (mouseByte(button) & 2) != 0; }
    bool isMouseUp(int button) const { return (mouseByte(button) & 2) == 0; }
    bool wasMousePressed(int button) const { return (mouseByte(button) & 0x0E) == 6; }
    bool wasMouseReleased(int button) const { return (mouseByte(button) & 6) == 4; }

    // Window pixels scaled to render pixels: x * render width / window width (integer). While
    // either size is unknown (0) the position is taken as it is.
    void setMousePosition(int x, int y);
    IntPoint mousePosition() const { return {mouseXPos, mouseYPos}; }
    // Before-previous minus previous position, per axis.
    IntPoint mouseDelta() const { return {beforePreviousX - previousX, beforePreviousY - previousY}; }
    // Previous and before-previous positions and every mouse byte to 0.
    void resetMouse();
    void setRenderSize(int width, int height);
    void setWindowSize(int width, int height);

private:
    uint8_t keyByte(int code) const { return isTableKeyCode(code) ? keys[static_cast<size_t>(code)] : 0; }
    uint8_t mouseByte(int button) const
    {
        return button >= 0 && button < kRawMouseButtonCount ? mouseButtons[static_cast<size_t>(button)] : 0;
    }

    int32_t lastKeyCode = 0;
    int32_t mouseXPos = 0, mouseYPos = 0;
    int32_t previousX = 0, previousY = 0;
    int32_t beforePreviousX = 0, beforePreviousY = 0;
    int32_t renderWidth = 0, renderHeight = 0;
    int32_t windowWidth = 0, windowHeight = 0;
    std::array<uint8_t, kRawMouseButtonCount> mouseButtons {};
    std::array<uint8_t, kKeyCodeCount> keys {};
    // What each key did since the last ageing: kWentDown, kReleasePending.
    std::array<uint8_t, kKeyCodeCount> sinceAgeing {};
};

// With no application, a record of its own that no window feeds: nothing is held, until code
// without a window writes to it.
template <> RawInputState& Current<RawInputState>::standIn();

// The keys and mouse of the game window: the installed record (`Current<RawInputState>::Scope`),
// or the stand-in.
inline RawInputState& rawInput() { return Current<RawInputState>::get(); }

// `value * numerator / denominator` in 64 bits, for pointer scaling. While either size is not known
// yet (0 or less) the value is left as it is; the result is clamped to the int range.
int scaleCoordinate(int value, int numerator, int denominator);
