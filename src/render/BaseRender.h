#pragma once
// Base of the double-buffered renders the frame drives: the game appends to submit lists during
// its tick; the frame swaps them into draw lists, sets the view and draws.
//
// Minimal form: only the operations the frame calls; the sprite-render work extends it.

#include "core/IntRect.h"

#include <vector>

class BaseRender
{
public:
    virtual ~BaseRender() = default;
    virtual void setView(float x, float y, float width, float height) = 0;
    virtual void clear() = 0;
    virtual void swapBuffers() = 0;
    virtual void draw(int layer) = 0;

    // The parts of a width x height target (pixels, rows from the top) that drawing `layer` now
    // must draw again, when the target still holds exactly what this render's last draw of that
    // layer left in it (`targetKept`); the caller clears those parts only and then draws the
    // layer, which draws them only. The whole target unless the render keeps track of what it
    // drew; none when nothing changed.
    virtual void changedAreas(int layer, int width, int height, bool targetKept, std::vector<IntRect>& areas)
    {
        (void)layer;
        (void)targetKept;
        areas.assign(1, IntRect(0, 0, width, height));
    }
    // After changedAreas: where the layer drawn now can differ from the last draw, when that is
    // known finer than the areas it answered (it may draw a whole target where little changed,
    // since a pass per area costs more than the pixels it leaves out). False: the areas are as
    // fine as it knows.
    virtual bool finerChangedAreas(std::vector<IntRect>& areas) const
    {
        (void)areas;
        return false;
    }
    // After changedAreas: whether the draw of `layer` to come lays every pixel of the areas it
    // answered itself (from a picture it keeps), so the caller need not clear them first.
    virtual bool fillsChangedAreas(int layer) const
    {
        (void)layer;
        return false;
    }
    // After changedAreas: target rectangles that do not overlap and hold every pixel drawing
    // `layer` now can cover (outside them the layer leaves the target as it is). The whole target
    // unless the render knows better.
    virtual void coveredAreas(int layer, int width, int height, std::vector<IntRect>& areas) const
    {
        (void)layer;
        areas.assign(1, IntRect(0, 0, width, height));
    }
    // Whether drawing `layer` now would draw nothing at all.
    virtual bool drawsNothing(int layer) const
    {
        (void)layer;
        return false;
    }
};
