#pragma once
// Base of the double-buffered renders the frame drives: the game appends to submit lists during
// its tick; the frame swaps them into draw lists, sets the view and draws.
//
// Minimal form: only the operations the frame calls; the sprite-render work extends it.

class BaseRender
{
public:
    virtual ~BaseRender() = default;
    virtual void setView(float x, float y, float width, float height) = 0;
    virtual void clear() = 0;
    virtual void swapBuffers() = 0;
    virtual void draw(int layer) = 0;
};
