// The sprite render's cost per frame: 20,000 sprites submitted, swapped and drawn into the
// G-buffer, with one texture (32 batches of 640), with two textures alternating (one batch per
// sprite) and with one-sprite batches of one texture (split by the group flag), measured as the main thread's CPU time
// per frame. Beside them, the limit on this machine: the same quads written straight into one instance buffer and drawn
// with one instanced call of a minimal program. "ratio" is each case's time over the limit's.
#include "core/NameHash.h"
#include "platform/gl/GLFramebuffer.h"
#include "platform/gl/GLHeaders.h"
#include "platform/gl/GLProgram.h"
#include "platform/gl/HeadlessGLDisplay.h"
#include "render/GLSpriteRender.h"
#include "render/GLTextureManager.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <memory>

namespace {

constexpr int kSprites = 20000;

double threadCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// One GL context, G-buffer and pair of textures for every case.
struct Scene
{
    HeadlessGLDisplay display;
    GLFramebuffer gbuffer;
    std::unique_ptr<GLTextureManager> textures;
    BasicCamera camera;
    std::unique_ptr<GLSpriteRender> render;
    NameHash a, b;
    SpriteFrame frame = SheetSize(256, 256).makeFrame(32, 32, 8, 8, 16, 16);
    // The limits' CPU seconds per frame: one instanced draw, and one draw per quad with the
    // texture alternating.
    double limitSecondsPerFrame = 0;
    double alternatingLimitSecondsPerFrame = 0;

    bool init()
    {
        if (!display.createContext(true) || !display.makeCurrent() || !gbuffer.create(1280, 720, 3))
            return false;
        textures = std::make_unique<GLTextureManager>("./", false);
        a = textures->createTexture("bench a", 256, 256, false);
        b = textures->createTexture("bench b", 256, 256, false);
        textures->update();
        camera.setCentre(640, 360);
        render = std::make_unique<GLSpriteRender>(&camera, textures.get());
        render->createResources(1280, 720);
        return true;
    }
    static Scene& get()
    {
        static Scene* scene = [] {
            auto* s = new Scene;
            if (!s->init()) {
                std::fprintf(stderr, "no OpenGL 3.3 context\n");
                std::exit(1);
            }
            return s;
        }();
        return *scene;
    }
    static float spriteX(int i) { return float((i * 37) % 1264); }
    static float spriteY(int i) { return float((i * 53) % 704); }
};

// The limit: records written straight into a reused array, one upload, one instanced draw; with
// `alternate`, one draw per quad with the texture switched between them.
void runMinimalDraws(benchmark::State& state, bool alternate)
{
    Scene& scene = Scene::get();
    static const char* kSource = R"(
#ifdef VERTEX_SHADER
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 iPlace;
layout(location = 3) in vec4 iUv;
layout(location = 6) in vec4 iColour;
uniform mat4 g_ViewProj;
out vec2 vUv;
out vec4 vColour;
void main()
{
    vUv = iUv.xy + aPosition.xy * iUv.zw;
    vColour = iColour;
    gl_Position = g_ViewProj * vec4(iPlace.xy + aPosition.xy * iPlace.zw, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT_SHADER
in vec2 vUv;
in vec4 vColour;
uniform sampler2D ColorTexture;
layout(location = 0) out vec4 outColour;
layout(location = 1) out vec4 outNormal;
layout(location = 2) out vec4 outLuminance;
void main()
{
    vec4 c = texture(ColorTexture, vUv) * vColour;
    outColour = c;
    outNormal = vec4(0.5, 0.5, 1.0, c.a);
    outLuminance = vec4(0.0, 0.0, 0.0, c.a);
}
#endif
)";
    GLProgram program;
    if (!program.build("minimal", kSource)) {
        state.SkipWithError(program.error().c_str());
        return;
    }
    const float quad[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const uint16_t indices[6] = {0, 2, 1, 0, 3, 2};
    GLBuffer vertices, index, instances;
    GLVertexArray array;
    if (!vertices.create(GLBuffer::Kind::Vertices, sizeof quad, {reinterpret_cast<const uint8_t*>(quad), sizeof quad})
        || !index.create(
            GLBuffer::Kind::Indices, sizeof indices, {reinterpret_cast<const uint8_t*>(indices), sizeof indices})
        || !instances.create(GLBuffer::Kind::Vertices, kSprites * sizeof(ComplexSpriteInstanceData), {}, true)
        || !array.create()) {
        state.SkipWithError("buffers");
        return;
    }
    array.floatAttribute(vertices, 0, 3, 12, 0);
    array.floatAttribute(instances, 2, 4, sizeof(ComplexSpriteInstanceData), 0, 1);
    array.floatAttribute(instances, 3, 4, sizeof(ComplexSpriteInstanceData), 16, 1);
    array.bind();
    index.bind();
    glBindBuffer(GL_ARRAY_BUFFER, instances.id());
    glEnableVertexAttribArray(6);
    glVertexAttribPointer(
        6, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ComplexSpriteInstanceData), reinterpret_cast<const void*>(48));
    glVertexAttribDivisor(6, 1);
    glBindVertexArray(0);
    const Matrix4 projection = targetProjection(0, 0, 1280, 720, 1280, 720);
    std::vector<ComplexSpriteInstanceData> records(kSprites);
    const GLTexture* texture = scene.textures->getTexture(scene.a);
    const GLTexture* other = scene.textures->getTexture(scene.b);
    if (alternate && epoxy_gl_version() < 42) {
        state.SkipWithError("one draw per quad needs base instances (OpenGL 4.2)");
        return;
    }

    const double start = threadCpuSeconds();
    for (auto _ : state) {
        for (int i = 0; i < kSprites; ++i) {
            ComplexSpriteInstanceData& r = records[size_t(i)];
            r.x = Scene::spriteX(i) - 0.25f;
            r.y = Scene::spriteY(i) - 0.25f;
            r.frame = scene.frame;
            r.rotation = 0;
            r.colour = 0xFFFFFFFF;
        }
        scene.gbuffer.bindForDrawing();
        scene.gbuffer.clear(0, 0, 0, 0);
        glBindBuffer(GL_ARRAY_BUFFER, instances.id());
        void* mapped = glMapBufferRange(GL_ARRAY_BUFFER, 0, GLsizeiptr(records.size() * sizeof records[0]),
            GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
        std::memcpy(mapped, records.data(), records.size() * sizeof records[0]);
        glUnmapBuffer(GL_ARRAY_BUFFER);
        program.use();
        glUniformMatrix4fv(program.uniform("g_ViewProj"), 1, GL_FALSE, projection.m.data());
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture->id());
        glUniform1i(program.uniform("ColorTexture"), 0);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        array.bind();
        if (!alternate) {
            glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr, kSprites);
        } else {
            for (int i = 0; i < kSprites; ++i) {
                glBindTexture(GL_TEXTURE_2D, (i & 1) ? other->id() : texture->id());
                glDrawElementsInstancedBaseInstance(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr, 1, GLuint(i));
            }
        }
        glBindVertexArray(0);
        glFinish();
    }
    const double perFrame = (threadCpuSeconds() - start) / double(state.iterations());
    (alternate ? scene.alternatingLimitSecondsPerFrame : scene.limitSecondsPerFrame) = perFrame;
    state.counters["ms_per_frame"] = perFrame * 1e3;
}

void BM_MinimalInstancedDraw(benchmark::State& state) { runMinimalDraws(state, false); }
void BM_MinimalAlternatingDraws(benchmark::State& state) { runMinimalDraws(state, true); }

enum class Split
{
    None,
    Textures,
    Groups
};

void runSpriteFrames(benchmark::State& state, Split split)
{
    Scene& scene = Scene::get();
    GLSpriteRender& render = *scene.render;
    const double start = threadCpuSeconds();
    for (auto _ : state) {
        for (int i = 0; i < kSprites; ++i) {
            if (split == Split::Groups) {
                if (i & 1)
                    render.beginGroup();
                else
                    render.endGroup();
            }
            render.addComplex(Scene::spriteX(i), Scene::spriteY(i), 0,
                (split == Split::Textures && (i & 1)) ? scene.b.value : scene.a.value, &scene.frame, 0xFFFFFFFF);
        }
        render.endGroup();
        render.swapBuffers();
        render.setView(0, 0, 1280, 720);
        scene.gbuffer.bindForDrawing();
        scene.gbuffer.clear(0, 0, 0, 0);
        render.draw(1);
        glFinish();
    }
    const double perFrame = (threadCpuSeconds() - start) / double(state.iterations());
    state.counters["ms_per_frame"] = perFrame * 1e3;
    state.counters["draws"] = render.drawCallsLastFrame();
    const double limit = split == Split::Textures ? scene.alternatingLimitSecondsPerFrame : scene.limitSecondsPerFrame;
    if (limit > 0)
        state.counters["ratio"] = perFrame / limit;
}

void BM_SpriteRenderOneTexture(benchmark::State& state) { runSpriteFrames(state, Split::None); }
void BM_SpriteRenderAlternatingTextures(benchmark::State& state) { runSpriteFrames(state, Split::Textures); }
// As many batches as alternating textures make, without any texture change: what the batching
// and the draw calls cost apart from the driver's price of switching textures.
void BM_SpriteRenderOneSpriteBatches(benchmark::State& state) { runSpriteFrames(state, Split::Groups); }

} // namespace

// The limits first: the ratios of the cases after them are taken against them (alternating
// textures against one draw per quad with alternating textures, the others against one draw).
BENCHMARK(BM_MinimalInstancedDraw)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MinimalAlternatingDraws)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SpriteRenderOneTexture)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SpriteRenderAlternatingTextures)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SpriteRenderOneSpriteBatches)->Unit(benchmark::kMillisecond)->MinTime(1.0);
