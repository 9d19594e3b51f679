#pragma once
// The game window's mouse: pointer position scaled to view pixels and one state byte per mouse
// button, aged once per frame by WXMouse::update. The editors read it by ControlButton (9 left,
// 8 right). One object held through gMouse (replaceable with setMouse). Written by the game
// window's handlers and the renderer, aged and read by the game controller and the editors, all
// on the GUI thread; the writers and update take the record's lock.
//
// A button byte: bit 0 = held now, bit 1 = pressed since the last update, bit 2 = held at the last
// update, higher bits older. Queries read the byte as it was latched by the last update.

#include "core/IntPoint.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

constexpr int kMouseButtonSlots = 18;
// Slots cleared when the pointer leaves the window.
constexpr int kMouseReleasedSlots = 12;
// The game window feeds these two slots.
constexpr int kMouseLeftSlot = 0;
constexpr int kMouseRightSlot = 1;
constexpr int32_t kNoMouseSlot = 255;

// ControlButton 0-14 to a mouse-button slot (kNoMouseSlot = none).
extern const std::array<int32_t, 15> mouseButtonForAction;

// The render panel's size: what window pointer positions are measured against whenever no
// display size of an exclusive display is known.
constexpr int kMouseReferenceWidth = 1280;
constexpr int kMouseReferenceHeight = 720;

class WXMouse
{
public:
    WXMouse() = default;

    void buttonDown(int slot);
    void buttonUp(int slot);
    // Clears the held bit of slots 0-11 (the pointer left the window).
    void releaseAll();

    // Window pixels to view pixels: x * view width / divisor width (integer arithmetic), where the
    // divisor is the display size in exclusive display and the panel's reference size otherwise.
    // Before the view size is known the position stays in window pixels.
    void setPosition(int x, int y);
    IntPoint position() const { return {posX, posY}; }
    int x() const { return posX; }
    int y() const { return posY; }
    int previousX() const { return prevX; }
    int previousY() const { return prevY; }

    // Size A: the view (the renderer sets it at creation and at every view change).
    void setWindowSize(int width, int height);
    // Size B: the display mode, given only in exclusive display.
    void setDisplayMode(int width, int height);
    void setExclusiveDisplay(bool exclusive);
    // The size pointer positions are measured in outside exclusive display (the render panel's,
    // 1280x720 unless the window says otherwise).
    void setReferenceSize(int width, int height);
    int referenceWidth() const { return referenceWidthPx; }
    int referenceHeight() const { return referenceHeightPx; }

    // Once per frame: ages the byte of every ControlButton 0-14 that has a slot (previous :=
    // current, current := held bit kept as bits 0 and 2, history shifted up), then previous
    // position := position.
    void update();

    // Read the byte latched by the last update; a button without a slot answers false.
    bool isDown(int button) const;
    bool wasPressed(int button) const;
    // The button went down before the last update, whether or not it was let go again before it:
    // a click that falls between two slow frames still counts once.
    bool wentDown(int button) const;
    // Left button (ControlButton 9) let go at the last update / not held.
    bool leftReleased() const;
    bool leftUp() const;

    uint8_t currentByte(int slot) const;
    uint8_t previousByte(int slot) const;

private:
    // The previous byte of a button's slot, or nothing when it has no slot.
    bool previousFor(int button, uint8_t& out) const;

    std::mutex lock;
    int32_t posX = 0, posY = 0;
    int32_t prevX = 0, prevY = 0;
    int32_t viewWidth = 0, viewHeight = 0; // size A
    int32_t displayWidth = 0, displayHeight = 0; // size B
    int32_t referenceWidthPx = kMouseReferenceWidth, referenceHeightPx = kMouseReferenceHeight;
    bool exclusiveDisplay = false;
    std::array<uint8_t, kMouseButtonSlots> current {};
    std::array<uint8_t, kMouseButtonSlots> previous {};
};

extern std::shared_ptr<WXMouse> gMouse;
void setMouse(std::shared_ptr<WXMouse> mouse);
