#pragma once
// Sprite frames: which rectangle of a texture atlas a sprite shows, how large it is drawn and where
// its pivot lies, plus the small factories that build frames from pixel rectangles and grid cells.
// Plain values, copied freely; no thread affinity.

#include <cstdint>

// Eight floats in this order; the sprite render copies the whole record into its instance data,
// so the layout is part of the GPU format.
struct SpriteFrame
{
    float width = 0; // drawn size in pixels
    float height = 0;
    float u = 0; // top-left texel corner as a fraction of the sheet
    float v = 0;
    float uSize = 0; // texture extent as a fraction of the sheet; negative when mirrored
    float vSize = 0;
    float originX = 0; // top-left corner relative to the drawing position, in units of the size:
    float originY = 0; // -pivot / size, so (0, 0) puts the top-left corner on the position

    // Mirrors the same texels left to right; applying it twice restores the frame.
    void flipX()
    {
        u += uSize;
        uSize = -uSize;
    }
    void flipY()
    {
        v += vSize;
        vSize = -vSize;
    }

    bool operator==(const SpriteFrame&) const = default;
};
static_assert(sizeof(SpriteFrame) == 32);

// The first six fields of a frame without an origin: the quad of one text glyph.
struct UvRect
{
    float width = 0;
    float height = 0;
    float u = 0;
    float v = 0;
    float uSize = 0;
    float vSize = 0;

    bool operator==(const UvRect&) const = default;
};
static_assert(sizeof(UvRect) == 24);

// The pixel rectangle of one sheet entry exactly as a ".tpk" file stores it.
struct PixelRect
{
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t w = 0;
    uint32_t h = 0;

    bool operator==(const PixelRect&) const = default;
};

// The size of an atlas in pixels, and the factory of frames cut out of it.
struct SheetSize
{
    float width = 0;
    float height = 0;

    constexpr SheetSize(float w, float h)
        : width(w)
        , height(h)
    {
    }

    // The frame of the pixel rectangle (x, y, w, h) with its pivot (pivotX, pivotY) measured from
    // the rectangle's top-left corner.
    SpriteFrame makeFrame(float x, float y, float pivotX, float pivotY, float w, float h) const;
    void makeFrame(SpriteFrame* out, float x, float y, float pivotX, float pivotY, float w, float h) const
    {
        *out = makeFrame(x, y, pivotX, pivotY, w, h);
    }
    // makeFrame, then the drawn size multiplied by scale; texture coordinates and origin are those
    // of the unscaled frame, so the pivot scales with the picture.
    SpriteFrame makeScaledFrame(float x, float y, float pivotX, float pivotY, float w, float h, float scale) const;
    void makeScaledFrame(
        SpriteFrame* out, float x, float y, float pivotX, float pivotY, float w, float h, float scale) const
    {
        *out = makeScaledFrame(x, y, pivotX, pivotY, w, h, scale);
    }
    UvRect makeUvRect(float x, float y, float w, float h) const;
};

// An atlas cut into equal square cells numbered row by row from the top-left.
struct SpriteGrid
{
    SheetSize size;
    float cellSize = 0;

    // Note the order: the second argument is the width, the first the height. Every grid in the
    // game is square, so callers never notice.
    constexpr SpriteGrid(float first, float second, float cell)
        : size(second, first)
        , cellSize(cell)
    {
    }

    // Not clamped: an index past the last cell gives a frame below the atlas (v >= 1).
    SpriteFrame cellFrame(int index) const;
    void cellFrame(SpriteFrame* out, int index) const { *out = cellFrame(index); }
};

// A 3x3 matrix, row by row. Kept as a small utility of the sprite maths; nothing draws with it.
struct Matrix3x3
{
    float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

    Matrix3x3() = default;
    Matrix3x3(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7, float m8)
        : m {m0, m1, m2, m3, m4, m5, m6, m7, m8}
    {
    }
    // Rotation by angle (radians), scale (sx, sy) and translation (tx, ty):
    // [cos*sx, -sin*sy, tx; sin*sx, cos*sy, ty; 0, 0, 1].
    void set(float tx, float ty, float angle, float sx, float sy);
    void transform(float x, float y, float& outX, float& outY) const
    {
        outX = m[0] * x + m[1] * y + m[2];
        outY = m[3] * x + m[4] * y + m[5];
    }
};
