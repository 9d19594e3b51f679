// A checkpoint of a stage of 1024 x 1024 cells holding 2,000 objects of six kinds (flag setters,
// entry counters, object and block flag triggers, checkpoint posts and script markers, in turn,
// scattered with a fixed seed): saving the snapshot and returning to it, timed in the same run as
// a memcpy of the snapshot's blob bytes, the yardstick. Two cases, each with "ratio" as ours over
// the memcpy:
// - the return alone (objects made by their kinds and read from their blobs, reset and filed,
//   the tile map's changed rows copied back, the camera, flags and lighting), after play has dug
//   a screen of cells (40 x 23, untimed) since the save; its aim is at most 2 ms: the
//   "return_ms" counter against "aim_ms", and "within_aim" 1 when it is met; timed as this
//   thread's CPU time, so that the figure holds on a busy machine;
// - the save and the return together (the save writes every object's blob and copies the map).
#include "AimReport.h"
#include "RatioTimer.h"

#include "characters/Miner.h"
#include "objects/ObjectTypeRegistry.h"
#include "objects/ScriptedSequenceMarker.h"
#include "objects/kinds/Checkpoint.h"
#include "objects/kinds/FlagTriggers.h"
#include "render/NullGameRenderer.h"
#include "script/NamedFlags.h"
#include "world/World.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kObjects = 2000;
constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 1024;
constexpr double kReturnAimMs = 2.0;

std::shared_ptr<Objects::GameObject> objectOfKind(int which, int32_t col, int32_t row, ObjectType& kind)
{
    const std::string flag = "%bench_" + std::to_string(which % 50);
    switch (which % 6) {
    case 0: {
        auto o = std::make_shared<FlagSetTrigger>(col, row);
        o->flagName = flag;
        o->setTo = which;
        o->areaWidth = 3;
        kind = 46;
        return o;
    }
    case 1: {
        auto o = std::make_shared<FlagIncTrigger>(col, row);
        o->flagName = flag;
        kind = 47;
        return o;
    }
    case 2: {
        auto o = std::make_shared<FlagObjSetTrigger>(col, row);
        o->flagName = flag;
        o->kindName = "checkpoint";
        o->once = false;
        kind = 86;
        return o;
    }
    case 3: {
        auto o = std::make_shared<FlagBlockSetTrigger>(col, row);
        o->flagName = flag;
        o->tileName = "rock";
        kind = 114;
        return o;
    }
    case 4: {
        auto o = std::make_shared<Checkpoint>(col, row);
        o->flagName = flag;
        o->style = which % 2;
        kind = 19;
        return o;
    }
    default: {
        auto o = std::make_shared<ScriptedSequenceMarker>(col, row);
        o->name = "marker_" + std::to_string(which);
        kind = kObjectScriptMarker;
        return o;
    }
    }
}

struct Stage
{
    NullGameRenderer renderer;
    Current<GameRenderer>::Scope installed {renderer};
    World world;

    Stage()
    {
        world.tiles().resize(kWidth, kHeight);
        world.objects().reset();
        std::mt19937 random(7);
        for (int i = 0; i < kObjects; ++i) {
            ObjectType kind = 0;
            auto object = objectOfKind(i, int32_t(random() % (kWidth - 4)), int32_t(random() % (kHeight - 2)), kind);
            world.objects().insert(kind, object);
        }
        world.player().placeAt(kWidth / 2, kHeight / 2);
        world.player().active = 1;
        setNamedFlag(&world, "%bench_0", 1);
        (void)world.saveCheckpoint();
    }
};

// Play since the save: a screen of cells around the player dug out, as a return finds them.
void digAScreen(World& world)
{
    for (int32_t row = kHeight / 2 - 11; row <= kHeight / 2 + 11; ++row)
        for (int32_t col = kWidth / 2 - 20; col < kWidth / 2 + 20; ++col)
            world.tiles().tileDataAt(col, row).health = 1;
}

void copyBlobs(const Bytes& blobs, Bytes& into)
{
    std::memcpy(into.data(), blobs.data(), blobs.size());
    benchmark::DoNotOptimize(into.data());
    benchmark::ClobberMemory();
}

void BM_CheckpointReturnAgainstMemcpy(benchmark::State& state)
{
    Stage stage;
    const Bytes& blobs = stage.world.checkpoints().blobs();
    Bytes copy(blobs.size());
    RatioTimer timer {"return", "memcpy", 1e3, "ms"};
    timer.threadCpuTime = true;
    timer.run(
        state, [&] { stage.world.restoreCheckpoint(); }, [&] { copyBlobs(blobs, copy); },
        [&] { digAScreen(stage.world); });
    state.counters["aim_ms"] = kReturnAimMs;
    state.counters["within_aim"]
        = reportAim(state, "checkpoint return", state.counters["return_ms"], kReturnAimMs, "ms") ? 1 : 0;
    state.counters["objects"] = double(stage.world.objects().list().size());
    state.counters["blob_bytes"] = double(blobs.size());
}

void BM_CheckpointSaveAndReturnAgainstMemcpy(benchmark::State& state)
{
    Stage stage;
    Bytes copy(stage.world.checkpoints().blobs().size());
    RatioTimer timer {"save_return", "memcpy", 1e3, "ms"};
    timer.threadCpuTime = true;
    timer.run(
        state,
        [&] {
            (void)stage.world.saveCheckpoint();
            stage.world.restoreCheckpoint();
        },
        [&] { copyBlobs(stage.world.checkpoints().blobs(), copy); }, [&] { digAScreen(stage.world); });
    state.counters["objects"] = double(stage.world.objects().list().size());
}

} // namespace

BENCHMARK(BM_CheckpointReturnAgainstMemcpy)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckpointSaveAndReturnAgainstMemcpy)->UseManualTime()->Unit(benchmark::kMillisecond);
