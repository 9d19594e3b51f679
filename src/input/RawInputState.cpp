#include "input/RawInputState.h"

#include <algorithm>
#include <climits>

template <> RawInputState& Current<RawInputState>::standIn()
{
    static constinit RawInputState unfed;
    return unfed;
}

namespace {

// The byte as it reads after one more ageing: history shifted up, live bit kept.
uint8_t aged(uint8_t b) { return static_cast<uint8_t>((b & 1) | (b << 1)); }

// A key's events since the last ageing.
constexpr uint8_t kWentDown = 1;
// Released after going down since the last ageing: the live bit stays for that ageing to see.
constexpr uint8_t kReleasePending = 2;

} // namespace

int scaleCoordinate(int value, int numerator, int denominator)
{
    if (numerator <= 0 || denominator <= 0)
        return value;
    const int64_t scaled = int64_t(value) * numerator / denominator;
    return static_cast<int>(std::clamp<int64_t>(scaled, INT_MIN, INT_MAX));
}

void RawInputState::init() { *this = RawInputState(); }

void RawInputState::advanceTick()
{
    for (size_t i = 0; i < keys.size(); ++i) {
        keys[i] = aged(keys[i]);
        if ((sinceAgeing[i] & kReleasePending) != 0)
            keys[i] &= static_cast<uint8_t>(~1);
    }
    sinceAgeing.fill(0);
    for (auto& b : mouseButtons)
        b = aged(b);
    beforePreviousX = previousX;
    beforePreviousY = previousY;
    previousX = mouseXPos;
    previousY = mouseYPos;
}

void RawInputState::keyDown(int code)
{
    if (!isTableKeyCode(code))
        return;
    // A key the system repeats while it is held is no new key: only a fresh press becomes the
    // last key, so a rebinding started by a long press of Return waits for the next key.
    const size_t i = static_cast<size_t>(code);
    if ((keys[i] & 1) == 0 || (sinceAgeing[i] & kReleasePending) != 0)
        lastKeyCode = code;
    keys[i] |= 3;
    // Down again after a release within the same frame: held, nothing pending.
    sinceAgeing[i] = kWentDown;
}

void RawInputState::keyUp(int code)
{
    if (!isTableKeyCode(code))
        return;
    uint8_t& since = sinceAgeing[static_cast<size_t>(code)];
    if ((since & kWentDown) != 0)
        since |= kReleasePending;
    else
        keys[static_cast<size_t>(code)] &= static_cast<uint8_t>(~1);
}

void RawInputState::releaseAllKeys()
{
    for (auto& b : keys)
        b &= static_cast<uint8_t>(~1);
    sinceAgeing.fill(0);
}

int RawInputState::takeLastKey()
{
    const int code = lastKeyCode;
    lastKeyCode = 0;
    return code;
}

void RawInputState::mouseDown(int button)
{
    if (button >= 0 && button < kRawMouseButtonCount)
        mouseButtons[static_cast<size_t>(button)] |= 3;
}

void RawInputState::mouseUp(int button)
{
    if (button >= 0 && button < kRawMouseButtonCount)
        mouseButtons[static_cast<size_t>(button)] &= static_cast<uint8_t>(~1);
}

void RawInputState::setMousePosition(int x, int y)
{
    mouseXPos = scaleCoordinate(x, renderWidth, windowWidth);
    mouseYPos = scaleCoordinate(y, renderHeight, windowHeight);
}

void RawInputState::resetMouse()
{
    previousX = previousY = 0;
    beforePreviousX = beforePreviousY = 0;
    mouseButtons.fill(0);
}

void RawInputState::setRenderSize(int width, int height)
{
    renderWidth = width;
    renderHeight = height;
}

void RawInputState::setWindowSize(int width, int height)
{
    windowWidth = width;
    windowHeight = height;
}
