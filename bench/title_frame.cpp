// A frame of the title screen as the game runs it in a 1280x720 window on the software GL driver:
// the game controller's frame (the title's backdrop stage "title_mine" ticks and draws, the
// renderer builds the G-buffer, lights it onto the back buffer and presents), against the least
// the same passes can cost drawn by a minimal program on the same context in the same iteration:
// the present, a three-target G-buffer cleared and the frame's sprites (the same count, each
// quad where ours lies, one texture) drawn with one instanced call, then the back buffer cleared
// and lit by the same lights (MinimalLights.h). Both wait for the GPU (glFinish), as a frame
// presented at the display's rate does before the next one. Like with like: the minimal program
// draws every sprite and light each frame, so ours is timed drawing every one too (no saving,
// FrameSavings::none()); its savings keep pictures from frame to frame, which the yardstick has no
// counterpart for. The aim: at most kMinimalAim times the minimal passes ("within_aim" 1 when met).
// The driver rasterises on threads of its own (LP_NUM_THREADS), so both are timed as the whole
// process's CPU time ("ratio" is ours over the yardstick's) and as wall time; "fps" is the frame
// rate ours allows on this machine, "cpu_cores" how many cores a frame keeps busy.
// Beside it, for information (no aim: the ratio shows what the savings save, not what the picture
// costs against what it needs), a frame of the title and of every demo stage timed the same way
// with the frame's drawing savings on and off (FrameSavings): the whole process's CPU a frame, the
// figure a frame must bring down to run on two cores of the software driver, against the plain
// frame's.
#include "AimReport.h"

#include "app/GameCore.h"
#include "core/FrameSleep.h"
#include "core/GameMode.h"
#include "core/Stopwatch.h"
#include "input/InputManager.h"
#include "input/RawInputState.h"
#include "platform/gl/GLBuffer.h"
#include "platform/gl/GLFramebuffer.h"
#include "platform/gl/GLHeaders.h"
#include "platform/gl/GLProgram.h"
#include "platform/gl/GLTexture.h"
#include "platform/gl/HeadlessGLDisplay.h"
#include "render/FrameSavings.h"
#include "render/GBuffer.h"
#include "render/GLRenderer.h"
#include "render/GLSpriteRender.h"
#include "tiles/TileDefs.h"

#include <benchmark/benchmark.h>

#include "MinimalLights.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Every clock read of the game (the stopwatches, the world's frame clock) moves this clock on by a
// microsecond, and the frame wait's sleep by the time it asked for: the frame wait ends at once
// with a frame of a sixtieth of a second of the game's time.
class SixtiethClock final : public StopwatchClock, public FrameSleep
{
public:
    int64_t read() override { return ++ticks; }
    int64_t frequency() const override { return 1'000'000; }
    void sleep(int64_t micros) override { ticks += micros; }

private:
    int64_t ticks = 0;
    const Current<StopwatchClock>::Scope asClock {*this};
    const Current<FrameSleep>::Scope asSleep {*this};
};

constexpr int kWidth = GameRenderer::kScreenWidth;
constexpr int kHeight = GameRenderer::kScreenHeight;
// The game's frame, drawn in full, may cost this much more than the same sprites and lights drawn
// by the minimal program: its sprites' several techniques and textures, the HUD's own pass.
constexpr double kMinimalAim = 2.0;

double processCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double wallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// One sprite as the yardstick draws it: its quad in view pixels and its texture rectangle.
struct Quad
{
    float x, y, width, height;
    float u, v, uSize, vSize;
};

// The quads of every record of a batch, placed as the sprite program places them (rotation aside).
void appendQuads(const BaseRenderList& batch, std::vector<Quad>& out)
{
    const auto* bytes = static_cast<const uint8_t*>(batch.data());
    for (uint32_t i = 0; i < batch.count(); ++i) {
        const uint8_t* record = bytes + size_t(i) * batch.instanceSize();
        float words[8];
        std::memcpy(words, record, sizeof words);
        switch (batch.technique->id) {
        case SpriteTechniqueId::Complex:
        case SpriteTechniqueId::ComplexBG:
        case SpriteTechniqueId::ComplexOvr: {
            // x, y, width, height, u, v, uSize, vSize, then the origin in units of the size.
            float origin[2];
            std::memcpy(origin, record + 32, sizeof origin);
            out.push_back({words[0] + origin[0] * words[2], words[1] + origin[1] * words[3], words[2], words[3],
                words[4], words[5], words[6], words[7]});
            break;
        }
        case SpriteTechniqueId::Text:
            out.push_back({words[0], words[1], words[2], words[3], words[4], words[5], words[6], words[7]});
            break;
        default: // the tile kinds: x, y, u, v of one cell
            out.push_back({words[0], words[1], GLSpriteRender::kTileCellPixels, GLSpriteRender::kTileCellPixels,
                words[2], words[3], 1.0f / 32.0f, 1.0f / 32.0f});
            break;
        }
    }
}

