/*
 * Integer rectangles are converted to float and take the same path, which submits a resized copy
 * of one shared frame as a single sprite.
 */
#include "render/FilledRect.h"

#include "core/NameHash.h"
#include "render/GameRenderer.h"
#include "render/SpriteRender.h"

SpriteFrame solidCellFrame()
{
    static const SpriteFrame frame = SheetSize(1024, 1024).makeFrame(960, 352, 0, 0, 32, 32);
    return frame;
}

void drawFilledRectF(float x, float y, float w, float h, uint32_t argb)
{
    SpriteRender* sprites = currentSpriteRender();
    if (!sprites)
        return;
    // A copy, so setting the size below leaves the static frame at 32 x 32 for later callers.
    SpriteFrame frame = solidCellFrame();
    frame.width = w;
    frame.height = h;
    sprites->addComplex(x, y, 0.0f, NameHash("objects").value, &frame, argb);
}

void drawFilledRect(int x, int y, int w, int h, uint32_t argb)
{
    drawFilledRectF(float(x), float(y), float(w), float(h), argb);
}
