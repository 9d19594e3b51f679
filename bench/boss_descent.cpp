// The boss drill's descent: 600 frames of 1/60 s (a logic tick every tenth, as the game's 6 Hz
// logic runs under a 60 Hz picture) of the drill in a shaft of dirt between walls, drilling,
// descending and drawing its wobbling parts and treads, with every particle emitter its blows and
// treads start (tile chunks and mist, wall chunks) stepped and drawn; against the same number of
// plain sprite submissions and particle slot steps, frame by frame, in one run. Both submit into
// the same sprite render queue (batching included, no GPU) and count this thread's CPU time;
// "ratio" is the drill's time over the plain work's.
#include "RatioTimer.h"
#include "SubmitOnlySprites.h"

#include "characters/Miner.h"
#include "characters/npcs/BossDriller.h"
#include "core/NameHash.h"
#include "effects/EmitterManager.h"
#include "effects/ParticleEmitter.h"
#include "objects/ObjectTypeRegistry.h"
#include "render/SpriteRegistry.h"
#include "script/NamedFlags.h"
#include "tiles/BlockRegistry.h"
#include "tiles/TileDefs.h"
#include "world/World.h"
#include "world/WorldObjects.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

constexpr int kFrames = 600;
constexpr int kFramesPerTick = 10;
constexpr int kFrameMicros = 16666;
constexpr int32_t kWidth = 9;
constexpr int32_t kHeight = 160;
constexpr int32_t kShaftCol = 3;

// The submission side of the sprite render without a GPU, counting what it is handed.
class CountingQueue : public SubmitOnlySprites
{
public:
    void addComplex(
        float x, float y, float rotation, uint32_t texture, const SpriteFrame* frame, uint32_t colour) override
    {
        ++submitted;
        SpriteRenderQueue::addComplex(x, y, rotation, texture, frame, colour);
    }
    void addComplexOvr(float x, float y, float rotation, uint32_t texture, const SpriteFrame* frame, float overlayA,
        float overlayB, uint32_t colour) override
    {
        ++submitted;
        SpriteRenderQueue::addComplexOvr(x, y, rotation, texture, frame, overlayA, overlayB, colour);
    }
    int64_t submitted = 0;
};

void defineTiles()
{
    static const bool defined = [] {
        addTileDefsFromText(R"({
  "dirt": { "BlockGUID": 1, "ImageIDs": [32],
    "Reactions": { "impact": "impact_default", "drill": "drill_default", "damage": "core_damage",
                   "break_tile": "core_break", "occupied": "core_occupied" } },
  "wall": { "BlockGUID": 2, "ImageIDs": [48],
    "Reactions": { "drill": "drill_game_over", "occupied": "core_occupied" } }
})",
            "bench tile definitions", BlockRegistry::instance());
        return true;
    }();
    (void)defined;
}

// The shaft: walls either side of three columns of dirt under the drill's body; the player in a
// pocket by the far wall near the bottom.
TileMap shaft()
{
    TileMap map(kWidth, kHeight);
    for (int32_t row = 0; row < kHeight; ++row)
        for (int32_t col = 0; col < kWidth; ++col) {
            const bool inShaft = col >= kShaftCol && col < kShaftCol + 3;
            TileCell cell;
            cell.type = inShaft ? (row >= 7 ? 1 : 0) : 2;
            if (col == kWidth - 1 && row == kHeight - 4)
                cell.type = 0;
            map.setTileCell(col, row, cell);
        }
    return map;
}

// A plain structure of arrays stepped with the particle pools' arithmetic.
struct PlainParticles
{
    std::vector<float> x, y, vx, vy, ay, rotation, spin, life;
    explicit PlainParticles(size_t n)
        : x(n)
        , y(n)
        , vx(n, 0.5f)
        , vy(n, -1.0f)
        , ay(n, 0.098f)
        , rotation(n)
        , spin(n, 0.01f)
        , life(n, 1e9f)
    {
    }
    int step(size_t n, float dt)
    {
        int living = 0;
        for (size_t i = 0; i < n; ++i) {
            vy[i] += ay[i] * dt;
            x[i] += vx[i] * dt;
            y[i] += vy[i] * dt;
            rotation[i] += spin[i] * dt;
            life[i] -= dt;
            living += life[i] > 0.0f ? 1 : 0;
        }
        return living;
    }
};