constexpr const char* kQuadSource = R"(
#ifdef VERTEX_SHADER
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPlace;
layout(location = 2) in vec4 iUv;
uniform mat4 uViewProj;
out vec2 vUv;
void main()
{
    vUv = iUv.xy + aCorner * iUv.zw;
    gl_Position = uViewProj * vec4(iPlace.xy + aCorner * iPlace.zw, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT_SHADER
in vec2 vUv;
uniform sampler2D uTexture;
layout(location = 0) out vec4 outColour;
layout(location = 1) out vec4 outNormal;
layout(location = 2) out vec4 outLuminance;
void main()
{
    vec4 c = texture(uTexture, vUv);
    outColour = c;
    outNormal = vec4(0.5, 0.5, 1.0, c.a);
    outLuminance = vec4(0.0, 0.0, 0.0, c.a);
}
#endif
)";

// The same passes as the game's frame, each the plainest GL can make it.
struct MinimalFrame
{
    HeadlessGLDisplay* display = nullptr;
    GLFramebuffer gBuffer;
    GLProgram quads;
    GLBuffer corners, instances;
    GLVertexArray array;
    GLTexture texture;
    MinimalLights lights;
    std::vector<Quad> sprites;
    Matrix4 viewProjection = Matrix4::identity();
    Matrix4 lightProjection = Matrix4::orthoOffCenter(0, float(kWidth), float(kHeight), 0, -1, 1);

    bool init(const std::vector<Quad>& frameSprites, const std::vector<RenderLight>& frameLights, float viewWidth,
        float viewHeight)
    {
        sprites = frameSprites;
        viewProjection = targetProjection(0, 0, viewWidth, viewHeight, kWidth, kHeight);
        std::vector<uint8_t> texels(size_t(1024) * 1024 * 4);
        for (size_t i = 0; i < texels.size(); ++i)
            texels[i] = uint8_t((i * 2654435761u) >> 24 | ((i & 3) == 3 ? 0x80 : 0));
        const float corner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        const auto bytes = [](const auto* data, size_t size) {
            return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data), size);
        };
        if (!gBuffer.create(kWidth, kHeight, kGBufferTargets) || !quads.build("minimal quads", kQuadSource)
            || !corners.create(GLBuffer::Kind::Vertices, sizeof corner, bytes(corner, sizeof corner))
            || !instances.create(GLBuffer::Kind::Vertices, std::max<size_t>(sprites.size(), 1) * sizeof(Quad), {}, true)
            || !array.create()
            || !texture.create(1024, 1024, GLTexture::Format::Rgba8, GLTexture::Pixels::RgbaBytes, texels)
            || !lights.build(frameLights))
            return false;
        array.floatAttribute(corners, 0, 2, 8, 0);
        array.floatAttribute(instances, 1, 4, sizeof(Quad), 0, 1);
        array.floatAttribute(instances, 2, 4, sizeof(Quad), 16, 1);
        return true;
    }

    void run()
    {
        display->present();
        gBuffer.bindForDrawing();
        gBuffer.clear(0, 0, 0, 0);
        if (!sprites.empty()) {
            glBindBuffer(GL_ARRAY_BUFFER, instances.id());
            void* mapped = glMapBufferRange(GL_ARRAY_BUFFER, 0, GLsizeiptr(sprites.size() * sizeof(Quad)),
                GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
            std::memcpy(mapped, sprites.data(), sprites.size() * sizeof(Quad));
            glUnmapBuffer(GL_ARRAY_BUFFER);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            quads.setTexture("uTexture", 0, texture.id());
            quads.set("uViewProj", viewProjection);
            array.bind();
            glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, GLsizei(sprites.size()));
            glBindVertexArray(0);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, display->backBuffer());
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        lights.draw(lightProjection, gBuffer.target(kGBufferColour).id());
        glFinish();
    }
};

