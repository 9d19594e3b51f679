// The renderer's fixed cost per frame: an empty GLRenderer frame (present, texture update, G-buffer
// clear, ambient pass into the composed image, letterboxed stretch onto the back buffer) against
// the least a frame of the same size can do on this machine, in the same run on the same headless
// context: clear one 1280x720 target and blit it onto the back buffer, then present. Both wait for
// the GPU (glFinish) so the times are whole frames. "ratio" is the empty frame's time over the
// bare frame's.
#include "platform/gl/GLFramebuffer.h"
#include "platform/gl/GLHeaders.h"
#include "platform/gl/HeadlessGLDisplay.h"
#include "render/GLRenderer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>

namespace {

constexpr int kBackWidth = 1920;
constexpr int kBackHeight = 1080;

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

double secondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_EmptyFrameAgainstBareFrame(benchmark::State& state)
{
    auto headless = std::make_unique<HeadlessGLDisplay>(kBackWidth, kBackHeight, kBackWidth, kBackHeight);
    HeadlessGLDisplay* display = headless.get();
    GLRenderer::Options options;
    options.watchImages = false;
    options.imageFolder = "./";
    GLRenderer renderer(std::move(headless), std::move(options));
    BareFrame bare {display, {}};
    if (!bare.image.create(GameRenderer::kScreenWidth, GameRenderer::kScreenHeight, 1)) {
        state.SkipWithError("no framebuffer");
        return;
    }
    // Warm up both paths (program builds, first allocations).
    for (int i = 0; i < 3; ++i) {
        renderer.renderFrame();
        glFinish();
        bare.run();
    }

    double emptySeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        const double empty = secondsOf([&] {
            renderer.renderFrame();
            glFinish();
        });
        emptySeconds += empty;
        bareSeconds += secondsOf([&] { bare.run(); });
        state.SetIterationTime(empty);
    }
    const double n = double(state.iterations());
    state.counters["empty_us"] = emptySeconds / n * 1e6;
    state.counters["bare_us"] = bareSeconds / n * 1e6;
    state.counters["ratio"] = bareSeconds > 0 ? emptySeconds / bareSeconds : 0;
}
BENCHMARK(BM_EmptyFrameAgainstBareFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace
