// Ten bombs going off at once in a field of breakable rock: each blast gives the impact reaction
// (damage, and breaking at no health left) to every cell of its area, about 170 cells, with a
// flame where the blow is strong. Yardstick: the bare nested loop over the same columns and rows
// of the ten areas, testing the same distance rule and reading each cell's tile, without the
// reactions. "ratio" is ours over the yardstick: what the tiles' reactions and the flames add per
// cell. The field is laid anew before every pair, untimed, so every run breaks the same rock.
#include "RatioTimer.h"
#include "effects/EmitterManager.h"
#include "objects/kinds/Bombs.h"
#include "tiles/BlockRegistry.h"
#include "tiles/TileDefs.h"
#include "tiles/TileMap.h"
#include "world/World.h"

#include <benchmark/benchmark.h>

#include <array>
#include <utility>

namespace {

constexpr int32_t kWidth = 96;
constexpr int32_t kHeight = 48;
constexpr int kBombs = 10;

void defineTiles()
{
    static const bool defined = [] {
        addTileDefsFromText(R"({"rock": {"BlockGUID": 1, "Reactions": {"impact": "impact_default",
            "damage": "core_damage", "break_tile": "core_break", "occupied": "core_occupied"},
            "Actions": {"init": "core_init"}}})",
            "bench tile definitions", BlockRegistry::instance());
        return true;
    }();
    (void)defined;
}

TileMap rockField()
{
    TileMap map(kWidth, kHeight);
    const uint16_t rock = tileTypeByName("rock");
    for (int32_t row = 0; row < kHeight; ++row)
        for (int32_t col = 0; col < kWidth; ++col)
            map.placeTile(col, row, rock);
    return map;
}

// Ten bombs in two rows of five, their areas overlapping a little, as a chain of bombs would.
std::array<std::pair<int32_t, int32_t>, kBombs> bombCells()
{
    std::array<std::pair<int32_t, int32_t>, kBombs> cells {};
    for (int i = 0; i < kBombs; ++i)
        cells[size_t(i)] = {8 + (i % 5) * 18, 12 + (i / 5) * 22};
    return cells;
}

void bareLoop(const TileMap& map, int64_t& sum)
{
    for (const auto& [col, row] : bombCells())
        for (int32_t i = col - BasicBomb::kBlastColumns; i <= col + BasicBomb::kBlastColumns; ++i)
            for (int32_t j = row - BasicBomb::kBlastRows; j <= row + BasicBomb::kBlastRows; ++j) {
                const int32_t dc = i - col, dr = (j - row) / 2;
                if (dc * dc + dr * dr <= BasicBomb::kBlastReach && map.contains(i, j))
                    sum += map.tileAt(i, j).type;
            }
    benchmark::DoNotOptimize(sum);
}

void BM_TenBlastsAgainstBareLoop(benchmark::State& state)
{
    defineTiles();
    const TileMap field = rockField();
    // The map of a play world, whose particles the blasts' flames join.
    World world;
    TileMap& map = world.tiles();
    map = field;
    int64_t sum = 0;
    RatioTimer {"blasts", "bare_loop", 1e6, "us"}.run(
        state,
        [&] {
            for (const auto& [col, row] : bombCells())
                BasicBomb::blast(
                    map, col, row, BasicBomb::kBlastColumns, BasicBomb::kBlastRows, BasicBomb::kBlastReach);
        },
        [&] { bareLoop(map, sum); },
        [&] {
            map = field;
            world.emitters().clear();
        });
    int64_t broken = 0;
    for (int32_t row = 0; row < kHeight; ++row)
        for (int32_t col = 0; col < kWidth; ++col)
            broken += map.tileAt(col, row).type == 0 ? 1 : 0;
    state.counters["broken_cells"] = double(broken);
}

} // namespace

BENCHMARK(BM_TenBlastsAgainstBareLoop)->UseManualTime()->Unit(benchmark::kMicrosecond);