// The game in the build's data folder, its controller past the loading frame and in the title,
// or in the stage named; in a 1280x720 window, or full screen on a 1920x1080 display (the picture
// scaled onto it).
struct TitleGame
{
    HeadlessGLDisplay* display = nullptr;
    std::unique_ptr<GLRenderer> renderer;
    std::optional<Current<GameRenderer>::Scope> installed;
    std::unique_ptr<GameCore> core;
    std::filesystem::path previous = std::filesystem::current_path();
    std::string error;

    explicit TitleGame(const char* stage = nullptr, bool fullScreen = false)
    {
        std::filesystem::current_path(KESTRUNE_BENCH_DATA_DIR);
        auto headless = std::make_unique<HeadlessGLDisplay>(kWidth, kHeight, 1920, 1080);
        display = headless.get();
        GLRenderer::Options options;
        options.watchImages = false;
        options.vsync = false;
        renderer = std::make_unique<GLRenderer>(std::move(headless), std::move(options));
        if (fullScreen) {
            renderer->setScreenMode(true);
            renderer->resetDevice();
        }
        installed.emplace(*renderer);
        // As the game does at start: without the tile definitions no stage draws a single tile,
        // and the frame timed would be the backdrop and the objects only.
        loadTileDefs();
        core = std::make_unique<GameCore>(GameTaskFactory::standard());
        core->tick(); // the loading frame enters the title
        if (core->mode() != GameMode::Title)
            error = "the game did not reach the title";
        // What the renderer builds ahead of play behind the title is built before any frame is
        // timed.
        renderer->prepareForPlay();
        if (stage != nullptr && error.empty()) {
            if (!core->goToStage(nullptr, stage, false) || (core->tick(), core->mode() != GameMode::Play))
                error = std::string("the game did not enter the stage ") + stage;
        }
    }
    ~TitleGame()
    {
        core.reset();
        installed.reset();
        renderer.reset();
        std::filesystem::current_path(previous);
    }

    void frame()
    {
        core->tick();
        glFinish();
    }

    // What the last frame drew: its sprites and lights.
    std::vector<Quad> lastSprites() const
    {
        std::vector<Quad> quads;
        const auto* sprites = dynamic_cast<const GLSpriteRender*>(renderer->getSpriteRender());
        if (sprites != nullptr)
            for (const auto& batch : sprites->drawList(1))
                appendQuads(*batch, quads);
        return quads;
    }
    // The rectangles the last frame's sprites hid earlier batches under, and their area on the
    // screen in screen pixels (counting overlaps).
    std::pair<size_t, double> lastOccluders() const
    {
        const auto* sprites = dynamic_cast<const GLSpriteRender*>(renderer->getSpriteRender());
        if (sprites == nullptr)
            return {0, 0.0};
        const double scale = double(kWidth) / double(renderer->viewWidth());
        double area = 0;
        const float right = renderer->viewWidth(), bottom = renderer->viewHeight();
        for (const Occluder& o : sprites->lastOccluders())
            area += double(std::max(0.0f, std::min(o.x1, right) - std::max(o.x0, 0.0f)))
                * double(std::max(0.0f, std::min(o.y1, bottom) - std::max(o.y0, 0.0f))) * scale * scale;
        return {sprites->lastOccluders().size(), area};
    }
    std::vector<RenderLight> lastLights()
    {
        DeferredLighting& lighting = renderer->lighting();
        std::vector<RenderLight> lights = lighting.arcLights();
        for (int tier = 0; tier < LightMeshTier::kCount; ++tier)
            lights.insert(lights.end(), lighting.tierLights(tier).begin(), lighting.tierLights(tier).end());
        return lights;
    }
};

