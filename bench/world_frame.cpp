// The play world's per-frame CPU work on the demo stage "w1" repeated over 512 x 512 cells, with
// 2,000 objects scattered over it (fixed seed) that update and submit one sprite each, the player
// standing in the middle copy and the camera on it. Two cases:
// - one logic tick (tile window, miners, the objects near the camera, camera target, sequences),
//   against a memcpy of the grids a tick touches: the front cells and both activity grids of the
//   whole map;
// - one frame without a tick (object index, camera, shake and every drawing pass) into the sprite
//   render's own queue, against a plain vector fill of as many sprite records as the frame
//   submitted.
// Both are timed as the thread's CPU time; "ratio" is ours over the yardstick in both.
#include "RatioTimer.h"

#include "characters/Miner.h"
#include "effects/BackgroundDefs.h"
#include "objects/GameObject.h"
#include "render/DrawList.h"
#include "render/NullGameRenderer.h"
#include "render/SpriteRegistry.h"
#include "render/SpriteRenderQueue.h"
#include "tiles/BlockRegistry.h"
#include "tiles/TileDefs.h"
#include "world/World.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int32_t kMapSide = 512;
constexpr int kObjects = 2000;
constexpr int32_t kObjectKind = 13;

// The sprite render's queue without a GPU behind it: nothing is drawn.
struct CpuQueue : SpriteRenderQueue
{
    using SpriteRenderQueue::SpriteRenderQueue;
    void setView(float, float, float, float) override { }
    void draw(int) override { }

    uint32_t submitted() const
    {
        uint32_t n = 0;
        for (int layer = 0; layer < kSpriteLayerCount; ++layer)
            for (const auto& batch : submitList(layer))
                n += batch->count();
        return n;
    }
};

struct QueueRenderer : NullGameRenderer
{
    CpuQueue queue {getCamera()};
    SpriteRender* getSpriteRender() override { return &queue; }
};

// A decoration that counts its updates and submits one sprite at its cell.
class Decoration : public Objects::GameObject
{
public:
    using GameObject::GameObject;
    void update() override { ++updates; }
    void drawBack(float, int32_t) override
    {
        currentSpriteRender()->addComplex(
            float(col * 32 + 16), float(row * 32 + 32), 0.0f, kTexture, &frame, 0xFFFFFFFFu);
    }

private:
    static constexpr uint32_t kTexture = 0x1234u;
    SpriteFrame frame = SheetSize(256, 256).makeFrame(32, 32, 16, 32, 32, 32);
    uint32_t updates = 0;
};

struct Stage
{
    QueueRenderer renderer;
    const Current<GameRenderer>::Scope installed {renderer};
    // Made once the miners' sheets are loaded, as in the game, so the player's sprite finds them.
    std::unique_ptr<World> stageWorld;
    bool ready = false;

    Stage()
    {
        const std::string data = KESTRUNE_BENCH_DATA_DIR;
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(data);
        loadTileDefsFrom("./tiledefs/", BlockRegistry::instance());
        loadBackgroundDefs();
        (void)getSpriteRegistry().getOrCreateSheet("bgs").loadTpk("./images/bgs.tpk");
        Miner::registerFrameEvents();
        stageWorld = std::make_unique<World>();
        World& world = *stageWorld;
        world.enter();
        world.loadLevelFile(nullptr, "./levels/w1.dat", "");
        std::filesystem::current_path(previous);
        if (!world.levelName())
            return;

        // The stage repeated from the top-left corner, cut off at the map's edges.
        const TileMap stage = world.tiles;
        world.tiles.resize(kMapSide, kMapSide);
        for (int32_t row = 0; row < kMapSide; row += stage.height())
            for (int32_t col = 0; col < kMapSide; col += stage.width())
                world.tiles.copyRegionFrom(stage, 0, 0, stage.width(), stage.height(), col, row);
        world.setMaxCameraRow(kMapSide - 6);

        // The player on its start cell in the copy nearest the middle.
        const int32_t copyCol = kMapSide / 2 / stage.width() * stage.width();
        const int32_t copyRow = kMapSide / 2 / stage.height() * stage.height();
        world.player().placeAt(copyCol + world.player().col(), copyRow + world.player().row());
        world.setCameraCell(world.player().col(), world.player().row());

        std::mt19937 random(2000);
        for (int i = 0; i < kObjects; ++i)
            world.insertObject(
                kObjectKind, std::make_shared<Decoration>(int32_t(random() % kMapSide), int32_t(random() % kMapSide)));
        world.rebuildObjectIndex();
        // The sand of every copy settles and the index and window take their steady state.
        for (int i = 0; i < 30; ++i) {
            world.forceFrame(true, World::kTickMicros);
            world.tick();
        }
        ready = true;
    }
    ~Stage() { stageWorld.reset(); }
};

Stage& stage()
{
    static Stage s;
    return s;
}

void BM_LogicTickAgainstGridCopy(benchmark::State& state)
{
    Stage& s = stage();
    if (!s.ready) {
        state.SkipWithError("the demo stage w1 could not be loaded");
        return;
    }
    const size_t cells = size_t(kMapSide) * size_t(kMapSide);
    const size_t bytes = cells * (sizeof(TileCell) + 2 * sizeof(TileActivity));
    std::vector<uint8_t> from(bytes, 1), to(bytes, 0);
    RatioTimer timer {"tick", "copy"};
    timer.threadCpuTime = true;
    timer.run(
        state, [&] { s.stageWorld->logicTick(); },
        [&] {
            std::memcpy(to.data(), from.data(), bytes);
            benchmark::ClobberMemory();
        });
    state.counters["grid_MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_LogicTickAgainstGridCopy)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_FrameSubmissionsAgainstVectorFill(benchmark::State& state)
{
    Stage& s = stage();
    if (!s.ready) {
        state.SkipWithError("the demo stage w1 could not be loaded");
        return;
    }
    CpuQueue& queue = s.renderer.queue;
    // One frame tells how many records a frame submits; the yardstick fills as many.
    queue.swapBuffers();
    s.stageWorld->forceFrame(false, 16'666);
    s.stageWorld->tick();
    const uint32_t records = queue.submitted();
    std::vector<ComplexSpriteInstanceData> fill;
    RatioTimer timer {"frame", "fill"};
    timer.threadCpuTime = true;
    timer.run(
        state,
        [&] {
            s.stageWorld->forceFrame(false, 16'666);
            s.stageWorld->tick();
        },
        [&] {
            fill.clear();
            for (uint32_t i = 0; i < records; ++i)
                fill.push_back({float(i), float(i), SpriteFrame {}, 0.0f, 0.0f, 0xFFFFFFFFu});
            benchmark::DoNotOptimize(fill.data());
        },
        // Both start from emptied lists that keep their memory, as at the start of a frame.
        [&] {
            queue.swapBuffers();
            queue.swapBuffers();
        });
    state.counters["records"] = records;
}
BENCHMARK(BM_FrameSubmissionsAgainstVectorFill)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
