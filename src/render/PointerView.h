#pragma once
// What the renderer tells the pointer devices about the picture it draws: the size the game draws
// at, the view the window shows, and whether the display is covered. The renderer sits below the
// input devices, so it reaches them only through this interface, which the application implements
// over the mouse and the raw input table and hands to the renderer when it is made. GUI thread only.

class PointerView
{
public:
    virtual ~PointerView() = default;

    // The fixed size the game's image is drawn at.
    virtual void setRenderSize(int width, int height) = 0;
    // The view the window shows, in render pixels.
    virtual void setViewSize(int width, int height) = 0;
    // Screen mode on or off; while on, the pointer moves over a display of the given size.
    virtual void setExclusiveDisplay(bool on, int displayWidth, int displayHeight) = 0;
};
