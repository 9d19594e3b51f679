// The lighting pass against the least that drawing the same lights can cost, in the same run on
// the same headless context, and the CPU side of the lights (sorting into tiers, culling, writing
// instances) against a plain loop of the same cull test.
//
// GPU: DeferredLighting::draw over a G-buffer covered edge to edge (ambient pass, N point lights
// of radii 32, 128 and 400 and 16 arc lights at 1280x720) against the same geometry (a full-screen
// triangle, the tiers' circle meshes in one instanced draw per mesh, the 16 fans) drawn with a
// minimal additive shader that reads the G-buffer's colour under each pixel and adds it times the
// light's colour: the least a light can do that lights what is there. Both wait for the GPU
// (glFinish). "ratio" is ours over the yardstick. Both are timed as the whole process's CPU time
// (the driver shades on threads of its own), the CPU side as this thread's: the figures hold on a
// machine that other work keeps busy.
// The second argument says where ours composes the image: 1 onto the G-buffer's emitted target,
// as a frame that stretches its image does (the target's emitted light is put back first, as the
// yardstick clears its image); 0 onto a cleared image, reading the emitted light, as a frame lit
// straight onto a back buffer of the image's size does.
#include "platform/gl/GLBuffer.h"
#include "platform/gl/GLFramebuffer.h"
#include "platform/gl/GLHeaders.h"
#include "platform/gl/GLProgram.h"
#include "platform/gl/HeadlessGLDisplay.h"
#include "platform/gl/Matrix4.h"
#include "render/DeferredLighting.h"
#include "render/GBuffer.h"

#include <benchmark/benchmark.h>

#include "MinimalLights.h"
#include "RatioTimer.h"

#include <random>

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kArcLights = 16;
constexpr int32_t kRadii[3] = {32, 128, 400};

// Lights spread over the 640x360 view, radii cycling through the three sizes, then the arcs.
std::vector<RenderLight> makeLights(int points, int arcs, uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> x(0, 640), y(0, 360);
    std::vector<RenderLight> lights;
    for (int i = 0; i < points + arcs; ++i) {
        RenderLight light;
        light.x = x(random);
        light.y = y(random);
        light.height = 40;
        light.red = 200;
        light.green = 180;
        light.blue = 150;
        light.radius = kRadii[i % 3];
        if (i >= points) {
            light.kind = RenderLight::kArc;
            light.radius = 160;
            light.startAngle = int16_t((i * 37) % 360);
            light.endAngle = int16_t(light.startAngle + 60);
        }
        lights.push_back(light);
    }
    return lights;
}

void BM_LightingAgainstMinimalCircles(benchmark::State& state)
{
    HeadlessGLDisplay display(kWidth, kHeight, kWidth, kHeight);
    if (!display.createContext(true) || !display.makeCurrent()) {
        state.SkipWithError("no GL context");
        return;
    }
    GLFramebuffer gBuffer, composed, emittedImage;
    if (!gBuffer.create(kWidth, kHeight, kGBufferTargets) || !composed.create(kWidth, kHeight, 1)
        || !emittedImage.createOver(gBuffer, kGBufferLuminance)) {
        state.SkipWithError("no framebuffer");
        return;
    }
    // A G-buffer covered edge to edge, as a play frame's backdrop leaves it.
    gBuffer.bindForDrawing();
    const float reflected[4] = {0.6f, 0.5f, 0.4f, 1.0f}, normal[4] = {0.5f, 0.5f, 1.0f, 1.0f},
                emitted[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glClearBufferfv(GL_COLOR, 0, reflected);
    glClearBufferfv(GL_COLOR, 1, normal);
    glClearBufferfv(GL_COLOR, 2, emitted);

    const std::vector<RenderLight> lights = makeLights(int(state.range(0)), kArcLights, 15);
    const Matrix4 projection = Matrix4::orthoOffCenter(0, float(kWidth), float(kHeight), 0, -1, 1);
    DeferredLighting lighting;
    lighting.createResources();
    lighting.setAmbient(0.3f, 0.3f, 0.35f);
    lighting.setViewProjection(projection);
    const bool overEmitted = state.range(1) != 0;
    lighting.setGBuffer(gBuffer.target(0).id(), gBuffer.target(1).id(), gBuffer.target(2).id(),
        overEmitted ? DeferredLighting::Emitted::InTarget : DeferredLighting::Emitted::Read);
    MinimalLights minimal;
    if (!minimal.build(lights)) {
        state.SkipWithError("the yardstick cannot be built");
        return;
    }
    auto ours = [&] {
        for (const RenderLight& light : lights)
            lighting.addLight(light);
        lighting.swapLights();
        if (overEmitted) {
            emittedImage.bindForDrawing();
            emittedImage.clear(emitted[0], emitted[1], emitted[2], emitted[3]);
        } else {
            composed.bindForDrawing();
            composed.clear(0, 0, 0, 0);
        }
        lighting.draw();
        glFinish();
    };
    auto theirs = [&] {
        composed.bindForDrawing();
        composed.clear(0, 0, 0, 0);
        minimal.draw(projection, gBuffer.target(0).id());
        glFinish();
    };
    RatioTimer timer {"ours", "minimal", 1e3, "ms"};
    timer.processCpuTime = true;
    timer.run(state, ours, theirs);
}
BENCHMARK(BM_LightingAgainstMinimalCircles)
    ->ArgNames({"lights", "over_emitted"})
    ->Args({0, 1})
    ->Args({64, 1})
    ->Args({256, 1})
    ->Args({768, 1})
    ->Args({0, 0})
    ->Args({64, 0})
    ->Args({256, 0})
    ->Args({768, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// 1,000 lights, a tenth of them off screen: sorted into the arc list and the tiers and culled into
// instance records, against one plain loop that applies the same cull test and writes the same
// records without sorting.
void BM_SortAndCullAgainstPlainLoop(benchmark::State& state)
{
    std::vector<RenderLight> lights = makeLights(1000, 0, 7);
    for (size_t i = 0; i < lights.size(); i += 10)
        lights[i].x += 2000; // off screen
    DeferredLighting lighting;
    std::vector<LightInstance> plain;
    plain.reserve(lights.size());
    // The tick's submissions are not part of the sorting: they are made before the clock starts.
    auto submit = [&] {
        for (const RenderLight& light : lights)
            lighting.addLight(light);
    };
    auto ours = [&] {
        lighting.swapLights();
        benchmark::DoNotOptimize(lighting.tierInstances(0).data());
    };
    auto theirs = [&] {
        plain.clear();
        for (const RenderLight& light : lights)
            if (DeferredLighting::isVisible(light))
                plain.push_back(DeferredLighting::makeInstance(light));
        benchmark::DoNotOptimize(plain.data());
    };
    RatioTimer timer {"ours", "plain"};
    timer.threadCpuTime = true;
    timer.run(state, ours, theirs, submit);
}
BENCHMARK(BM_SortAndCullAgainstPlainLoop)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(0.5);

} // namespace