void BM_TitleFrameAgainstMinimalPasses(benchmark::State& state)
{
    TitleGame game;
    if (!game.error.empty()) {
        state.SkipWithError(game.error.c_str());
        return;
    }
    game.renderer->setFrameSavings(FrameSavings::none());
    // The first frames make the programs and textures; then the backdrop runs steadily.
    for (int i = 0; i < 30; ++i)
        game.frame();
    const std::vector<Quad> sprites = game.lastSprites();
    const std::vector<RenderLight> lights = game.lastLights();
    MinimalFrame minimal;
    minimal.display = game.display;
    if (!minimal.init(sprites, lights, game.renderer->viewWidth(), game.renderer->viewHeight())) {
        state.SkipWithError("the minimal frame cannot be built");
        return;
    }
    for (int i = 0; i < 3; ++i)
        minimal.run();

    double oursCpu = 0, oursWall = 0, minimalCpu = 0, minimalWall = 0;
    for (auto _ : state) {
        double cpu = processCpuSeconds(), wall = wallSeconds();
        game.frame();
        const double frameCpu = processCpuSeconds() - cpu, frameWall = wallSeconds() - wall;
        cpu = processCpuSeconds();
        wall = wallSeconds();
        minimal.run();
        minimalCpu += processCpuSeconds() - cpu;
        minimalWall += wallSeconds() - wall;
        oursCpu += frameCpu;
        oursWall += frameWall;
        state.SetIterationTime(frameCpu);
    }
    const double n = double(state.iterations());
    state.counters["cpu_ms"] = oursCpu / n * 1e3;
    state.counters["minimal_cpu_ms"] = minimalCpu / n * 1e3;
    state.counters["wall_ms"] = oursWall / n * 1e3;
    state.counters["minimal_wall_ms"] = minimalWall / n * 1e3;
    state.counters["ratio"] = minimalCpu > 0 ? oursCpu / minimalCpu : 0;
    state.counters["aim_ratio"] = kMinimalAim;
    const bool met
        = reportAim(state, "title frame in full / minimal passes (CPU)", state.counters["ratio"], kMinimalAim, "x");
    state.counters["within_aim"] = met ? 1 : 0;
    state.counters["fps"] = oursWall > 0 ? n / oursWall : 0;
    state.counters["cpu_cores"] = oursWall > 0 ? oursCpu / oursWall : 0;
    state.counters["sprites"] = double(sprites.size());
    // The screen pixels the sprites cover, counting overlaps: what the G-buffer pass shades.
    const float scale = float(kWidth) / game.renderer->viewWidth();
    double covered = 0;
    for (const Quad& quad : sprites)
        covered += double(quad.width * scale) * double(quad.height * scale);
    state.counters["sprite_Mpixels"] = covered / 1e6;
    state.counters["lights"] = double(lights.size());
}
BENCHMARK(BM_TitleFrameAgainstMinimalPasses)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Whole-process CPU and wall time of a frame of the title (no stage named) or of a demo stage,
// after its entry has settled, drawn with every saving on ("cpu_ms") and, in turns with it, with
// the savings `old` ("old_cpu_ms"; the plain way unless said): blocks of frames of one run of the
// game under the same load, so "ratio" (new over old) holds even where the machine's load swings
// the figures themselves. Blocks, not single frames in turn: the driver finishes part of a frame's
// work in the next one, so alternate frames would each be charged some of the other way's cost.
// The game runs on a clock of its own that moves only by the frame wait (SixtiethClock), so every
// frame is a sixtieth of a second of the game's time, as in the running game at its full rate,
// whichever way the frame is drawn and however long it takes: the game credits a frame with the
// time it really took (up to a limit), so slow plain frames would move the stage on further in
// each of their frames than the frames with the savings do, and the blocks with the savings would
// draw other moments of the stage than a running game does (the walking player further on, with a
// view moving or standing in other frames) or than another run does. "wall_ms" and "fps" hold no
// wait for the display's rate.
// With `walk`, the player walks right from the stage's entry on, turning every kWalkFrames (the
// walk key held through the input's own key table), and the view follows it where the map lets
// it; "view_moving" is the share of the frames with the savings whose view moved,
// "moving_cpu_ms" what those frames cost ("old_moving_cpu_ms": the old way's frames whose view
// moved; "moving_ratio": the one over the other).
void frameCpuAgainst(
    benchmark::State& state, const char* stage, const FrameSavings& old, bool walk, bool fullScreen = false)
{
    SixtiethClock clock;
    TitleGame game(stage, fullScreen);
    if (!game.error.empty()) {
        state.SkipWithError(game.error.c_str());
        return;
    }
    constexpr int kWalkFrames = 240;
    int walked = 0, key = 0;
    const auto press = [&key](int next) {
        if (key != 0) {
            rawInput().keyUp(key);
            keyboardsKeyUp(key);
        }
        key = next;
        if (key != 0) {
            rawInput().keyDown(key);
            keyboardsKeyDown(key);
        }
    };
    const auto walkOn = [&] {
        if (walk && walked++ % kWalkFrames == 0)
            press(key == 'D' ? 'A' : 'D');
    };
    // Walking, the view starts to follow after about 80 frames (op01; 100 in w2).
    const int settle = walk ? 80 : 60;
    for (int i = 0; i < settle; ++i) {
        walkOn();
        game.frame();
    }
    // What the counted frames of one way cost, and those of them whose view moved.
    struct Tally
    {
        double cpu = 0, wall = 0, movingCpu = 0;
        int moving = 0;
    };
    Tally tally, oldTally, ignored;
    int view[2] = {};
    game.renderer->getViewPosition(view);
    const auto timed = [&](const FrameSavings& savings, Tally& sums) {
        walkOn();
        game.renderer->setFrameSavings(savings);
        const double cpu = processCpuSeconds(), wall = wallSeconds();
        game.frame();
        const double frameCpu = processCpuSeconds() - cpu;
        sums.cpu += frameCpu;
        sums.wall += wallSeconds() - wall;
        int now[2] = {};
        game.renderer->getViewPosition(now);
        if (now[0] != view[0] || now[1] != view[1]) {
            sums.movingCpu += frameCpu;
            ++sums.moving;
        }
        view[0] = now[0];
        view[1] = now[1];
        return frameCpu;
    };
    // Each iteration: a block drawn the old way, then one with the savings; the first frame of a
    // block is not counted (it still pays for the block before).
    constexpr int kBlock = 16;
    for (auto _ : state) {
        timed(old, ignored);
        for (int i = 0; i < kBlock; ++i)
            timed(old, oldTally);
        timed(FrameSavings {}, ignored);
        double blockCpu = 0;
        for (int i = 0; i < kBlock; ++i)
            blockCpu += timed(FrameSavings {}, tally);
        state.SetIterationTime(blockCpu / kBlock);
    }
    press(0);
    const double n = double(state.iterations()) * kBlock;
    state.counters["cpu_ms"] = tally.cpu / n * 1e3;
    state.counters["old_cpu_ms"] = oldTally.cpu / n * 1e3;
    state.counters["ratio"] = oldTally.cpu > 0 ? tally.cpu / oldTally.cpu : 0;
    state.counters["wall_ms"] = tally.wall / n * 1e3;
    state.counters["old_wall_ms"] = oldTally.wall / n * 1e3;
    state.counters["fps"] = tally.wall > 0 ? n / tally.wall : 0;
    state.counters["cpu_cores"] = tally.wall > 0 ? tally.cpu / tally.wall : 0;
    if (walk) {
        // The blocks of the two ways draw different moments of the walk, the view standing in
        // more of one than of the other at times: the frames whose view moved are set against
        // each other apart.
        const auto movingMs = [](const Tally& t) { return t.moving > 0 ? t.movingCpu / t.moving * 1e3 : 0.0; };
        state.counters["view_moving"] = double(tally.moving) / n;
        state.counters["moving_cpu_ms"] = movingMs(tally);
        state.counters["old_moving_cpu_ms"] = movingMs(oldTally);
        state.counters["moving_ratio"] = movingMs(oldTally) > 0 ? movingMs(tally) / movingMs(oldTally) : 0;
    }
    state.counters["sprites"] = double(game.lastSprites().size());
    const auto [occluders, occludedPixels] = game.lastOccluders();
    state.counters["occluders"] = double(occluders);
    state.counters["occluder_Mpixels"] = occludedPixels / 1e6;
}

