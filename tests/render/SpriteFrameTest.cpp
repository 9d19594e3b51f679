/*
 * Checks the arithmetic from pixel rectangles on a sheet to texture fractions, drawn size and
 * pivot origin. Plain frames from makeFrame() are the yardstick for scaled frames and UV
 * rectangles; grid cells, mirroring and the matrix are checked against worked numbers.
 */
#include "render/SpriteFrame.h"

#include <gtest/gtest.h>

#include <array>

TEST(SheetSize, MakeFrameTakesFractionsAndNegativePivotOrigin)
{
    const SheetSize sheet(256, 128);
    // Arguments run position, pivot, size. Position and size are divided by the sheet, 64 / 256 =
    // 0.25 and 32 / 256 = 0.125; the pivot is divided by the frame and negated, -16 / 32 = -0.5.
    const SpriteFrame f = sheet.makeFrame(64, 32, 16, 32, 32, 32);
    EXPECT_EQ(f, (SpriteFrame {32, 32, 0.25f, 0.25f, 0.125f, 0.25f, -0.5f, -1.0f}));

    // Pivot at the bottom centre.
    const SpriteFrame bottom = SheetSize(1024, 1024).makeFrame(0, 0, 16, 32, 32, 32);
    EXPECT_FLOAT_EQ(bottom.originX, -0.5f);
    EXPECT_FLOAT_EQ(bottom.originY, -1.0f);

    SpriteFrame out;
    sheet.makeFrame(&out, 64, 32, 16, 32, 32, 32);
    EXPECT_EQ(out, f);

    // A frame of no width or height keeps origin 0 on that axis, whatever its pivot.
    for (const auto& [w, h, pivotX, pivotY] : {std::array<float, 4> {0, 0, 0, 0}, {0, 8, 4, 4}, {8, 0, 4, 4}}) {
        const SpriteFrame empty = sheet.makeFrame(0, 0, pivotX, pivotY, w, h);
        // Dividing the pivot by a zero size would give infinity, or NaN for 0 / 0, so each axis
        // needs its own guard.
        EXPECT_EQ(empty.originX, w == 0 ? 0.0f : -0.5f) << w << "x" << h;
        EXPECT_EQ(empty.originY, h == 0 ? 0.0f : -0.5f) << w << "x" << h;
    }
}

TEST(SheetSize, ScaledFrameScalesOnlyTheDrawnSize)
{
    const SheetSize sheet(256, 256);
    const SpriteFrame plain = sheet.makeFrame(16, 8, 4, 2, 8, 4);
    const SpriteFrame scaled = sheet.makeScaledFrame(16, 8, 4, 2, 8, 4, 2.5f);
    EXPECT_FLOAT_EQ(scaled.width, 20);
    EXPECT_FLOAT_EQ(scaled.height, 10);
    EXPECT_EQ(scaled.u, plain.u);
    EXPECT_EQ(scaled.vSize, plain.vSize);
    // The origin is a fraction of the drawn size, so the pivot follows the scaling without being
    // changed.
    EXPECT_EQ(scaled.originX, plain.originX);
    EXPECT_EQ(scaled.originY, plain.originY);
}

TEST(SheetSize, UvRectMatchesFrameFields)
{
    const SheetSize sheet(512, 256);
    const UvRect r = sheet.makeUvRect(128, 64, 16, 32);
    const SpriteFrame f = sheet.makeFrame(128, 64, 0, 0, 16, 32);
    EXPECT_EQ(r, (UvRect {f.width, f.height, f.u, f.v, f.uSize, f.vSize}));
}

TEST(SpriteGrid, CellFrameCountsRowByRowWithoutClamping)
{
    const SpriteGrid grid(1024, 1024, 32);
    struct Case
    {
        int index;
        float u, v;
    };
    // There are 1024 / 32 = 32 columns: 33 is column 1 of row 1, and 31 is the last column, at 31
    // * 32 = 992.
    const Case cases[] = {
        {0, 0, 0}, {33, 32 / 1024.f, 32 / 1024.f}, {31, 992 / 1024.f, 0},
        {1024, 0, 1.0f}, // past the last cell: below the atlas, not clamped
        {-1, -32 / 1024.f, 0}, // truncating division: column -1 of row 0
    };
    for (const auto& c : cases) {
        const SpriteFrame f = grid.cellFrame(c.index);
        EXPECT_FLOAT_EQ(f.u, c.u) << c.index;
        EXPECT_FLOAT_EQ(f.v, c.v) << c.index;
        EXPECT_FLOAT_EQ(f.uSize, 32 / 1024.f);
        EXPECT_FLOAT_EQ(f.width, 32);
        EXPECT_EQ(f.originX, -0.0f);
    }
}

TEST(SpriteGrid, SecondArgumentIsTheWidth)
{
    // 1024 high, 512 wide: 16 columns of 32, so cell 16 starts row 1.
    const SpriteGrid grid(1024, 512, 32);
    const SpriteFrame f = grid.cellFrame(16);
    // With the two sizes swapped there would be 32 columns, putting cell 16 at u 0.5 of row 0.
    EXPECT_FLOAT_EQ(f.u, 0);
    EXPECT_FLOAT_EQ(f.v, 32 / 1024.f);
    EXPECT_FLOAT_EQ(f.uSize, 32 / 512.f);
}

TEST(SpriteGrid, DegenerateCellSizeDoesNotDivideByZero)
{
    EXPECT_FLOAT_EQ(SpriteGrid(64, 64, 0).cellFrame(5).u, 0);
    // 16 / 32 gives no columns, so one is used: cell 2 lies in row 2, and 2 * 32 / 16 = 4.
    EXPECT_FLOAT_EQ(SpriteGrid(16, 16, 32).cellFrame(2).v, 4.0f); // narrower than a cell: one column
}

TEST(SpriteFrame, FlipMirrorsAndTwiceRestores)
{
    SpriteFrame f {16, 16, 0.25f, 0.5f, 0.125f, 0.0625f, 0, 0};
    const SpriteFrame original = f;
    f.flipX();
    // Mirroring starts from the far edge, 0.25 + 0.125, and negates the size. These fractions are
    // exact in binary, so flipping back can be compared for equality.
    EXPECT_FLOAT_EQ(f.u, 0.375f);
    EXPECT_FLOAT_EQ(f.uSize, -0.125f);
    EXPECT_EQ(f.v, original.v);
    f.flipY();
    EXPECT_FLOAT_EQ(f.v, 0.5625f);
    EXPECT_FLOAT_EQ(f.vSize, -0.0625f);
    f.flipX();
    f.flipY();
    EXPECT_EQ(f, original);
}

TEST(Matrix3x3, RotatesScalesAndTranslates)
{
    Matrix3x3 m;
    // Scaling comes before the turn, and the move last: (1, 0) becomes (2, 0), then (0, 2), then
    // (10, 22). Turning first would stretch it by 3 instead, to (10, 23).
    m.set(10, 20, 3.14159265f / 2, 2, 3);
    float x = 0, y = 0;
    m.transform(1, 0, x, y); // x axis scaled by 2, turned to +y
    EXPECT_NEAR(x, 10, 1e-5);
    EXPECT_NEAR(y, 22, 1e-5);
    m.transform(0, 1, x, y); // y axis scaled by 3, turned to -x
    EXPECT_NEAR(x, 7, 1e-5);
    EXPECT_NEAR(y, 20, 1e-5);
}
