// The HUD pass of a typical stage, as the play world and its objects submit it each frame: a
// six-digit rolling counter, a hint box with a text and one prompt, a dialogue box with its text,
// name and continue prompt, and two button prompts; against its yardstick timed in the same
// iterations, the same number of plain sprite submissions (one frame each, no frame building).
// Both go to the game's sprite render on a headless GL context, whose lists are emptied untimed
// between iterations. "ratio" is our time over the yardstick's.
#include "RatioTimer.h"
#include "core/NameHash.h"
#include "input/ControlButton.h"
#include "platform/gl/HeadlessGLDisplay.h"
#include "render/FreetypeRenderer.h"
#include "render/GLSpriteRender.h"
#include "render/GLTextureManager.h"
#include "render/NullGameRenderer.h"
#include "render/TextTable.h"
#include "ui/HudDrawing.h"
#include "world/DigitCounter.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

// Counts the sprites the pass submits, to give the yardstick as many.
class CountingRender : public GLSpriteRender
{
public:
    using GLSpriteRender::GLSpriteRender;
    void addComplex(float x, float y, float r, uint32_t t, const SpriteFrame* f, uint32_t c) override
    {
        ++count;
        GLSpriteRender::addComplex(x, y, r, t, f, c);
    }
    void addComplexOvr(
        float x, float y, float r, uint32_t t, const SpriteFrame* f, float a, float b, uint32_t c) override
    {
        ++count;
        GLSpriteRender::addComplexOvr(x, y, r, t, f, a, b, c);
    }
    void addTileIndexed(float x, float y, int i, uint32_t t, uint32_t c) override
    {
        ++count;
        GLSpriteRender::addTileIndexed(x, y, i, t, c);
    }
    void addText(float x, float y, uint32_t t, const UvRect* g, uint32_t c) override
    {
        ++count;
        GLSpriteRender::addText(x, y, t, g, c);
    }
    int count = 0;
};

class BenchRenderer : public NullGameRenderer
{
public:
    BenchRenderer(CountingRender& sprites, BasicCamera& camera, GLTextureManager& textures)
        : sprites(sprites)
        , camera(camera)
        , textures(textures)
    {
    }
    SpriteRender* getSpriteRender() override { return &sprites; }
    BasicCamera* getCamera() override { return &camera; }
    TextureManager* getTextureManager() override { return &textures; }

private:
    CountingRender& sprites;
    BasicCamera& camera;
    GLTextureManager& textures;
};

void BM_HudPass(benchmark::State& state)
{
    HeadlessGLDisplay display;
    if (!display.createContext(true) || !display.makeCurrent()) {
        state.SkipWithError("no OpenGL 3.3 context");
        return;
    }
    std::filesystem::current_path(KESTRUNE_BENCH_DATA_DIR);
    GLTextureManager textures("images/", false);
    textures.createTexture("dynafont", 1024, 1024, true);
    textures.registerTexture("objects.png", "objectsnormal.png", "objectslum.png");
    textures.update();
    BasicCamera camera;
    camera.setZoom(BasicCamera::kZoomIn, 2);
    camera.setCentre(320, 180);
    CountingRender sprites(&camera, &textures);
    sprites.createResources(1280, 720);
    BenchRenderer renderer(sprites, camera, textures);
    const Current<GameRenderer>::Scope installed(renderer);
    fontRenderer().setFont(1);
    (void)textTable().load(1);

    DigitCounter counter(600, 6);
    counter.setValue(123456);
    const uint32_t speech = NameHash("hud test speech").value;
    const uint32_t speaker = NameHash("hud test speaker").value;
    const auto hudPass = [&] {
        counter.draw();
        drawHintBox(320, 286, BTN_FCDOWN, kHudNoButton, 380, 0, "hint dig", 255, 0);
        drawDialogueBox(1, 320, 300, speech, speaker, 0xFF000000u, kBubbleColour, -1, true);
        drawButtonPrompt(BTN_FCLEFT, 40, 320, 0xFF000000u, 0xFFFFFFFFu, 4, 0);
        drawButtonPrompt(BTN_RSUP, 80, 320, 0xFF000000u, 0xFFFFFFFFu, 4, 0);
    };
    // The pass once to learn its size (and cache its glyphs).
    sprites.count = 0;
    hudPass();
    const int submitted = sprites.count;
    const uint32_t objects = NameHash("objects").value;
    const SpriteFrame frame = SheetSize(1024, 1024).makeFrame(960, 352, 0, 0, 8, 8);
    const auto plain = [&] {
        for (int i = 0; i < submitted; ++i)
            sprites.addComplex(float(i % 640), float(i % 360), 0.0f, objects, &frame, 0xFFFFFFFFu);
    };
    RatioTimer timer {"hud", "plain_sprites", 1e6, "us"};
    timer.run(state, hudPass, plain, [&] {
        sprites.swapBuffers();
        sprites.swapBuffers();
        counter.setValue(counter.value() + 1);
    });
    state.counters["sprites"] = submitted;
}

BENCHMARK(BM_HudPass)->UseManualTime();

} // namespace
