#include "input/RawInputState.h"

#include <algorithm>
#include <climits>

constinit RawInputState gRawInput;

namespace {

// The byte as it reads after one more ageing: history shifted up, live bit kept.
uint8_t aged(uint8_t b) { return static_cast<uint8_t>((b & 1) | (b << 1)); }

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
    for (auto& b : keys)
        b = aged(b);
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
    lastKeyCode = code;
    keys[static_cast<size_t>(code)] |= 3;
}

void RawInputState::keyUp(int code)
{
    if (!isTableKeyCode(code))
        return;
    keys[static_cast<size_t>(code)] &= static_cast<uint8_t>(~1);
}

void RawInputState::releaseAllKeys()
{
    for (auto& b : keys)
        b &= static_cast<uint8_t>(~1);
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
