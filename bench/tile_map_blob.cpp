// Loading and saving a 1024 x 512 tile map's blob (13.6 MB) against the least the same work can
// cost: the loader's grids made at the same size and the two cell arrays copied in with memcpy
// (saving: the two arrays copied out). Ours reads and writes every cell field by field through the
// checked byte reader and writer, so the blob's layout never depends on the compiler's. Both run in
// the same iterations; "ratio" is ours over the yardstick.
#include "tiles/TileMap.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <functional>

namespace {

constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 512;
constexpr std::size_t kCells = std::size_t(kWidth) * kHeight;

const TileMap& sourceMap()
{
    static const TileMap map = [] {
        TileMap m(kWidth, kHeight);
        for (int32_t row = 0; row < kHeight; ++row) {
            for (int32_t col = 0; col < kWidth; ++col) {
                TileCell c;
                c.type = uint16_t((col * 7 + row) % 40);
                c.health = uint16_t(col * row);
                c.image = uint8_t(col % 4);
                c.crust[0] = uint8_t(row % 3);
                m.setTileCell(col, row, c);
                m.setBackTile(col, row, uint16_t(row % 5));
            }
        }
        return m;
    }();
    return map;
}

double secondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void report(benchmark::State& state, double ours, double yardstick)
{
    const double n = double(state.iterations());
    state.counters["ours_ms"] = ours / n * 1e3;
    state.counters["memcpy_ms"] = yardstick / n * 1e3;
    state.counters["ratio"] = yardstick > 0 ? ours / yardstick : 0;
}

void BM_LoadBlobAgainstMemcpy(benchmark::State& state)
{
    const Bytes blob = sourceMap().save();
    double ours = 0, yardstick = 0;
    for (auto _ : state) {
        const double load = secondsOf([&] {
            TileMap map;
            benchmark::DoNotOptimize(map.load(blob, 0, TileMap::OnLoad::Skip));
            benchmark::DoNotOptimize(&map.tileAt(0, 0));
        });
        ours += load;
        yardstick += secondsOf([&] {
            TileMap map;
            map.resize(kWidth, kHeight);
            std::memcpy(static_cast<void*>(&map.tileDataAt(0, 0)), blob.data() + TileMap::kBlobHeaderBytes,
                kCells * sizeof(TileCell));
            std::memcpy(static_cast<void*>(&map.backTileDataAt(0, 0)),
                blob.data() + TileMap::kBlobHeaderBytes + kCells * sizeof(TileCell), kCells * sizeof(BackTileCell));
            benchmark::DoNotOptimize(&map.tileAt(0, 0));
        });
        state.SetIterationTime(load);
    }
    report(state, ours, yardstick);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(blob.size()));
}

void BM_SaveBlobAgainstMemcpy(benchmark::State& state)
{
    TileMap& map = const_cast<TileMap&>(sourceMap());
    double ours = 0, yardstick = 0;
    for (auto _ : state) {
        const double save = secondsOf([&] { benchmark::DoNotOptimize(map.save().data()); });
        ours += save;
        yardstick += secondsOf([&] {
            Bytes out(TileMap::kBlobHeaderBytes + kCells * (sizeof(TileCell) + sizeof(BackTileCell)));
            std::memcpy(out.data() + TileMap::kBlobHeaderBytes, &map.tileDataAt(0, 0), kCells * sizeof(TileCell));
            std::memcpy(out.data() + TileMap::kBlobHeaderBytes + kCells * sizeof(TileCell), &map.backTileDataAt(0, 0),
                kCells * sizeof(BackTileCell));
            benchmark::DoNotOptimize(out.data());
        });
        state.SetIterationTime(save);
    }
    report(state, ours, yardstick);
}

} // namespace

BENCHMARK(BM_LoadBlobAgainstMemcpy)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SaveBlobAgainstMemcpy)->UseManualTime()->Unit(benchmark::kMillisecond);