void BM_FrameCpuAgainstPlainFrame(benchmark::State& state, const char* stage)
{
    frameCpuAgainst(state, stage, FrameSavings::none(), false);
}

// A stage's frame while the player walks and the view follows, every saving on against the plain
// frame: what moving the view costs, where the kept G-buffer is drawn whole.
void BM_WalkingFrameCpuAgainstPlainFrame(benchmark::State& state, const char* stage)
{
    frameCpuAgainst(state, stage, FrameSavings::none(), true);
}
// The same, full screen on a 1920x1080 display: the picture is drawn at 1280x720 as in a window,
// then scaled onto the screen.
void BM_FullScreenFrameCpuAgainstPlainFrame(benchmark::State& state, const char* stage)
{
    frameCpuAgainst(state, stage, FrameSavings::none(), false, true);
}
BENCHMARK_CAPTURE(BM_FullScreenFrameCpuAgainstPlainFrame, title, nullptr)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);
BENCHMARK_CAPTURE(BM_FullScreenFrameCpuAgainstPlainFrame, op01, "op01")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);

// The title and every stage the demo generator writes, each standing after its entry and, but for
// the title, while the player walks: the frame's cost has to hold on all of them, not only on the
// busiest.
constexpr const char* kStages[] = {nullptr, "op_opening", "op_falling_free", "op01", "w1", "w2", "mine_puzzles",
    "lift_hall", "collapse", "boss01", "op_rocket", "office_vault", "fast_travel", "tile_families", "this_is_a_puzzle"};
