// A still pool's surface drawn for real: an OpenGL context without a window, the demo tile sheet,
// and the surface strip read back against the sheet's wave frames with their overlay cells laid
// over them, at the frames and columns worked out by hand.
#include "core/NameHash.h"
#include "objects/kinds/StaticWater.h"
#include "support/SpriteDrawScene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class StaticWaterDraw : public ::testing::Test, protected SpriteDrawScene
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(start());
        textures.registerTexture("tiles.png", "tilesnormal.png", "tileslum.png");
        textures.update();
        sheet = loadImage(images + "tiles.png");
    }

    RgbaImage sheet;
    SceneSpriteRenderer sceneRenderer {&render};
    Current<GameRenderer>::Scope installed {sceneRenderer};
};

TEST_F(StaticWaterDraw, TheSurfaceShowsEachColumnsWaveFrameUnderItsOverlay)
{
    StaticWater pool(3, 4);
    pool.areaWidth = 3;
    pool.areaHeight = 2;
    pool.turbulence = 2;
    pool.tickCount = 16 + 5; // phase 5
    pool.drawFront(0.0f, 0); // the next wave step fully transparent
    drawFrame();

    // T = 3. Wave offsets k: column 3: (3 - 1 + 3) * 3 = 15; column 4: (4 - 1 + 3) * 3 = 18;
    // column 5: (5 - 1 + 3) * 3 - 5 = 16. Frames (k + 5) % 16: 4, 7, 5. Overlay columns
    // (5 + m) % 16: 8, 9, 10. The strip's top is 3 * 32 + 28 = 124; its first eight rows lie above
    // the body (which starts at 4 * 32 + 4). The left end is 29 wide from x = 99, the middle 32
    // from 128, the right end 29 from 160.
    const struct
    {
        int x0, width, frame, overlay;
    } columns[] = {{99, 29, 4, 8}, {128, 32, 7, 9}, {160, 29, 5, 10}};
    int checked = 0;
    int visible = 0;
    for (const auto& c : columns)
        for (int dy = 0; dy < 8; ++dy)
            for (int dx = 0; dx < c.width; ++dx) {
                const Pixel wave = texel(sheet, c.frame * 32 + dx, 690 + dy);
                const Pixel over = texel(sheet, c.overlay * 32 + dx, 723 + dy);
                // The overlay is laid over the frame by its alpha; the coverage is the frame's.
                const auto mixed = [&](int a, int b) { return a + (b - a) * over.a / 255.0; };
                const double coverage = wave.a / 255.0;
                const int x = c.x0 + dx;
                const int y = 124 + dy;
                const Pixel reflected = at(0, x, y), emitted = at(2, x, y);
                const double r = reflected.r + emitted.r, g = reflected.g + emitted.g, b = reflected.b + emitted.b;
                ASSERT_NEAR(r, mixed(wave.r, over.r) * coverage, 2) << x << "," << y;
                ASSERT_NEAR(g, mixed(wave.g, over.g) * coverage, 2) << x << "," << y;
                ASSERT_NEAR(b, mixed(wave.b, over.b) * coverage, 2) << x << "," << y;
                ASSERT_NEAR(reflected.a, wave.a, 1) << x << "," << y;
                ++checked;
                visible += wave.a > 0 ? 1 : 0;
            }
    EXPECT_EQ(checked, (29 + 32 + 29) * 8);
    EXPECT_GT(visible, checked / 4) << "the strip shows water, not an empty sheet";
    // Nothing left of the left end's inset or above the strip.
    for (int y = 124; y < 132; ++y)
        for (int x = 96; x < 99; ++x)
            EXPECT_EQ(at(0, x, y).a, 0) << x << "," << y;
    for (int x = 96; x < 192; ++x)
        EXPECT_EQ(at(0, x, 123).a, 0) << x;
}

} // namespace
