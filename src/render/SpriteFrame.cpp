#include "render/SpriteFrame.h"

#include <cmath>

SpriteFrame SheetSize::makeFrame(float x, float y, float pivotX, float pivotY, float w, float h) const
{
    const UvRect r = makeUvRect(x, y, w, h);
    SpriteFrame f {r.width, r.height, r.u, r.v, r.uSize, r.vSize, 0, 0};
    // A frame of no width or height draws nothing; its origin stays 0 instead of -pivot / 0.
    f.originX = w != 0 ? -pivotX / w : 0;
    f.originY = h != 0 ? -pivotY / h : 0;
    return f;
}

SpriteFrame SheetSize::makeScaledFrame(
    float x, float y, float pivotX, float pivotY, float w, float h, float scale) const
{
    SpriteFrame f = makeFrame(x, y, pivotX, pivotY, w, h);
    f.width *= scale;
    f.height *= scale;
    return f;
}

UvRect SheetSize::makeUvRect(float x, float y, float w, float h) const
{
    UvRect r;
    r.width = w;
    r.height = h;
    r.u = x / width;
    r.v = y / height;
    r.uSize = w / width;
    r.vSize = h / height;
    return r;
}

SpriteFrame SpriteGrid::cellFrame(int index) const
{
    // A grid narrower than one cell (or a cell size of 0) has no columns; every index then lies in
    // column 0 of row `index` rather than dividing by zero.
    const float perRow = size.width / cellSize;
    const int columns = (perRow >= 1.0f && perRow < 2147483648.0f) ? static_cast<int>(perRow) : 0;
    const int column = columns > 0 ? index % columns : 0;
    const int row = columns > 0 ? index / columns : index;
    return size.makeFrame(
        static_cast<float>(column) * cellSize, static_cast<float>(row) * cellSize, 0, 0, cellSize, cellSize);
}

void Matrix3x3::set(float tx, float ty, float angle, float sx, float sy)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    m[0] = c * sx;
    m[1] = -s * sy;
    m[2] = tx;
    m[3] = s * sx;
    m[4] = c * sy;
    m[5] = ty;
    m[6] = 0;
    m[7] = 0;
    m[8] = 1;
}
