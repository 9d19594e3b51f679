// The renderer's fixed cost per frame: an empty GLRenderer frame drawn in full (present, texture
// update, G-buffer clear, ambient pass into the composed image, letterboxed stretch onto the back
// buffer) against the equal-work frame, the same passes written plainly with the game's own two
// programs (clear a three-target G-buffer, clear the composed image and add the ambient pass into
// it, the letterboxed stretch onto the back buffer), timed in the same loop on the same headless
// context. The renderer draws with no saving (FrameSavings::none()): with its savings an unchanged
// frame draws next to nothing and would be timed against work it skips. The aim: at most
// kEqualWorkAim times the equal-work frame ("ratio_equal", "within_aim" 1 when met). Beside them,
// for information, the bare frame, the least a frame of the same size can do here (clear one
// 1280x720 target and blit it onto the back buffer, then present): "ratio" is ours over it. All
// wait for the GPU (glFinish) so the times are whole frames, and are timed as the whole process's
// CPU time (the driver draws on threads of its own), so the figures hold on a busy machine.
#include "AimReport.h"

#include "platform/gl/EmbeddedShaders.h"
#include "platform/gl/GLBuffer.h"
#include "platform/gl/GLFramebuffer.h"
#include "platform/gl/GLHeaders.h"
#include "platform/gl/GLProgram.h"
#include "platform/gl/GLTexture.h"
#include "platform/gl/HeadlessGLDisplay.h"
#include "render/GLRenderer.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <functional>
#include <memory>
#include <string>

namespace {

constexpr int kBackWidth = 1920;
constexpr int kBackHeight = 1080;
// The renderer's frame may cost this much more than the same passes drawn plainly: the state it
// sets and checks around them.
constexpr double kEqualWorkAim = 1.25;

struct BareFrame
{
    HeadlessGLDisplay* display = nullptr;
    GLFramebuffer image;

    void run()
    {
        display->present();
        image.bindForDrawing();
        image.clear(0, 0, 0, 0);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, image.id());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, display->backBuffer());
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glBlitFramebuffer(
            0, 0, image.width(), image.height(), 0, 0, kBackWidth, kBackHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glFinish();
    }
};

// The same passes as the renderer's empty frame, each a minimal program and one draw.
struct EqualWorkFrame
{
    HeadlessGLDisplay* display = nullptr;
    GLFramebuffer gbuffer;
    GLFramebuffer composed;
    GLProgram ambient;
    GLProgram stretch;
    GLVertexArray noAttributes;

    // The game's own two programs, so the GPU does the same per-pixel work; everything around
    // them is the plainest GL.
    bool init()
    {
        const auto ambientSource = findEmbeddedShader("deferred"); // its ambient pass by default
        const auto stretchSource = findEmbeddedShader("frame_stretch");
        return ambientSource && stretchSource
            && gbuffer.create(GameRenderer::kScreenWidth, GameRenderer::kScreenHeight, 3)
            && composed.create(GameRenderer::kScreenWidth, GameRenderer::kScreenHeight, 1)
            && ambient.build("equal-work ambient", std::string(*ambientSource))
            && stretch.build("equal-work stretch", std::string(*stretchSource)) && noAttributes.create();
    }

    void run()
    {
        display->present();
        gbuffer.bindForDrawing();
        gbuffer.clear(0, 0, 0, 0);
        composed.bindForDrawing();
        composed.clear(0, 0, 0, 0);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE); // lighting passes add up in the composed image
        ambient.use();
        ambient.setTexture("gColorTexture", 0, gbuffer.target(0).id());
        ambient.setTexture("gGBufferTexture", 1, gbuffer.target(1).id());
        ambient.setTexture("gGBuffer2Texture", 2, gbuffer.target(2).id());
        ambient.set("gLightColor", 0.5f, 0.5f, 0.5f);
        noAttributes.bind();
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDisable(GL_BLEND);
        glBindFramebuffer(GL_FRAMEBUFFER, display->backBuffer());
        glViewport(0, 0, kBackWidth, kBackHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // The 16:9 image fills a 16:9 back buffer; the viewport is the letterbox all the same.
        const int width = kBackHeight * GameRenderer::kScreenWidth / GameRenderer::kScreenHeight;
        glViewport((kBackWidth - width) / 2, 0, width, kBackHeight);
        stretch.use();
        stretch.setTexture("gComposedImage", 0, composed.target(0).id());
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        glFinish();
    }
};

double cpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double secondsOf(const std::function<void()>& work)
{
    const double start = cpuSeconds();
    work();
    return cpuSeconds() - start;
}

void BM_EmptyFrameAgainstBareFrame(benchmark::State& state)
{
    auto headless = std::make_unique<HeadlessGLDisplay>(kBackWidth, kBackHeight, kBackWidth, kBackHeight);
    HeadlessGLDisplay* display = headless.get();
    GLRenderer::Options options;
    options.watchImages = false;
    options.imageFolder = "./";
    options.savings = FrameSavings::none();
    GLRenderer renderer(std::move(headless), std::move(options));
    renderer.prepareForPlay();
    BareFrame bare {display, {}};
    EqualWorkFrame equal;
    equal.display = display;
    if (!bare.image.create(GameRenderer::kScreenWidth, GameRenderer::kScreenHeight, 1) || !equal.init()) {
        state.SkipWithError("no framebuffer or program");
        return;
    }
    // Warm up both paths (program builds, first allocations).
    for (int i = 0; i < 3; ++i) {
        renderer.renderFrame();
        glFinish();
        bare.run();
        equal.run();
    }

    double emptySeconds = 0, bareSeconds = 0, equalSeconds = 0;
    for (auto _ : state) {
        const double empty = secondsOf([&] {
            renderer.renderFrame();
            glFinish();
        });
        emptySeconds += empty;
        bareSeconds += secondsOf([&] { bare.run(); });
        equalSeconds += secondsOf([&] { equal.run(); });
        state.SetIterationTime(empty);
    }
    const double n = double(state.iterations());
    state.counters["empty_us"] = emptySeconds / n * 1e6;
    state.counters["bare_us"] = bareSeconds / n * 1e6;
    state.counters["equal_us"] = equalSeconds / n * 1e6;
    state.counters["ratio"] = bareSeconds > 0 ? emptySeconds / bareSeconds : 0;
    state.counters["ratio_equal"] = equalSeconds > 0 ? emptySeconds / equalSeconds : 0;
    state.counters["aim_ratio"] = kEqualWorkAim;
    const bool met = reportAim(
        state, "empty frame in full / equal-work frame (CPU)", state.counters["ratio_equal"], kEqualWorkAim, "x");
    state.counters["within_aim"] = met ? 1 : 0;
}
BENCHMARK(BM_EmptyFrameAgainstBareFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace
