// The sprite render's cost per frame: 20,000 sprites submitted, swapped and drawn into the
// G-buffer, with one texture (32 batches of 640), with two textures alternating (one batch per
// sprite) and with one-sprite batches of one texture (split by the group flag), measured as the
// main thread's CPU time per frame. Each frame of ours is followed, in the same loop, by its
// yardstick on the same context: the same quads written straight into one instance buffer and
// drawn by a minimal program, with one instanced call, or with one call per quad (the instance
// attributes pointed at the quad, as OpenGL 3.3 allows) where ours makes one batch per sprite.
// "ratio" is ours over the yardstick.
#include "core/NameHash.h"
#include "platform/gl/GLFramebuffer.h"
#include "platform/gl/GLHeaders.h"
#include "platform/gl/GLProgram.h"
#include "platform/gl/HeadlessGLDisplay.h"
#include "render/GLSpriteRender.h"
#include "render/GLTextureManager.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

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

// The yardstick: records written into a reused array, one upload, then either one instanced draw
// or one draw per quad (`perQuad`), the texture switched between quads when `alternate`.
struct MinimalDraws
{
    GLProgram program;
    GLBuffer vertices, index, instances;
    GLVertexArray array;
    std::vector<ComplexSpriteInstanceData> records = std::vector<ComplexSpriteInstanceData>(kSprites);
    Matrix4 projection = targetProjection(0, 0, 1280, 720, 1280, 720);

    bool init(std::string& error)
    {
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
        if (!program.build("minimal", kSource)) {
            error = program.error();
            return false;
        }
        const float quad[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        const uint16_t indices[6] = {0, 2, 1, 0, 3, 2};
        if (!vertices.create(
                GLBuffer::Kind::Vertices, sizeof quad, {reinterpret_cast<const uint8_t*>(quad), sizeof quad})
            || !index.create(
                GLBuffer::Kind::Indices, sizeof indices, {reinterpret_cast<const uint8_t*>(indices), sizeof indices})
            || !instances.create(GLBuffer::Kind::Vertices, kSprites * sizeof(ComplexSpriteInstanceData), {}, true)
            || !array.create()) {
            error = "buffers";
            return false;
        }
        array.floatAttribute(vertices, 0, 3, 12, 0);
        array.bind();
        index.bind();
        glBindBuffer(GL_ARRAY_BUFFER, instances.id());
        for (GLuint location : {2u, 3u, 6u}) {
            glEnableVertexAttribArray(location);
            glVertexAttribDivisor(location, 1);
        }
        pointInstancesAt(0);
        glBindVertexArray(0);
        return true;
    }

    // Points the instance attributes at record `first`; the vertex array and buffer are bound.
    static void pointInstancesAt(size_t first)
    {
        constexpr auto stride = GLsizei(sizeof(ComplexSpriteInstanceData));
        const size_t at = first * sizeof(ComplexSpriteInstanceData);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(at));
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(at + 16));
        glVertexAttribPointer(6, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(at + 48));
    }

    void frame(Scene& scene, bool perQuad, bool alternate)
    {
        for (int i = 0; i < kSprites; ++i) {
            ComplexSpriteInstanceData& r = records[size_t(i)];
            r.x = Scene::spriteX(i) - 0.25f;
            r.y = Scene::spriteY(i) - 0.25f;
            r.frame = scene.frame;
            r.rotation = 0;
            r.colour = 0xFFFFFFFF;
        }
        const GLuint texture = scene.textures->getTexture(scene.a)->id();
        const GLuint other = scene.textures->getTexture(scene.b)->id();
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
        glBindTexture(GL_TEXTURE_2D, texture);
        glUniform1i(program.uniform("ColorTexture"), 0);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        array.bind();
        if (!perQuad) {
            glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr, kSprites);
        } else {
            for (int i = 0; i < kSprites; ++i) {
                if (alternate)
                    glBindTexture(GL_TEXTURE_2D, (i & 1) ? other : texture);
                pointInstancesAt(size_t(i));
                glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr, 1);
            }
            pointInstancesAt(0);
        }
        glBindVertexArray(0);
        glFinish();
    }

    static MinimalDraws& get()
    {
        static MinimalDraws* minimal = [] {
            auto* m = new MinimalDraws;
            std::string error;
            if (!m->init(error)) {
                std::fprintf(stderr, "minimal draws: %s\n", error.c_str());
                std::exit(1);
            }
            return m;
        }();
        return *minimal;
    }
};

enum class Split
{
    None,
    Textures,
    Groups
};

void spriteFrame(Scene& scene, Split split)
{
    GLSpriteRender& render = *scene.render;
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

// Ours and its yardstick alternate within each iteration, so both see the same machine load.
void runSpriteFrames(benchmark::State& state, Split split)
{
    Scene& scene = Scene::get();
    MinimalDraws& minimal = MinimalDraws::get();
    const bool perQuad = split != Split::None;
    spriteFrame(scene, split); // warm-up: programs, buffer growth
    minimal.frame(scene, perQuad, split == Split::Textures);
    double oursSeconds = 0, yardstickSeconds = 0;
    for (auto _ : state) {
        const double t0 = threadCpuSeconds();
        spriteFrame(scene, split);
        const double t1 = threadCpuSeconds();
        minimal.frame(scene, perQuad, split == Split::Textures);
        const double t2 = threadCpuSeconds();
        oursSeconds += t1 - t0;
        yardstickSeconds += t2 - t1;
        state.SetIterationTime(t1 - t0);
    }
    const double n = double(state.iterations());
    state.counters["ms_per_frame"] = oursSeconds / n * 1e3;
    state.counters["yardstick_ms"] = yardstickSeconds / n * 1e3;
    state.counters["ratio"] = yardstickSeconds > 0 ? oursSeconds / yardstickSeconds : 0;
    state.counters["draws"] = scene.render->drawCallsLastFrame();
}

void BM_SpriteRenderOneTexture(benchmark::State& state) { runSpriteFrames(state, Split::None); }
void BM_SpriteRenderAlternatingTextures(benchmark::State& state) { runSpriteFrames(state, Split::Textures); }
// As many batches as alternating textures make, without any texture change: what the batching
// and the draw calls cost apart from the driver's price of switching textures.
void BM_SpriteRenderOneSpriteBatches(benchmark::State& state) { runSpriteFrames(state, Split::Groups); }

} // namespace

BENCHMARK(BM_SpriteRenderOneTexture)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
// A fixed count: a frame of 20,000 draws takes long enough that a time budget would give a few.
BENCHMARK(BM_SpriteRenderAlternatingTextures)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(12);
BENCHMARK(BM_SpriteRenderOneSpriteBatches)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(12);
