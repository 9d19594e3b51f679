#include "ui/MenuPointer.h"

#include "input/ControlButton.h"
#include "input/WXMouse.h"
#include "render/FilledRect.h"

void MenuPointer::reset()
{
    shown.clear();
    listing.clear();
    listingPage = UINT32_MAX;
    started = false;
    movedNow = clickedNow = heldNow = visible = false;
}

void MenuPointer::beginFrame(uint32_t pageNow)
{
    // The areas listed last frame belong to the page that was shown then.
    shown.swap(listing);
    listing.clear();
    if (listingPage != pageNow)
        shown.clear();
    listingPage = pageNow;

    at = gMouse->position();
    // The first frame only learns where the pointer rests: opening the menu is not a move.
    movedNow = started && at != last;
    started = true;
    last = at;
    // A click whose press and release both came since the last frame counts too.
    clickedNow = gMouse->wentDown(BTN_FCDOWN);
    heldNow = gMouse->isDown(BTN_FCDOWN);
    if (movedNow || clickedNow)
        visible = true;
}

void MenuPointer::addRow(int row, const TextBounds& bounds)
{
    addRow(row, bounds.left, bounds.top, bounds.right, bounds.bottom);
}

void MenuPointer::addRow(int row, float left, float top, float right, float bottom)
{
    listing.push_back({row, left, top, right, bottom});
}

int MenuPointer::rowUnder() const
{
    const float x = float(at.x), y = float(at.y);
    for (const Area& area : shown)
        if (x >= area.left && x < area.right && y >= area.top && y < area.bottom)
            return area.row;
    return -1;
}

void MenuPointer::draw() const
{
    if (!visible)
        return;
    drawFilledRect(at.x - 1, at.y - 1, 6, 6, 0xFF202020u);
    drawFilledRect(at.x, at.y, 4, 4, 0xFFFFFFFFu);
}
