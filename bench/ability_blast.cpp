// One press of the "basic blast": the impact reaction on every cell within radius 8 of the miner
// (about 200 cells) with its power by distance, and a flame burst where the power is above 32, on
// a map of ground whose impact reaction only counts. Yardstick: the bare nested loop over the same
// square of cells, testing the same squared distance and reading each cell's tile, without the
// reactions. "ratio" is ours over the yardstick: what the reactions and effects add per cell. The
// impacts alone are timed against the same loop, to show the flames' share.
#include "RatioTimer.h"
#include "characters/abilities/Abilities.h"
#include "core/NameHash.h"
#include "effects/EmitterManager.h"
#include "tiles/BlockRegistry.h"
#include "tiles/TileDefs.h"
#include "tiles/TileMap.h"
#include "world/World.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int32_t kSide = 64;
constexpr int32_t kCentre = kSide / 2;

int64_t impacts = 0;
struct CountingGround : Block::Reaction
{
    int react(TileMap&, int, int, BlockReactionArgs& args) override
    {
        impacts += args.amount;
        return 0;
    }
};

void defineTiles()
{
    static const bool defined = [] {
        static BlockRegistry registry;
        registry.registerReaction(NameHash("bench_counting"), [] { return std::make_unique<CountingGround>(); });
        addTileDefsFromText(R"({"ground": {"BlockGUID": 1, "Reactions": {"impact": "bench_counting"}}})",
            "bench tile definitions", registry);
        return true;
    }();
    (void)defined;
}

TileMap groundMap()
{
    TileMap map(kSide, kSide);
    for (int32_t row = 0; row < kSide; ++row)
        for (int32_t col = 0; col < kSide; ++col) {
            TileCell cell;
            cell.type = 1;
            map.setTileCell(col, row, cell);
        }
    return map;
}

// The yardstick: the same cells of the blast's disc visited in a plain nested loop, reading each
// cell's type and nothing more.
void bareLoop(const TileMap& map, int64_t& sum)
{
    const int32_t r = BasicBoarsplosion::kRadius;
    for (int32_t col = kCentre - r; col <= kCentre + r; ++col)
        for (int32_t row = kCentre - r; row <= kCentre + r; ++row) {
            const int32_t dx = col - kCentre, dy = row - kCentre;
            if (dx * dx + dy * dy <= r * r && map.contains(col, row))
                sum += map.tileAt(col, row).type;
        }
    benchmark::DoNotOptimize(sum);
}

void BM_BlastAgainstBareLoop(benchmark::State& state)
{
    defineTiles();
    // The map of a play world, whose particles the blast's flames join.
    World world;
    TileMap& map = world.tiles();
    map = groundMap();
    int64_t sum = 0;
    RatioTimer {"blast", "bare_loop", 1e6, "us"}.run(
        state,
        [&] {
            BasicBoarsplosion::blast(map, kCentre, kCentre);
            world.emitters().clear();
        },
        [&] { bareLoop(map, sum); });
    benchmark::DoNotOptimize(impacts);
    state.counters["cells"] = double(map.cellsInRadius(kCentre, kCentre, BasicBoarsplosion::kRadius).size());
}

// The same impacts without the flames, to tell the reactions' share from the effects'.
void BM_ImpactsOnlyAgainstBareLoop(benchmark::State& state)
{
    defineTiles();
    TileMap map = groundMap();
    int64_t sum = 0;
    RatioTimer {"impacts", "bare_loop", 1e6, "us"}.run(
        state,
        [&] {
            for (const CellDistance& cell : map.cellsInRadius(kCentre, kCentre, BasicBoarsplosion::kRadius))
                (void)tileReact(map, cell.col, cell.row, TileTrigger::Impact,
                    BlockReactionArgs {BasicBoarsplosion::powerAt(cell.distanceSquared), TileDir::Up, 0});
        },
        [&] { bareLoop(map, sum); });
    benchmark::DoNotOptimize(impacts);
}

} // namespace

BENCHMARK(BM_ImpactsOnlyAgainstBareLoop)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlastAgainstBareLoop)->UseManualTime()->Unit(benchmark::kMicrosecond);
