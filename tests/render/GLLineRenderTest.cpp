// Lines and filled polygons drawn for real into the G-buffer of a windowless OpenGL context.
#include "render/GLLineRender.h"

#include "platform/gl/GLFramebuffer.h"
#include "platform/gl/HeadlessGLDisplay.h"

#include <gtest/gtest.h>

namespace {

class GLLineDraw : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.createContext(true));
        ASSERT_TRUE(display.makeCurrent());
        ASSERT_TRUE(gbuffer.create(1280, 720, 3));
        lines.createResources(1280, 720);
    }

    void drawFrame(float viewX = 0, float viewY = 0)
    {
        lines.swapBuffers();
        lines.setView(viewX, viewY, 1280, 720);
        gbuffer.bindForDrawing();
        gbuffer.clear(0, 0, 0, 0);
        lines.draw(1);
        for (int t = 0; t < 3; ++t)
            targets[t] = gbuffer.readRgbaTopDown(t);
    }

    uint32_t argb(int target, int x, int y) const
    {
        const uint8_t* p = &targets[target][(size_t(y) * 1280 + x) * 4];
        return uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }

    HeadlessGLDisplay display;
    GLFramebuffer gbuffer;
    GLLineRender lines;
    std::vector<uint8_t> targets[3];
};

} // namespace

TEST_F(GLLineDraw, FilledRectangleWritesColourFlatNormalAndFullLuminance)
{
    lines.fillRect(100, 50, 40, 20, 0xFF20A060);
    drawFrame();
    EXPECT_EQ(lines.shapesLastFrame(), 1);
    for (const auto& [x, y] : {std::pair {101, 51}, {138, 68}, {120, 60}}) {
        // Full luminance: nothing reflected, the whole colour given off; coverage in every target.
        EXPECT_EQ(argb(0, x, y), 0xFF000000u) << x << "," << y;
        EXPECT_EQ(argb(1, x, y), 0xFF8080FFu) << x << "," << y;
        EXPECT_EQ(argb(2, x, y), 0xFF20A060u) << x << "," << y;
    }
    for (const auto& [x, y] : {std::pair {98, 60}, {142, 60}, {120, 48}, {120, 72}})
        EXPECT_EQ(argb(2, x, y), 0u) << x << "," << y;
}

TEST_F(GLLineDraw, OutlinesFollowTheirPointsAndLieOverPolygons)
{
    lines.drawRect(10, 20, 30, 40, 0xFFFF0000);
    const int p1[2] = {128 * 200, 128 * 300}, p2[2] = {128 * 260, 128 * 300};
    lines.drawLineFixed(p1, p2, 0xFF00FF00);
    // Submitted before the polygon, drawn after it: lines come last in a frame.
    lines.drawLine(400, 100, 500, 100, 0xFF0000FF);
    lines.fillRect(420, 90, 20, 20, 0xFFFFFFFF);
    lines.drawCircle(600, 300, 10, 0xFFFFFF00);
    drawFrame();
    EXPECT_EQ(lines.shapesLastFrame(), 5);
    EXPECT_EQ(argb(2, 25, 20), 0xFFFF0000u); // top edge
    EXPECT_EQ(argb(2, 10, 40), 0xFFFF0000u); // left edge
    EXPECT_EQ(argb(2, 40, 40), 0xFFFF0000u); // right edge
    EXPECT_EQ(argb(2, 25, 40), 0u); // inside the outline
    EXPECT_EQ(argb(2, 230, 300), 0xFF00FF00u);
    EXPECT_EQ(argb(2, 230, 301), 0u);
    EXPECT_EQ(argb(2, 430, 100), 0xFF0000FFu);
    EXPECT_EQ(argb(2, 430, 104), 0xFFFFFFFFu);
    EXPECT_EQ(argb(2, 610, 300), 0xFFFFFF00u); // the circle's rightmost point
    EXPECT_EQ(argb(2, 600, 300), 0u); // its centre
}

TEST_F(GLLineDraw, ViewPlacesTheWorldAndAnEmptyFrameDrawsNothing)
{
    lines.drawLine(1000, 500, 1100, 500, 0xFFFFFFFF);
    drawFrame(900, 400);
    EXPECT_EQ(argb(2, 150, 100), 0xFFFFFFFFu);
    drawFrame(900, 400);
    EXPECT_EQ(lines.shapesLastFrame(), 0);
    EXPECT_EQ(argb(2, 150, 100), 0u);

    // The fixed origin: (128 * 900, 128 * 400) is world pixel (900, 400) at the top-left.
    lines.drawLine(1000, 500, 1100, 500, 0xFFFFFFFF);
    lines.swapBuffers();
    lines.setViewOriginFixed(128 * 900, 128 * 400);
    gbuffer.bindForDrawing();
    gbuffer.clear(0, 0, 0, 0);
    lines.draw(1);
    targets[2] = gbuffer.readRgbaTopDown(2);
    EXPECT_EQ(argb(2, 150, 100), 0xFFFFFFFFu);
}
