/*
 * Drives the queue without drawing and reads back what it recorded. Shapes become polylines or
 * polygons in the submitted lists; swapBuffers() makes those the lists to draw and leaves
 * submission empty for the next frame. The last test checks separately how a vertex packs its
 * colour.
 */
#include "render/LineRenderQueue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The empty overrides draw nothing, so the tests see just what the base class records.
struct Queue : LineRenderQueue
{
    void setView(float, float, float, float) override { }
    void setViewOriginFixed(int, int) override { }
    void draw(int) override { }
};

} // namespace

TEST(LineRenderQueue, RectLineAndFixedLineArePolylines)
{
    Queue q;
    q.drawRect(10, 20, 30, 40, 0xFF112233);
    // Fixed coordinates count 128 to a unit: 128 and 256 become 1 and 2, and -64 becomes -0.5.
    const int p1[2] = {128, 256}, p2[2] = {0, -64};
    q.drawLineFixed(p1, p2, 7);
    q.drawLine(1, 2, 3, 4, 8);
    const auto& lines = q.submittedPolylines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].colour, 0xFF112233u);
    EXPECT_EQ(
        lines[0].points, (std::vector<LinePoint> {{10, 20, 0}, {40, 20, 0}, {40, 60, 0}, {10, 60, 0}, {10, 20, 0}}));
    EXPECT_EQ(lines[1].points, (std::vector<LinePoint> {{1, 2, 0}, {0, -0.5f, 0}}));
    EXPECT_EQ(lines[2].points, (std::vector<LinePoint> {{1, 2, 0}, {3, 4, 0}}));
}

TEST(LineRenderQueue, CircleSegmentsFollowTheRadius)
{
    struct Case
    {
        float radius;
        size_t points;
    };
    // The segment count is pi times the radius, cut to a whole number: 31.4 gives 31. The points
    // are one more, as the last closes the loop.
    const Case cases[] = {
        {10, 32}, // 31 segments
        {1, 4}, // a triangle
        {0.3f, 1}, // below 1/pi: one point that draws nothing
        {-5, 1}, {std::numeric_limits<float>::quiet_NaN(), 1},
        {1e30f, size_t(kMaxCircleSegments) + 1}, // capped instead of sizing an allocation
    };
    for (const auto& c : cases) {
        Queue q;
        q.drawCircle(100, 50, c.radius, 1);
        ASSERT_EQ(q.submittedPolylines().size(), 1u);
        const auto& pts = q.submittedPolylines()[0].points;
        EXPECT_EQ(pts.size(), c.points) << c.radius;
        if (c.points > 1) {
            EXPECT_FLOAT_EQ(pts.front().x, 100 + c.radius);
            // The tolerance grows with the radius because float rounding does; a fixed one could
            // not serve both 1 and 1e30.
            EXPECT_NEAR(pts.back().x, pts.front().x, std::abs(c.radius) * 1e-5);
            EXPECT_NEAR(pts.back().y, 50, std::abs(c.radius) * 1e-5);
        }
    }
    Queue q;
    q.drawCircle(0, 0, 10, 1);
    const auto& pts = q.submittedPolylines()[0].points;
    for (const auto& p : pts)
        EXPECT_NEAR(std::hypot(p.x, p.y), 10, 1e-4);
    // One of 31 steps round from (10, 0), towards +y: about 2.01.
    EXPECT_NEAR(pts[1].y, 10 * std::sin(2 * 3.14159265 / 31), 1e-4);
}

TEST(LineRenderQueue, FillRectIsAFourVertexPolygonWithTheSameColour)
{
    Queue q;
    for (uint32_t colour : {0x80FF4020u, 0xFFFFFFFFu, 0x00000000u, 0x01020304u}) {
        q.fillRect(1, 2, 3, 4, colour);
        const auto& v = q.submittedPolygons().back().vertices;
        ASSERT_EQ(v.size(), 4u);
        EXPECT_EQ(v[2].x, 4);
        EXPECT_EQ(v[2].y, 6);
        for (const auto& vertex : v)
            EXPECT_EQ(vertex.colour, colour);
    }
    // An empty polygon is still appended; otherwise back() would be the last rectangle with its
    // four vertices.
    q.addPolygon(nullptr, 0, 1);
    EXPECT_TRUE(q.submittedPolygons().back().vertices.empty());
}

TEST(LineRenderQueue, EachFrameDrawsOnlyWhatWasSubmittedSinceThePrevious)
{
    Queue q;
    q.drawLine(0, 0, 1, 1, 1);
    q.fillRect(0, 0, 1, 1, 1);
    q.swapBuffers();
    EXPECT_EQ(q.polylinesToDraw().size(), 1u);
    EXPECT_EQ(q.polygonsToDraw().size(), 1u);
    EXPECT_TRUE(q.submittedPolylines().empty());
    q.swapBuffers(); // a tick without line calls draws nothing
    EXPECT_TRUE(q.polylinesToDraw().empty());
    EXPECT_TRUE(q.polygonsToDraw().empty());
    // When clear() runs, one line waits to be drawn and another is newly submitted, so both lists
    // must be emptied.
    q.drawLine(0, 0, 1, 1, 1);
    q.swapBuffers();
    q.drawLine(0, 0, 1, 1, 1);
    q.clear();
    EXPECT_TRUE(q.polylinesToDraw().empty());
    EXPECT_TRUE(q.submittedPolylines().empty());
}

TEST(PolyVertex, SetPacksChannelsWithRoundingAndClamping)
{
    PolyVertex v;
    // Out-of-range channels clamp to 255 and 0, and 0.5 * 255 = 127.5 rounds up to 0x80. Alpha
    // goes in the top byte.
    v.set(1, 2, 0, 2.0f, -1.0f, 0.5f, 1.0f);
    EXPECT_EQ(v.colour, 0xFFFF0080u);
    // 25.5, 51 and 76.5 round to 0x1A, 0x33 and 0x4D; truncation would give 0x19 and 0x4C.
    v.set(0, 0, 0, 0.1f, 0.2f, 0.3f, 0.0f);
    EXPECT_EQ(v.colour, 0x001A334Du);
}
