// A stage's backdrop drawn for real: the demo data folder's background sets, "bgs", "tiles" and
// "objects" textures on a headless OpenGL renderer, the lighting, background and water passes of a
// small world, and a few pixels of the composed image checked against hand-computed colours.
#include "core/SaveGame.h"
#include "effects/BackgroundDefs.h"
#include "platform/gl/HeadlessGLDisplay.h"
#include "render/GLRenderer.h"
#include "render/SpriteRegistry.h"
#include "support/GBufferPainter.h"
#include "support/StageEdit.h"
#include "world/BaseWorld.h"

#include <gtest/gtest.h>

#include <optional>

#include <cstdlib>

namespace {

class StageBackdropFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* fromEnv = std::getenv("KESTRUNE_DATA_DIR");
        ASSERT_NE(fromEnv, nullptr);
        const std::string data = fromEnv;
        auto headless = std::make_unique<HeadlessGLDisplay>(1280, 720, 1920, 1080);
        GLRenderer::Options options;
        options.imageFolder = data + "/images/";
        options.watchImages = false;
        renderer = std::make_unique<GLRenderer>(std::move(headless), std::move(options));
        installed.emplace(*renderer);
        TextureManager* textures = renderer->getTextureManager();
        textures->registerTexture("bgs.png", "defnormal.png", "fulllum.png");
        textures->registerTexture("tiles.png", "tilesnormal.png", "tileslum.png");
        textures->registerTexture("objects.png", "objectsnormal.png", "objectslum.png");
        ASSERT_TRUE(getSpriteRegistry().getOrCreateSheet("bgs").loadTpk(data + "/images/bgs.tpk"));
        loadBackgroundDefsFrom(data + "/objdefs/bgs");
        renderer->getCamera()->setZoom(BasicCamera::kZoomIn, 2);

        editStage(world, [](StageSettings& settings) {
            settings.background = 0;
            settings.ambient.fill(255);
            settings.lightMultiplier = 32768;
            settings.waterRow = 6; // surface at 6 x 32 + 13 = 205
            settings.waterOffset = 13;
            settings.waveStyle = 0;
            settings.waterKind = 2;
        });
    }
    void TearDown() override
    {
        installed.reset();
        renderer.reset();
        loadBackgroundDefsFrom("/nonexistent-bgs");
    }

    // The passes of one frame with the camera centre at (320, 180): the view is world (0, 0) to
    // (640, 360), each world pixel two screen pixels.
    void frame() { frame(world); }
    void frame(BaseWorld& stage)
    {
        BasicCamera* camera = renderer->getCamera();
        camera->setCentre(320, 180);
        camera->apply();
        stage.applyLighting(320, 180);
        stage.drawBackground(320, 180);
        stage.drawWaterBack(3, 0.0f, -2, -2, 22);
        stage.drawWaterFront(3, 0.0f, -2, -2, 22);
        renderer->renderFrame();
        composed = renderer->frameRunner().readImageTopDown();
    }
    Rgba at(int worldX, int worldY) const { return pixelAt(composed, 1280, worldX * 2, worldY * 2); }
    static void expectNear(Rgba got, double r, double g, double b, const char* what)
    {
        EXPECT_NEAR(got.r, r, 2.0) << what;
        EXPECT_NEAR(got.g, g, 2.0) << what;
        EXPECT_NEAR(got.b, b, 2.0) << what;
    }

    std::unique_ptr<GLRenderer> renderer;

    std::optional<Current<GameRenderer>::Scope> installed;
    BaseWorld world;
    std::vector<uint8_t> composed;
};

TEST_F(StageBackdropFrame, SkyHillsAndWaterUnderTheStageLight)
{
    frame();
    // "Forest": the far layer's base lies at 360 - 260 = 100, the sky fills everything above it.
    expectNear(at(320, 50), 140, 200, 240, "sky");
    // The near layer (base 160, 192 high) ends at 352; its ground colour fills the rest. The
    // deep water body (from 205 + 124) lies over it: colour (30, 70, 140) at alpha
    // 210 / 255 x 216 / 255 over (44, 80, 48).
    const double a = 210.0 / 255.0 * 216.0 / 255.0;
    expectNear(at(100, 356), 30 * a + 44 * (1 - a), 70 * a + 80 * (1 - a), 140 * a + 48 * (1 - a), "deep water");
    // The view's left edge above the water's surface strip is not water.
    const Rgba above = at(2, 60);
    EXPECT_GT(above.b, above.r);

    // A light zone 20 pixels from the camera (cell (10, 5) is at (320, 160)) with radius 320 gives
    // 15/16 of its colour (255, 128, 0) and 1/16 of the white ambient.
    world.addLightZone(10, 5, 255, 128, 0, 320);
    frame();
    const double h = 1.0 - 20.0 / 320.0;
    expectNear(at(320, 50), 140, 200 * (h * 128 / 255 + (1 - h)), 240 * (1 - h), "sky under the zone");
}

TEST_F(StageBackdropFrame, NightForestDimsTheAmbient)
{
    // The time of day is the story's, taken when a world is made.
    saveGame().setFlag("timeofday", 1);
    BaseWorld night;
    night.setStageSettings(world.stageSettings());
    frame(night);
    // "NightForest" fills its sky with (16, 22, 48); the night ambient is (0.5, 0.5, 0.578).
    expectNear(at(100, 20), 16 * 0.5, 22 * 0.5, 48 * (0.5 + 0.078431375), "night sky");
}

} // namespace
