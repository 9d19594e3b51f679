// The world's per-frame object work at 1,000, 5,000 and 20,000 objects: rebuilding the spatial
// index from the object list, refreshing it after one object in a hundred moved (what a frame
// does), and taking one logic tick's update set (the objects near the camera). Each is timed beside
// a linear scan of the same objects in the same iteration: for the rebuild and the refresh, one
// pass that reads every object's rectangle; for the update set, a pass that tests every object
// against the camera window. "ratio" is the world's time over the scan's; the refresh case also
// times the full rebuild it replaces ("rebuild_us"), in the same iterations.
#include "objects/GameObject.h"
#include "world/World.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

namespace {

constexpr int kMapWidth = 600;
constexpr int kMapHeight = 200;

double seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A stage of the given size with objects scattered over it (fixed seed), the index built once.
struct Stage
{
    World world;
    explicit Stage(int count)
    {
        world.tiles().resize(kMapWidth, kMapHeight);
        world.objects().reset();
        std::mt19937 random(1234);
        for (int i = 0; i < count; ++i) {
            auto object = std::make_shared<Objects::GameObject>(int(random() % kMapWidth), int(random() % kMapHeight));
            world.objects().insert(1 + i % 100, object);
        }
        world.objects().rebuildIndex();
    }
};

void BM_RebuildObjectIndex(benchmark::State& state)
{
    Stage stage(int(state.range(0)));
    double worldSeconds = 0, scanSeconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        stage.world.objects().rebuildIndex();
        benchmark::ClobberMemory();
        worldSeconds += seconds(start);

        start = std::chrono::steady_clock::now();
        int64_t sum = 0;
        for (const ObjectEntry& entry : stage.world.objects().list())
            sum += entry.object->col + entry.object->width() + entry.object->row + entry.object->height();
        benchmark::DoNotOptimize(sum);
        scanSeconds += seconds(start);
    }
    const double n = double(state.iterations());
    state.counters["index_us"] = worldSeconds / n * 1e6;
    state.counters["scan_us"] = scanSeconds / n * 1e6;
    state.counters["ratio"] = scanSeconds > 0 ? worldSeconds / scanSeconds : 0;
}

void BM_RefreshObjectIndex(benchmark::State& state)
{
    Stage stage(int(state.range(0)));
    World& world = stage.world;
    world.objects().refreshIndex();
    const auto& list = world.objects().list();
    const size_t moving = std::max<size_t>(1, list.size() / 100);
    std::mt19937 random(99);
    double refreshSeconds = 0, rebuildSeconds = 0, scanSeconds = 0;
    for (auto _ : state) {
        // Untimed: a hundredth of the objects steps one cell (the objects of a tick near the camera
        // move; the far ones stand still).
        for (size_t i = 0; i < moving; ++i) {
            Objects::GameObject& o = *list[random() % list.size()].object;
            o.setCol((o.col + 1) % kMapWidth);
        }
        auto start = std::chrono::steady_clock::now();
        world.objects().refreshIndex();
        benchmark::ClobberMemory();
        refreshSeconds += seconds(start);

        start = std::chrono::steady_clock::now();
        int64_t sum = 0;
        for (const ObjectEntry& entry : list)
            sum += entry.object->col + entry.object->width() + entry.object->row + entry.object->height();
        benchmark::DoNotOptimize(sum);
        scanSeconds += seconds(start);

        // The rebuild every frame used to run, on the same objects; the next refresh starts from it.
        start = std::chrono::steady_clock::now();
        world.objects().rebuildIndex();
        benchmark::ClobberMemory();
        rebuildSeconds += seconds(start);
    }
    const double n = double(state.iterations());
    state.counters["refresh_us"] = refreshSeconds / n * 1e6;
    state.counters["rebuild_us"] = rebuildSeconds / n * 1e6;
    state.counters["scan_us"] = scanSeconds / n * 1e6;
    state.counters["ratio"] = scanSeconds > 0 ? refreshSeconds / scanSeconds : 0;
    state.counters["moved"] = double(moving);
}

void BM_UpdateSetQuery(benchmark::State& state)
{
    Stage stage(int(state.range(0)));
    double worldSeconds = 0, scanSeconds = 0;
    int step = 0;
    size_t found = 0, scanned = 0;
    for (auto _ : state) {
        // The camera walks across the map, so every part of the index is asked.
        const int col = (step * 37) % kMapWidth;
        const int row = (step * 11) % kMapHeight;
        ++step;
        auto start = std::chrono::steady_clock::now();
        const auto set = stage.world.objects().collectUpdateSet(col, row);
        benchmark::DoNotOptimize(set.size());
        worldSeconds += seconds(start);
        found += set.size();

        start = std::chrono::steady_clock::now();
        std::vector<std::shared_ptr<Objects::GameObject>> near;
        for (const ObjectEntry& entry : stage.world.objects().list()) {
            const Objects::GameObject& o = *entry.object;
            if (std::abs(o.col - col) <= WorldObjects::kUpdateColumns
                && std::abs(o.row - row) <= WorldObjects::kUpdateRows)
                near.push_back(entry.object);
        }
        benchmark::DoNotOptimize(near.data());
        scanSeconds += seconds(start);
        scanned += near.size();
    }
    const double n = double(state.iterations());
    state.counters["index_us"] = worldSeconds / n * 1e6;
    state.counters["scan_us"] = scanSeconds / n * 1e6;
    state.counters["ratio"] = scanSeconds > 0 ? worldSeconds / scanSeconds : 0;
    // The index answers whole leaves, so it hands back more objects than the exact window.
    state.counters["set_size"] = double(found) / n;
    state.counters["window_size"] = double(scanned) / n;
}

} // namespace

BENCHMARK(BM_RebuildObjectIndex)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshObjectIndex)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateSetQuery)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);
