#pragma once
// The mouse in a menu screen: each frame a page lists where its rows were drawn, and the next
// frame the pointer over one of them highlights it when the mouse moved, and a left click on it
// uses it. The areas of a page are forgotten when another page is shown, so a click never lands on
// a row that is gone. The pointer itself is drawn only once the mouse has moved while the menu was
// open (the system cursor stays hidden over the game). Reads gMouse, in view pixels (the menus'
// 640 x 360 view); owned by its menu; GUI thread only.

#include "core/IntPoint.h"
#include "render/TextStyle.h"

#include <cstdint>
#include <vector>

class MenuPointer
{
public:
    // Forgets the areas and hides the pointer (a menu that opens).
    void reset();
    // Once per frame before the page runs: takes the mouse's position and its left button, and the
    // areas listed by the last frame when it showed the same page.
    void beginFrame(uint32_t page);
    // The page whose rows this frame lists (the page shown after this frame's input).
    void setPage(uint32_t page) { listingPage = page; }

    // Lists row `row` of this frame's page at the given bounds.
    void addRow(int row, const TextBounds& bounds);
    void addRow(int row, float left, float top, float right, float bottom);

    bool moved() const { return movedNow; }
    bool clicked() const { return clickedNow; }
    bool held() const { return heldNow; }
    IntPoint position() const { return at; }
    // The row of the last frame's page under the pointer, -1 for none.
    int rowUnder() const;
    // The row to highlight: the row under a pointer that moved, else -1.
    int hoveredRow() const { return movedNow ? rowUnder() : -1; }
    // The row a left click landed on, else -1.
    int clickedRow() const { return clickedNow ? rowUnder() : -1; }

    // The pointer, a small white square with a dark rim, once the mouse was moved.
    void draw() const;

private:
    struct Area
    {
        int row;
        float left, top, right, bottom;
    };

    std::vector<Area> shown; // the last frame's areas
    std::vector<Area> listing; // this frame's
    uint32_t listingPage = UINT32_MAX;
    IntPoint at {};
    IntPoint last {};
    bool started = false;
    bool movedNow = false;
    bool clickedNow = false;
    bool heldNow = false;
    bool visible = false;
};
