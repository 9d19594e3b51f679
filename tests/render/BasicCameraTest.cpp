/*
 * Checks the camera's arithmetic between world and screen, and the fixed-point conversions next to
 * it. Zoom and centre are set first, and every query derives its result from them and the screen
 * size of the currently installed renderer. Apply hands the resulting view to that renderer, where
 * the tests read it back.
 */
#include "render/BasicCamera.h"
#include "render/FixedPos.h"
#include "render/NullGameRenderer.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// The camera reads the screen size from the current renderer and hands its view to it.
class BasicCameraTest : public ::testing::Test
{
protected:
    NullGameRenderer renderer;
    // Held in an optional so that one test can uninstall the renderer early. Declared after the
    // renderer, so it is destroyed first and never leaves a dead renderer installed.
    std::optional<Current<GameRenderer>::Scope> installed {std::in_place, renderer};
    BasicCamera camera;
};

struct ViewCase
{
    int mode, factor, cx, cy;
    float x, y, w, h;
    int topX, topY, bottomX, bottomY;
};

TEST_F(BasicCameraTest, AppliedViewAndCorners)
{
    // The screen is 1280 by 720. Mode 1 divides that by the factor and mode 2 multiplies it, while
    // the other modes ignore the factor. The corner is the centre minus half the view: at mode 1,
    // factor 2 and centre 321 the width is 640 and the left edge 321 - 320 = 1.
    const ViewCase cases[] = {
        {1, 2, 320, 180, 0, 0, 640, 360, 0, 0, 640, 360}, {1, 2, 321, 181, 1, 1, 640, 360, 1, 1, 641, 361},
        {0, 1, 0, 0, -640, -360, 1280, 720, -640, -360, 640, 360},
        {0, 5, 10, 20, -630, -340, 1280, 720, -630, -340, 650, 380},
        {2, 2, 0, 0, -1280, -720, 2560, 1440, -1280, -720, 1280, 720},
        {7, 3, 0, 0, -640, -360, 1280, 720, -640, -360, 640, 360}, // unknown mode: no zoom
        {1, 0, 0, 0, -640, -360, 1280, 720, -640, -360, 640, 360}, // factor 0 behaves as 1
        {1, 3, 0, 0, -213, -120, 426, 240, -213, -120, 213, 120}, // 1280/3 truncates to 426
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(
            testing::Message() << "mode " << c.mode << " factor " << c.factor << " centre " << c.cx << "," << c.cy);
        camera.setZoom(c.mode, c.factor);
        camera.setCentre(c.cx, c.cy);
        camera.apply();
        EXPECT_EQ(renderer.viewX(), c.x);
        EXPECT_EQ(renderer.viewY(), c.y);
        EXPECT_EQ(renderer.viewWidth(), c.w);
        EXPECT_EQ(renderer.viewHeight(), c.h);
        int x = 0, y = 0;
        camera.getTopLeft(x, y);
        EXPECT_EQ(x, c.topX);
        EXPECT_EQ(y, c.topY);
        camera.getBottomRight(x, y);
        EXPECT_EQ(x, c.bottomX);
        EXPECT_EQ(y, c.bottomY);
    }
}

struct PointCase
{
    int mode, factor, cx, cy;
    float sx, sy;
    int wx, wy;
};

TEST_F(BasicCameraTest, ScreenToWorldTruncatesTowardZero)
{
    // The distance from the screen's middle, 640 by 360, is scaled and added to the centre. At
    // mode 2, factor 3 and centre 5, screen x 630 gives -10 * 3 + 5 = -25.
    const PointCase cases[] = {
        {1, 2, 0, 0, 641, 360, 0, 0}, // 0.5 truncates to 0
        {1, 2, 0, 0, 0, 0, -320, -180},
        {1, 2, 0, 0, 639, 359, 0, 0}, // -0.5 truncates to 0, not -1
        {1, 2, 0, 0, 637, 357, -1, -1}, // -1.5 truncates to -1
        {0, 1, 100, 50, 640, 360, 100, 50}, // one to one around the centre
        {0, 1, 100, 50, 641.9f, 361.9f, 101, 51},
        {2, 2, 0, 0, 650, 370, 20, 20}, // offsets from the centre doubled
        {2, 3, 5, 5, 630, 350, -25, -25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "screen " << c.sx << "," << c.sy);
        camera.setZoom(c.mode, c.factor);
        camera.setCentre(c.cx, c.cy);
        // Starts at 99, a value no case expects, so an output left unwritten fails.
        int x = 99, y = 99;
        camera.screenToWorld(c.sx, c.sy, x, y);
        EXPECT_EQ(x, c.wx);
        EXPECT_EQ(y, c.wy);
    }
}

TEST_F(BasicCameraTest, ViewSizeAndCentreToCorner)
{
    EXPECT_EQ(camera.zoomMode(), 0);
    EXPECT_EQ(camera.zoomFactor(), 1);
    camera.setZoom(1, 2);
    int w = 0, h = 0;
    camera.getViewSize(w, h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 360);
    float x = 10.5f, y = 0.0f;
    // Changes both values in place by half the view, 320 and 180, and keeps the fraction.
    camera.centreToCorner(x, y);
    EXPECT_EQ(x, -309.5f);
    EXPECT_EQ(y, -180.0f);
}

TEST_F(BasicCameraTest, WithoutRendererUsesVirtualScreen)
{
    // The expected corner, 320 + 640 / 2 = 640, is the same as with a renderer, so the fallback
    // size is 1280 by 720 too.
    installed.reset();
    camera.setZoom(1, 2);
    camera.setCentre(320, 180);
    int x = 0, y = 0;
    camera.getBottomRight(x, y);
    EXPECT_EQ(x, 640);
    EXPECT_EQ(y, 360);
    camera.apply(); // no renderer: nothing to tell, no crash
}

TEST(FixedPosTest, UnitsAndFloorShift)
{
    struct
    {
        FixedPos v;
        int32_t pixels;
    } const cases[] = {{0, 0}, {127, 0}, {128, 1}, {4096, 32}, {-1, -1}, {-128, -1}, {-129, -2}};
    for (const auto& c : cases)
        EXPECT_EQ(fixedToPixels(c.v), c.pixels) << c.v;
    EXPECT_EQ(kFixedTile, 4096);
    EXPECT_EQ(pixelsToFixed(-3), -384);
    EXPECT_EQ(fixedToFloat(-64), -0.5f);
}

} // namespace
