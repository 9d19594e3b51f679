/*
 * Turns button and pointer events into per-frame mouse state. Handlers write the current bytes and
 * the scaled position; update copies each mapped slot's current byte to the previous one and ages
 * the current. The button queries look at the previous bytes through mouseButtonForAction, so a
 * press shows after the next update, while a position can be read at once.
 */
#include "input/WXMouse.h"

#include "input/ControlButton.h"
#include "input/RawInputState.h"

#include <utility>

std::shared_ptr<WXMouse> gMouse = std::make_shared<WXMouse>();

const std::array<int32_t, 15> mouseButtonForAction = {
    kNoMouseSlot,
    kNoMouseSlot,
    kNoMouseSlot,
    kNoMouseSlot,
    kNoMouseSlot,
    kNoMouseSlot,
    kNoMouseSlot,
    kNoMouseSlot,
    1, // BTN_FCUP: right button
    0, // BTN_FCDOWN: left button
    2,
    3,
    4,
    5,
    6,
};

namespace {

bool validSlot(int slot) { return slot >= 0 && slot < kMouseButtonSlots; }

} // namespace

void setMouse(std::shared_ptr<WXMouse> mouse) { gMouse = std::move(mouse); }

// Sets held and pressed together; a release before the next update clears just the held bit, so a
// quick tap leaves 2 and still reaches the queries.
void WXMouse::buttonDown(int slot)
{
    std::lock_guard guard(lock);
    if (validSlot(slot))
        current[static_cast<size_t>(slot)] |= 3;
}

void WXMouse::buttonUp(int slot)
{
    std::lock_guard guard(lock);
    if (validSlot(slot))
        current[static_cast<size_t>(slot)] &= static_cast<uint8_t>(~1);
}

void WXMouse::releaseAll()
{
    std::lock_guard guard(lock);
    for (int slot = 0; slot < kMouseReleasedSlots; ++slot)
        current[static_cast<size_t>(slot)] &= static_cast<uint8_t>(~1);
}

void WXMouse::setPosition(int x, int y)
{
    std::lock_guard guard(lock);
    // Outside exclusive display no display size is given (or a stale one from before a mode
    // toggle remains), so positions are measured against the panel; an unset divisor never divides.
    const bool useDisplay = exclusiveDisplay && displayWidth > 0 && displayHeight > 0;
    posX = scaleCoordinate(x, viewWidth, useDisplay ? displayWidth : referenceWidthPx);
    posY = scaleCoordinate(y, viewHeight, useDisplay ? displayHeight : referenceHeightPx);
}

void WXMouse::setWindowSize(int width, int height)
{
    std::lock_guard guard(lock);
    viewWidth = width;
    viewHeight = height;
}

void WXMouse::setDisplayMode(int width, int height)
{
    std::lock_guard guard(lock);
    displayWidth = width;
    displayHeight = height;
}

void WXMouse::setExclusiveDisplay(bool exclusive)
{
    std::lock_guard guard(lock);
    exclusiveDisplay = exclusive;
}

void WXMouse::setReferenceSize(int width, int height)
{
    std::lock_guard guard(lock);
    referenceWidthPx = width;
    referenceHeightPx = height;
}

void WXMouse::update()
{
    std::lock_guard guard(lock);
    // Walks the action table, not the slots, so its slots must stay distinct: one listed twice
    // would age twice in a frame.
    for (const int32_t slot : mouseButtonForAction) {
        if (!validSlot(slot))
            continue;
        const uint8_t v = current[static_cast<size_t>(slot)];
        previous[static_cast<size_t>(slot)] = v;
        // The pressed bit is dropped, so it lasts one update, while the held bit is copied to bit
        // 2. A press held over two updates latches 3, then 5; letting go turns the current 13 into
        // 12, which leftReleased recognises by 12 & 7 = 4.
        current[static_cast<size_t>(slot)] = static_cast<uint8_t>((v & 1) | ((v & 1) << 2) | ((v & 0xFC) << 1));
    }
    prevX = posX;
    prevY = posY;
}

bool WXMouse::previousFor(int button, uint8_t& out) const
{
    if (button < 0 || button >= static_cast<int>(mouseButtonForAction.size()))
        return false;
    const int32_t slot = mouseButtonForAction[static_cast<size_t>(button)];
    if (!validSlot(slot))
        return false;
    out = previous[static_cast<size_t>(slot)];
    return true;
}

bool WXMouse::isDown(int button) const
{
    uint8_t p = 0;
    return previousFor(button, p) && (p & 3) != 0;
}

bool WXMouse::wasPressed(int button) const
{
    uint8_t p = 0;
    // A tap already let go latches 2 and fails here, though isDown and wentDown accept it.
    return previousFor(button, p) && (p & 7) == 3;
}

bool WXMouse::wentDown(int button) const
{
    uint8_t p = 0;
    return previousFor(button, p) && (p & 2) != 0;
}

bool WXMouse::leftReleased() const
{
    uint8_t p = 0;
    return previousFor(BTN_FCDOWN, p) && (p & 7) == 4;
}

bool WXMouse::leftUp() const
{
    uint8_t p = 0;
    // A missing slot counts as up, unlike in the other queries, which answer false.
    return !previousFor(BTN_FCDOWN, p) || (p & 1) == 0;
}

uint8_t WXMouse::currentByte(int slot) const { return validSlot(slot) ? current[static_cast<size_t>(slot)] : 0; }

uint8_t WXMouse::previousByte(int slot) const { return validSlot(slot) ? previous[static_cast<size_t>(slot)] : 0; }