struct Descent
{
    CountingQueue queue;
    SubmitOnlyRenderer renderer {queue};
    const Current<GameRenderer>::Scope installed {renderer};
    std::unique_ptr<World> stage;
    std::shared_ptr<BossDriller> drill;
    ParticleScene scene;

    Descent()
    {
        defineTiles();
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(KESTRUNE_BENCH_DATA_DIR);
        getSpriteRegistry().load(BossDriller::kSheet);
        std::filesystem::current_path(previous);
    }
    // A fresh shaft with the drill at its top, set going.
    void prepare()
    {
        stage = std::make_unique<World>();
        stage->tiles() = shaft();
        stage->objects().reset();
        stage->player().placeAt(kWidth - 1, kHeight - 4);
        stage->player().active = 1;
        std::shared_ptr<Objects::GameObject> made;
        (void)ObjectTypeRegistry::instance().create(
            *stage, ObjectTypeRegistry::instance().typeByName("boss_drill"), kShaftCol, 0, made);
        drill = std::dynamic_pointer_cast<BossDriller>(made);
        stage->objects().insert(ObjectTypeRegistry::instance().typeByName("boss_drill"), made);
        drill->buildVisuals();
        drill->reset();
        setNamedFlag(stage.get(), "%drill_move", 1);
        scene.map = &stage->tiles();
    }
    // One frame: the logic tick when due, the drill's back pass, the particles stepped and drawn.
    // Answers the particle slots stepped.
    int64_t frame(int index)
    {
        if (index % kFramesPerTick == 0)
            drill->update();
        const float fraction = float(index % kFramesPerTick) / float(kFramesPerTick);
        drill->drawBack(fraction, kFrameMicros);
        int64_t slots = 0;
        for (const auto& emitter : stage->emitters().list())
            slots += emitter->lowPool.capacity + emitter->highPool.capacity;
        stage->emitters().update(kFrameMicros, scene);
        stage->emitters().drawLowPools();
        stage->emitters().drawHighPools();
        queue.swapBuffers();
        return slots;
    }
};

void BM_BossDescentAgainstPlainSpritesAndParticles(benchmark::State& state)
{
    Descent descent;
    // One run untimed, to count what each frame submits and steps.
    descent.prepare();
    std::vector<int64_t> sprites(kFrames), slots(kFrames);
    int64_t mostSlots = 0;
    for (int f = 0; f < kFrames; ++f) {
        const int64_t before = descent.queue.submitted;
        slots[size_t(f)] = descent.frame(f);
        sprites[size_t(f)] = descent.queue.submitted - before;
        mostSlots = std::max(mostSlots, slots[size_t(f)]);
    }
    const int32_t rows = descent.drill->row;
    PlainParticles plain(size_t(mostSlots) + 1);
    SpriteFrame frame
        = getSpriteRegistry().getSheet(BossDriller::kSheet).getFrame(NameHash("drill_mid_panel.png").value);
    const uint32_t texture = NameHash(BossDriller::kSheet).value;
    int living = 0;

    RatioTimer timer {"descent", "plain"};
    timer.threadCpuTime = true;
    timer.run(
        state,
        [&] {
            for (int f = 0; f < kFrames; ++f)
                (void)descent.frame(f);
        },
        [&] {
            for (int f = 0; f < kFrames; ++f) {
                for (int64_t s = 0; s < sprites[size_t(f)]; ++s)
                    descent.queue.SpriteRenderQueue::addComplex(float(s), 0.0f, 0.0f, texture, &frame, 0xFFFFFFFF);
                living += plain.step(size_t(slots[size_t(f)]), 1.0f);
                descent.queue.swapBuffers();
            }
        },
        [&] { descent.prepare(); });
    benchmark::DoNotOptimize(living);
    int64_t allSprites = 0, allSlots = 0;
    for (int f = 0; f < kFrames; ++f) {
        allSprites += sprites[size_t(f)];
        allSlots += slots[size_t(f)];
    }
    state.counters["rows"] = double(rows);
    state.counters["sprites"] = double(allSprites);
    state.counters["particle_slots"] = double(allSlots);
}

} // namespace

BENCHMARK(BM_BossDescentAgainstPlainSpritesAndParticles)->UseManualTime()->Unit(benchmark::kMillisecond);