void registerFrame(const char* kind, void (*measure)(benchmark::State&, const char*), const char* stage)
{
    const std::string name = std::string(kind) + "/" + (stage == nullptr ? "title" : stage);
    benchmark::RegisterBenchmark(name.c_str(), [measure, stage](benchmark::State& state) { measure(state, stage); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(4);
}
const bool kEveryStageRegistered = [] {
    for (const char* stage : kStages)
        registerFrame("BM_FrameCpuAgainstPlainFrame", BM_FrameCpuAgainstPlainFrame, stage);
    for (const char* stage : kStages)
        if (stage != nullptr)
            registerFrame("BM_WalkingFrameCpuAgainstPlainFrame", BM_WalkingFrameCpuAgainstPlainFrame, stage);
    return true;
}();

// One saving off against every saving on, in turns in the same run ("ratio": all on over the one
// off; below 1, the saving pays): what each saving still brings beside the others.
struct SavingSwitch
{
    const char* name;
    bool FrameSavings::*member;
};
// "allOn" turns nothing off: both blocks draw the same way, and its ratio is the run's own bias
// (the second block of an iteration draws other moments of the stage than the first).
constexpr SavingSwitch kLeaveOneOut[] = {{"allOn", nullptr}, {"skipHidden", &FrameSavings::skipHidden},
    {"trimHidden", &FrameSavings::trimHidden}, {"opaqueParts", &FrameSavings::opaqueParts},
    {"dropClearSprites", &FrameSavings::dropClearSprites}, {"cacheTileChunks", &FrameSavings::cacheTileChunks},
    {"tiledLights", &FrameSavings::tiledLights}, {"lightTermsByCount", &FrameSavings::lightTermsByCount},
    {"joinLightTiles", &FrameSavings::joinLightTiles}, {"redrawChangesOnly", &FrameSavings::redrawChangesOnly},
    {"relightChangesOnly", &FrameSavings::relightChangesOnly}, {"keepHud", &FrameSavings::keepHud},
    {"keepScaledPicture", &FrameSavings::keepScaledPicture}};
const bool kLeaveOneOutRegistered = [] {
    struct Scene
    {
        const char* name;
        const char* stage;
        bool walk;
    };
    constexpr Scene kScenes[] = {{"title", nullptr, false}, {"w2", "w2", false}, {"w2_walk", "w2", true},
        {"office_vault", "office_vault", false}};
    for (const SavingSwitch& saving : kLeaveOneOut)
        for (const Scene& scene : kScenes) {
            const std::string name = std::string("BM_FrameCpuWithoutSaving/") + saving.name + "/" + scene.name;
            benchmark::RegisterBenchmark(name.c_str(),
                [saving, scene](benchmark::State& state) {
                    FrameSavings old;
                    if (saving.member != nullptr)
                        old.*saving.member = false;
                    frameCpuAgainst(state, scene.stage, old, scene.walk);
                })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(4);
        }
    return true;
}();

} // namespace
