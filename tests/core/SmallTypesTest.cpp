/*
 * Pins the small value types at their edges: name hashes, integer rectangles and points, and float
 * vectors. The integer cases share one rule, that 32-bit results wrap, and many of the odd
 * expected values follow from it. Rectangles are sorted when built but can become inverted
 * afterwards, so several checks read the edges directly.
 */
#include "core/IntRect.h"
#include "core/NameHash.h"
#include "core/Vec2f.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

TEST(NameHash, KnownValuesReadBytesAsSigned)
{
    struct Case
    {
        std::string name;
        uint32_t hash;
    };
    // The values fit hash * 65599 + signed byte. In the last row 0x61 * 65599 is 0x6117DF, and
    // adding -23 for 0xE9 gives 0x6117C8; an unsigned byte would give 0x6118C8.
    const Case cases[] = {
        {"", 0x00000000u},
        {"a", 0x00000061u},
        {"abc", 0x3025F862u},
        {"op01", 0x63CB5742u},
        {"\xE9", 0xFFFFFFE9u},
        {"a\xE9", 0x006117C8u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NameHash(c.name).value, c.hash) << c.name;
    static_assert(NameHash("op01").value == 0x63CB5742u);
}

TEST(IntRect, NormalisedOnConstruction)
{
    const IntRect r(5, 9, 1, 2);
    EXPECT_EQ(r, IntRect(1, 2, 5, 9));
    EXPECT_EQ(r.x0, 1);
    EXPECT_EQ(r.y1, 9);
    EXPECT_EQ(IntRect(IntPoint(3, 0), IntPoint(0, 3)), IntRect(0, 0, 3, 3));
}

TEST(IntRect, SharedEdgeDoesNotOverlapButIsContainedByBoth)
{
    const IntRect left(0, 0, 10, 10);
    const IntRect right(10, 0, 20, 10);
    EXPECT_FALSE(left.overlaps(right));
    EXPECT_FALSE(right.overlaps(left));
    EXPECT_TRUE(left.contains({10, 5}));
    EXPECT_TRUE(right.contains({10, 5}));
    EXPECT_TRUE(left.overlaps(IntRect(9, 9, 11, 11)));
}

TEST(IntRect, ClipIncludeAndMoves)
{
    IntRect r(0, 0, 10, 10);
    // Clipping keeps the larger low edge and the smaller high edge: x0 = max(0, 20), x1 = min(10,
    // 30).
    r.clipTo(IntRect(20, 20, 30, 30));
    EXPECT_EQ(r.x0, 20); // disjoint clip stays inverted
    EXPECT_EQ(r.x1, 10);
    EXPECT_FALSE(r.hasArea());

    IntRect g(0, 0, 4, 4);
    g.include(7, -2);
    EXPECT_EQ(g, IntRect(0, -2, 7, 4));

    IntRect m(2, 3, 6, 8);
    m.moveLeftTo(10);
    EXPECT_EQ(m, IntRect(10, 3, 14, 8));
    m.moveBottomTo(0);
    EXPECT_EQ(m, IntRect(10, -5, 14, 0));
    // Only sizes count, not positions: these two 2 by 2 rectangles lie apart.
    EXPECT_TRUE(rectFitsIn(IntRect(0, 0, 2, 2), IntRect(5, 5, 7, 7)));
    EXPECT_FALSE(rectFitsIn(IntRect(0, 0, 3, 2), IntRect(5, 5, 7, 7)));
}

TEST(IntPoint, IntegerSqrtTable)
{
    // 46340 squared is 2147395600 and 46341 squared no longer fits in int32_t, so 46340 is the
    // largest root. A negative input gives -1.
    const std::pair<int32_t, int32_t> cases[]
        = {{0, 0}, {1, 1}, {3, 1}, {4, 2}, {15, 3}, {16, 4}, {2147395600, 46340}, {2147483647, 46340}, {-5, -1}};
    for (auto [n, root] : cases)
        EXPECT_EQ(integerSqrt(n), root) << n;
}

TEST(IntPoint, ScaledTo128AndProducts)
{
    // 3 * 128 / 5 is 76.8 and 4 * 128 / 5 is 102.4; the fractions are dropped.
    EXPECT_EQ(IntPoint(3, 4).scaledTo128(), IntPoint(76, 102));
    EXPECT_EQ(IntPoint(0, 0).scaledTo128(), IntPoint(0, 0));
    EXPECT_EQ(IntPoint(3, 4).length(), 5);
    EXPECT_EQ(IntPoint(1, 2).cross({3, 4}), -2);
    EXPECT_EQ(IntPoint(1, 2).dot({3, 4}), 11);
    // 32-bit products wrap (built with the overflow sanitizer, so this also proves no UB).
    EXPECT_EQ(IntPoint(65536, 0).lengthSquared(), 0);
    // 46341 squared wraps to -2147479015, and the root of a negative number is -1.
    EXPECT_EQ(IntPoint(46341, 0).length(), -1);
    EXPECT_EQ(IntPoint(0x01000000, 1).cross({0, 0x100}), 0);
    EXPECT_EQ(IntPoint(46341, 0).scaledTo128(), IntPoint(-5931648, 0)); // divided by the length -1
    EXPECT_EQ(IntPoint(INT32_MAX, 0) + IntPoint(1, 0), IntPoint(INT32_MIN, 0));
}

// The compound forms and the rectangle's sizes and moves wrap like + and - (the overflow sanitizer
// ends the test on a signed overflow).
TEST(IntPoint, CompoundArithmeticAndRectMovesWrap)
{
    IntPoint p(INT32_MAX, INT32_MIN);
    p += IntPoint(1, -1);
    EXPECT_EQ(p, IntPoint(INT32_MIN, INT32_MAX));
    p -= IntPoint(1, -1);
    EXPECT_EQ(p, IntPoint(INT32_MAX, INT32_MIN));

    IntRect r(INT32_MAX - 1, INT32_MIN, INT32_MAX, INT32_MIN + 2);
    r.translateX(2);
    EXPECT_EQ(std::pair(r.x0, r.x1), std::pair(INT32_MIN, INT32_MIN + 1));
    r.translateY(-1);
    // Compared as plain pairs because building an IntRect from these inverted edges would sort
    // them.
    EXPECT_EQ(std::pair(r.y0, r.y1), std::pair(INT32_MAX, INT32_MIN + 1));
    IntRect wide(INT32_MIN, 0, INT32_MAX, 1);
    EXPECT_EQ(wide.width(), -1);
    wide.moveLeftTo(1);
    EXPECT_EQ(std::pair(wide.x0, wide.x1), std::pair(1, 0));
    wide.moveRightTo(INT32_MIN);
    EXPECT_EQ(std::pair(wide.x0, wide.x1), std::pair(INT32_MIN + 1, INT32_MIN));
    IntRect tall(0, -2, 0, INT32_MAX);
    EXPECT_EQ(tall.height(), INT32_MIN + 1);
    tall.moveTopTo(INT32_MIN);
    EXPECT_EQ(std::pair(tall.y0, tall.y1), std::pair(INT32_MIN, 1));
    // y0 is 5 - (INT32_MIN + 1), which wraps to INT32_MIN + 4, so the height survives the move.
    tall.moveBottomTo(5);
    EXPECT_EQ(std::pair(tall.y0, tall.y1), std::pair(INT32_MIN + 4, 5));
    EXPECT_EQ(tall.height(), INT32_MIN + 1);
}

TEST(Vec2f, FixedConversionAndNormalise)
{
    // The divisor is 128: 4096 / 128 = 32 and -64 / 128 = -0.5.
    EXPECT_EQ(Vec2f::fromFixed(4096, -64), Vec2f(32.0f, -0.5f));
    EXPECT_EQ(Vec2f(0, 0).normalised(), Vec2f(0, 0));
    const Vec2f n = Vec2f(3, 4).normalised();
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_FLOAT_EQ(n.y, 0.8f);
    EXPECT_NEAR(approxInverseSqrt(4.0f), 0.5f, 0.002f);
}
