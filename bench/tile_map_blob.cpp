// Loading and saving a 1024 x 512 tile map's blob (13.6 MB) against the least the same work can
// cost: the loader's grids made at the same size and the two cell arrays copied in with memcpy
// (saving: the two arrays copied out). Ours reads and writes every cell field by field through the
// checked byte reader and writer, so the blob's layout never depends on the compiler's. Both run in
// the same iterations, timed as CPU time; "ratio" is ours over the yardstick.
#include "RatioTimer.h"
#include "tiles/TileMap.h"

#include <benchmark/benchmark.h>

#include <cstring>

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

// Both timed as this thread's CPU time, page faults of the fresh memory included: a busy machine's
// other work does not enter the figures.
RatioTimer cpuTimer()
{
    RatioTimer timer {"ours", "memcpy", 1e3, "ms"};
    timer.threadCpuTime = true;
    return timer;
}

void BM_LoadBlobAgainstMemcpy(benchmark::State& state)
{
    const Bytes blob = sourceMap().save();
    cpuTimer().run(
        state,
        [&] {
            TileMap map;
            benchmark::DoNotOptimize(map.load(blob, 0, TileMap::OnLoad::Skip));
            benchmark::DoNotOptimize(&map.tileAt(0, 0));
        },
        [&] {
            TileMap map;
            map.resize(kWidth, kHeight);
            std::memcpy(static_cast<void*>(&map.tileDataAt(0, 0)), blob.data() + TileMap::kBlobHeaderBytes,
                kCells * sizeof(TileCell));
            std::memcpy(static_cast<void*>(&map.backTileDataAt(0, 0)),
                blob.data() + TileMap::kBlobHeaderBytes + kCells * sizeof(TileCell), kCells * sizeof(BackTileCell));
            benchmark::DoNotOptimize(&map.tileAt(0, 0));
        });
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(blob.size()));
}

void BM_SaveBlobAgainstMemcpy(benchmark::State& state)
{
    TileMap& map = const_cast<TileMap&>(sourceMap());
    cpuTimer().run(
        state, [&] { benchmark::DoNotOptimize(map.save().data()); },
        [&] {
            Bytes out(TileMap::kBlobHeaderBytes + kCells * (sizeof(TileCell) + sizeof(BackTileCell)));
            std::memcpy(out.data() + TileMap::kBlobHeaderBytes, &map.tileDataAt(0, 0), kCells * sizeof(TileCell));
            std::memcpy(out.data() + TileMap::kBlobHeaderBytes + kCells * sizeof(TileCell), &map.backTileDataAt(0, 0),
                kCells * sizeof(BackTileCell));
            benchmark::DoNotOptimize(out.data());
        });
}

} // namespace

BENCHMARK(BM_LoadBlobAgainstMemcpy)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SaveBlobAgainstMemcpy)->UseManualTime()->Unit(benchmark::kMillisecond);
