// The play world's per-frame CPU work on the demo stage "w1" repeated over maps of 256 x 256,
// 512 x 512 and 1024 x 1024 cells, with 2,000 or 20,000 objects scattered over each (fixed seed)
// that update and submit one sprite each, the player standing in the middle copy and the camera on
// it. The view is the same on every map, so a tick and a frame that cost what the view needs cost
// the same on all three maps; the 20,000-object runs put ten times as many objects on each map,
// nearly all of them far from the view, so the same holds between the two counts of a map. Two
// cases, each map and count an argument pair (map side, objects):
// - one logic tick (tile window, miners, the objects near the camera, camera target, sequences),
//   against a plain loop over the same objects: the update of each object the tick updates;
// - one frame without a tick (object index, camera, shake and every drawing pass) into the sprite
//   render's own queue, against the same sprites through a minimal batch: the frame's records
//   copied one by one into one array.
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
#include <deque>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

namespace {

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
    int32_t mapSide;
    int objectCount;
    QueueRenderer renderer;
    const Current<GameRenderer>::Scope installed {renderer};
    // Made once the miners' sheets are loaded, as in the game, so the player's sprite finds them.
    std::unique_ptr<World> stageWorld;
    bool ready = false;

    Stage(int32_t side, int objects)
        : mapSide(side)
        , objectCount(objects)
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
        const TileMap stage = world.tiles();
        world.tiles().resize(mapSide, mapSide);
        for (int32_t row = 0; row < mapSide; row += stage.height())
            for (int32_t col = 0; col < mapSide; col += stage.width())
                world.tiles().copyRegionFrom(stage, 0, 0, stage.width(), stage.height(), col, row);
        world.camera().setMaxRow(mapSide - 6);
        // The object index covers the map it was made for: made again for the grown map, with the
        // stage's own objects filed again.
        const std::deque<ObjectEntry> own = world.objects().list();
        world.objects().reset();
        for (const ObjectEntry& entry : own)
            world.objects().insert(entry.type, entry.object);

        // The player on its start cell in the copy nearest the middle.
        const int32_t copyCol = mapSide / 2 / stage.width() * stage.width();
        const int32_t copyRow = mapSide / 2 / stage.height() * stage.height();
        world.player().placeAt(copyCol + world.player().col(), copyRow + world.player().row());
        world.camera().setCell(world.player().col(), world.player().row());

        std::mt19937 random(2000);
        for (int i = 0; i < objectCount; ++i)
            world.objects().insert(
                kObjectKind, std::make_shared<Decoration>(int32_t(random() % mapSide), int32_t(random() % mapSide)));
        world.objects().rebuildIndex();
        // The sand of every copy settles and the index and window take their steady state.
        for (int i = 0; i < 30; ++i) {
            world.forceFrame(true, World::kTickMicros);
            world.tick();
        }
        ready = true;
    }
    ~Stage() { stageWorld.reset(); }
};

// One stage at a time: each map and count's benchmarks run together, and the world of the last
// goes (its renderer with it) before the next is made.
Stage& stage(const benchmark::State& state)
{
    static std::unique_ptr<Stage> s;
    const auto side = int32_t(state.range(0));
    const auto objects = int(state.range(1));
    if (!s || s->mapSide != side || s->objectCount != objects) {
        s.reset();
        s = std::make_unique<Stage>(side, objects);
    }
    return *s;
}

// Each map with 2,000 and then 20,000 objects, side by side.
void mapsAndCounts(benchmark::internal::Benchmark* b)
{
    for (const int64_t side : {256, 512, 1024})
        for (const int64_t objects : {2000, 20000})
            b->Args({side, objects});
}

void BM_LogicTickAgainstPlainLoop(benchmark::State& state)
{
    Stage& s = stage(state);
    if (!s.ready) {
        state.SkipWithError("the demo stage w1 could not be loaded");
        return;
    }
    // The objects the tick updates: those the world finds near the camera.
    World& world = *s.stageWorld;
    const IntPoint camera = world.camera().targetCell();
    std::vector<std::shared_ptr<Objects::GameObject>> near;
    for (const ObjectIndexEntry& entry : world.objects().collectUpdateSet(camera.x, camera.y))
        near.push_back(entry.second.second);
    RatioTimer timer {"tick", "plain_loop"};
    timer.threadCpuTime = true;
    timer.run(
        state, [&] { world.logicTick(); },
        [&] {
            for (const auto& object : near)
                object->update();
            benchmark::ClobberMemory();
        });
    state.counters["objects_updated"] = double(near.size());
    state.counters["objects"] = double(world.objects().list().size());
}
BENCHMARK(BM_LogicTickAgainstPlainLoop)->Apply(mapsAndCounts)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_FrameAgainstMinimalBatch(benchmark::State& state)
{
    Stage& s = stage(state);
    if (!s.ready) {
        state.SkipWithError("the demo stage w1 could not be loaded");
        return;
    }
    CpuQueue& queue = s.renderer.queue;
    // One frame gives the records a frame submits; the yardstick copies the same ones, one call
    // each, into one array.
    queue.swapBuffers();
    s.stageWorld->forceFrame(false, 16'666);
    s.stageWorld->tick();
    const uint32_t records = queue.submitted();
    struct Sprite
    {
        const uint8_t* record;
        uint32_t size;
    };
    std::vector<Bytes> frameRecords;
    std::vector<Sprite> sprites;
    for (int layer = 0; layer < kSpriteLayerCount; ++layer)
        for (const auto& batch : queue.submitList(layer)) {
            const auto* bytes = static_cast<const uint8_t*>(batch->data());
            frameRecords.emplace_back(bytes, bytes + size_t(batch->count()) * batch->instanceSize());
        }
    for (int layer = 0, at = 0; layer < kSpriteLayerCount; ++layer)
        for (const auto& batch : queue.submitList(layer)) {
            const Bytes& copy = frameRecords[size_t(at++)];
            for (uint32_t i = 0; i < batch->count(); ++i)
                sprites.push_back({copy.data() + size_t(i) * batch->instanceSize(), batch->instanceSize()});
        }
    Bytes batch;
    RatioTimer timer {"frame", "minimal_batch"};
    timer.threadCpuTime = true;
    timer.run(
        state,
        [&] {
            s.stageWorld->forceFrame(false, 16'666);
            s.stageWorld->tick();
        },
        [&] {
            batch.clear();
            for (const Sprite& sprite : sprites)
                batch.insert(batch.end(), sprite.record, sprite.record + sprite.size);
            benchmark::DoNotOptimize(batch.data());
        },
        // Both start from emptied lists that keep their memory, as at the start of a frame.
        [&] {
            queue.swapBuffers();
            queue.swapBuffers();
        });
    state.counters["records"] = records;
}
BENCHMARK(BM_FrameAgainstMinimalBatch)->Apply(mapsAndCounts)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
