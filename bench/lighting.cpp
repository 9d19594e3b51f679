// The lighting pass against the least that drawing the same lights can cost, in the same run on
// the same headless context, and the CPU side of the lights (sorting into tiers, culling, writing
// instances) against a plain loop of the same cull test.
//
// GPU: DeferredLighting::draw over a G-buffer covered edge to edge (ambient pass, N point lights
// of radii 32, 128 and 400 and 16 arc lights at 1280x720) against the same geometry (a full-screen
// triangle, the tiers' circle meshes in one instanced draw per mesh, the 16 fans) drawn with a
// minimal additive shader that reads nothing. Both wait for the GPU (glFinish). "ratio" is ours
// over the yardstick.
#include "platform/gl/GLBuffer.h"
#include "platform/gl/GLFramebuffer.h"
#include "platform/gl/GLHeaders.h"
#include "platform/gl/GLProgram.h"
#include "platform/gl/HeadlessGLDisplay.h"
#include "platform/gl/Matrix4.h"
#include "render/DeferredLighting.h"
#include "render/GBuffer.h"

#include <benchmark/benchmark.h>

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

constexpr const char* kMinimal = R"(
#ifdef VERTEX_SHADER
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec4 iLight;
layout(location = 4) in vec4 iColour;
uniform mat4 uProjection;
uniform int uMode; // 0 full screen, 1 instanced circle, 2 fan vertex
out vec3 vColour;
void main()
{
    if (uMode == 0) {
        vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
        gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
        vColour = vec3(0.1);
        return;
    }
    vec2 p = uMode == 1 ? iLight.xy + aPosition.xy * iColour.w : aPosition.xy;
    vColour = uMode == 1 ? iColour.rgb : aColour.rgb;
    gl_Position = uProjection * vec4(p, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT_SHADER
in vec3 vColour;
out vec4 fragColour;
void main() { fragColour = vec4(vColour * 0.01, 0.0); }
#endif
)";

// The same circles and fans, drawn additively with nothing read per pixel.
struct MinimalLights
{
    GLProgram program;
    GLVertexArray emptyArray, fanArray;
    std::array<GLVertexArray, 3> meshArrays;
    std::array<GLBuffer, 3> meshVertices, meshIndices, instances;
    std::array<int, 3> counts {}, indexCounts {};
    GLBuffer fans;
    int fanCount = 0;

    bool build(const std::vector<RenderLight>& lights)
    {
        if (!program.build("minimal lights", kMinimal) || !emptyArray.create() || !fanArray.create())
            return false;
        std::array<std::vector<LightInstance>, 3> tiers;
        std::vector<LightVertex> fanVertices;
        for (const RenderLight& light : lights) {
            if (light.kind == RenderLight::kArc) {
                const ArcFan fan = DeferredLighting::makeArcFan(light);
                fanVertices.insert(fanVertices.end(), fan.vertices.begin(), fan.vertices.end());
                ++fanCount;
            } else if (DeferredLighting::isVisible(light)) {
                tiers[size_t(LightMeshTier::forRadius(light.radius))].push_back(DeferredLighting::makeInstance(light));
            }
        }
        auto bytes = [](const auto& v) {
            return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(v.data()), v.size() * sizeof(v[0]));
        };
        for (size_t t = 0; t < 3; ++t) {
            const CircleMesh mesh = DeferredLighting::makeCircleMesh(LightMeshTier::table()[t].segments);
            counts[t] = int(tiers[t].size());
            indexCounts[t] = int(mesh.indices.size());
            if (!meshVertices[t].create(GLBuffer::Kind::Vertices, bytes(mesh.vertices).size(), bytes(mesh.vertices))
                || !meshIndices[t].create(GLBuffer::Kind::Indices, bytes(mesh.indices).size(), bytes(mesh.indices))
                || !instances[t].create(
                    GLBuffer::Kind::Vertices, std::max<size_t>(bytes(tiers[t]).size(), 32), bytes(tiers[t]))
                || !meshArrays[t].create())
                return false;
            meshArrays[t].floatAttribute(meshVertices[t], 0, 3, sizeof(LightVertex), 0);
            meshArrays[t].floatAttribute(instances[t], 3, 4, sizeof(LightInstance), 0, 1);
            meshArrays[t].floatAttribute(instances[t], 4, 4, sizeof(LightInstance), 16, 1);
            meshArrays[t].bind();
            meshIndices[t].bind();
            glBindVertexArray(0);
        }
        if (!fans.create(GLBuffer::Kind::Vertices, std::max<size_t>(bytes(fanVertices).size(), 24), bytes(fanVertices)))
            return false;
        fanArray.floatAttribute(fans, 0, 3, sizeof(LightVertex), 0);
        fanArray.floatAttribute(fans, 2, 4, sizeof(LightVertex), 20, 0, true);
        return true;
    }

    void draw(const Matrix4& projection)
    {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        program.set("uProjection", projection);
        program.set("uMode", 0);
        emptyArray.bind();
        glDrawArrays(GL_TRIANGLES, 0, 3);
        program.set("uMode", 2);
        fanArray.bind();
        for (int i = 0; i < fanCount; ++i)
            glDrawArrays(GL_TRIANGLE_FAN, i * ArcFan::kVertices, ArcFan::kVertices);
        program.set("uMode", 1);
        for (size_t t = 0; t < 3; ++t)
            if (counts[t] > 0) {
                meshArrays[t].bind();
                glDrawElementsInstanced(GL_TRIANGLES, indexCounts[t], GL_UNSIGNED_SHORT, nullptr, counts[t]);
            }
        glBindVertexArray(0);
    }
};

void BM_LightingAgainstMinimalCircles(benchmark::State& state)
{
    HeadlessGLDisplay display(kWidth, kHeight, kWidth, kHeight);
    if (!display.createContext(true) || !display.makeCurrent()) {
        state.SkipWithError("no GL context");
        return;
    }
    GLFramebuffer gBuffer, composed;
    if (!gBuffer.create(kWidth, kHeight, kGBufferTargets) || !composed.create(kWidth, kHeight, 1)) {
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
    lighting.setGBuffer(gBuffer.target(0).id(), gBuffer.target(1).id(), gBuffer.target(2).id());
    MinimalLights minimal;
    if (!minimal.build(lights)) {
        state.SkipWithError("the yardstick cannot be built");
        return;
    }
    auto ours = [&] {
        for (const RenderLight& light : lights)
            lighting.addLight(light);
        lighting.swapLights();
        composed.bindForDrawing();
        composed.clear(0, 0, 0, 0);
        lighting.draw();
        glFinish();
    };
    auto theirs = [&] {
        composed.bindForDrawing();
        composed.clear(0, 0, 0, 0);
        minimal.draw(projection);
        glFinish();
    };
    RatioTimer {"ours", "minimal", 1e3, "ms"}.run(state, ours, theirs);
}
BENCHMARK(BM_LightingAgainstMinimalCircles)
    ->Arg(0)
    ->Arg(64)
    ->Arg(256)
    ->Arg(768)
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
        lighting.cullInstances();
        benchmark::DoNotOptimize(lighting.tierInstances(0).data());
    };
    auto theirs = [&] {
        plain.clear();
        for (const RenderLight& light : lights)
            if (DeferredLighting::isVisible(light))
                plain.push_back(DeferredLighting::makeInstance(light));
        benchmark::DoNotOptimize(plain.data());
    };
    RatioTimer {"ours", "plain"}.run(state, ours, theirs, submit);
}
BENCHMARK(BM_SortAndCullAgainstPlainLoop)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(0.5);

} // namespace
