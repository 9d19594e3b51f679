// One logic tick of the tile map on maps of 256 x 256, 512 x 512 and 1024 x 1024 cells, with a
// full active region (49 x 33 cells) of moving tiles: the region set (the activity grids rotate),
// the moves of the tick before committed, the region's thinks run, half of which push their tile
// one cell. Yardstick: what a rotation must cost at least, a swap of two plain activity grids of
// the same map and a reset of the cells a tick touches (the region and the column on each side
// that a push can reach). The rotation alone is timed against that same swap and reset, and the
// think pass against a loop calling a function pointer for each cell of the region. Last,
// `tileAt` with its four neighbours over a 1024 x 1024 map against an inline array index with the
// same bounds test. "ratio" is ours over the yardstick in every case; the tick and the rotation
// cost the same on every map size when they cost only what the region needs.
#include "RatioTimer.h"
#include "core/NameHash.h"
#include "tiles/BlockRegistry.h"
#include "tiles/Grid2D.h"
#include "tiles/TileDefs.h"
#include "tiles/TileMap.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The window the world keeps around the camera and the miners: 24 columns and 16 rows each side.
constexpr int32_t kRegionWidth = 49;
constexpr int32_t kRegionHeight = 33;

constexpr uint16_t kGround = 1;
constexpr uint16_t kMover = 2;
constexpr uint16_t kCounter = 3;

// A tile that pushes itself one cell each tick, right and left in turn, the way pushed and
// falling tiles move: through pushTile, which asks the occupancy query, and moveTile.
struct Shuttle : Block::Action
{
    int act(TileMap& map, int col, int row) override
    {
        const int direction = (col + row) % 2 == 0 ? TileDir::Right : TileDir::Left;
        map.pushTile(col, row, 1, direction, OccupancyQuery::ObjectsAndTiles, false);
        return 0;
    }
};

// A tile whose think only counts, so that the think pass shows the cost of reaching each cell's
// behaviour.
int thinks = 0;
struct Counter : Block::Action
{
    int act(TileMap&, int, int) override { return ++thinks; }
};

// Solid ground that thinks nothing.
struct Solid : Block::Reaction
{
    int react(TileMap&, int, int, BlockReactionArgs& args) override { return args.amount != 0 ? 1 : 0; }
};

void defineTiles()
{
    static const bool defined = [] {
        static BlockRegistry registry;
        registry.registerAction(NameHash("bench_shuttle"), [] { return std::make_unique<Shuttle>(); });
        registry.registerReaction(NameHash("bench_solid"), [] { return std::make_unique<Solid>(); });
        registry.registerAction(NameHash("bench_counter"), [] { return std::make_unique<Counter>(); });
        addTileDefsFromText(R"({
            "ground": {"BlockGUID": 1, "Reactions": {"occupied": "bench_solid"}},
            "shuttle": {"BlockGUID": 2, "Actions": {"think": "bench_shuttle"}, "Reactions": {"occupied": "bench_solid"}},
            "counter": {"BlockGUID": 3, "Actions": {"think": "bench_counter"}}
        })",
            "bench tile definitions", registry);
        return true;
    }();
    (void)defined;
}

// A map of ground with the active region in its middle: every other cell of the region holds a
// shuttle (or a counter), with a free cell on each side to move into.
struct TickWorld
{
    explicit TickWorld(int32_t side, uint16_t regionTile = kMover)
        : map(side, side)
    {
        defineTiles();
        x0 = side / 2 - kRegionWidth / 2;
        y0 = side / 2 - kRegionHeight / 2;
        for (int32_t row = 0; row < side; ++row) {
            for (int32_t col = 0; col < side; ++col) {
                const bool inRegion = col >= x0 && col < x0 + kRegionWidth && row >= y0 && row < y0 + kRegionHeight;
                TileCell cell;
                cell.type = inRegion ? ((col + row) % 2 == 0 ? regionTile : 0) : kGround;
                map.setTileCell(col, row, cell);
            }
        }
        tick();
    }
    void setRegion() { map.setActiveRegion(x0, x0 + kRegionWidth - 1, y0, y0 + kRegionHeight - 1); }
    void tick()
    {
        setRegion();
        map.commitMovedTiles();
        map.thinkActiveRegion();
    }

    TileMap map;
    int32_t x0 = 0;
    int32_t y0 = 0;
};

// The least a rotation can do: swap two plain grids and reset, row by row, the cells a tick
// touched (the region and the column on each side a push reaches).
struct RegionReset
{
    explicit RegionReset(int32_t side)
        : current(side, side)
        , previous(side, side)
        , x0(side / 2 - kRegionWidth / 2 - 1)
        , y0(side / 2 - kRegionHeight / 2)
    {
    }
    void rotate()
    {
        std::swap(current, previous);
        for (int32_t row = y0; row < y0 + kRegionHeight; ++row) {
            TileActivity* first = &current.at(x0, row);
            std::fill(first, first + kRegionWidth + 2, TileActivity {});
        }
        benchmark::DoNotOptimize(current.data());
    }
    Grid2D<TileActivity> current;
    Grid2D<TileActivity> previous;
    int32_t x0;
    int32_t y0;
};

void BM_LogicTickAgainstGridReset(benchmark::State& state)
{
    const int32_t side = int32_t(state.range(0));
    TickWorld world(side);
    RegionReset yardstick(side);
    RatioTimer {"tick", "swap_reset", 1e6, "us"}.run(
        state, [&] { world.tick(); }, [&] { yardstick.rotate(); });
}

void BM_RotationAgainstGridReset(benchmark::State& state)
{
    const int32_t side = int32_t(state.range(0));
    TickWorld world(side);
    RegionReset yardstick(side);
    // Each rotation resets what the tick before it wrote, so a tick runs untimed in between.
    RatioTimer {"rotation", "swap_reset", 1e6, "us"}.run(
        state, [&] { world.setRegion(); }, [&] { yardstick.rotate(); },
        [&] {
            world.map.commitMovedTiles();
            world.map.thinkActiveRegion();
        });
}

using CellFunction = int (*)(TileMap&, int, int);
int ignoreCell(TileMap&, int, int) { return 0; }
int countCell(TileMap&, int, int) { return ++thinks; }

void BM_ThinkPassAgainstFunctionPointerLoop(benchmark::State& state)
{
    const int32_t side = int32_t(state.range(0));
    TickWorld world(side, kCounter);
    world.setRegion();
    // One function per type, as the definitions hold one think per type.
    static const CellFunction functions[4] = {ignoreCell, ignoreCell, ignoreCell, countCell};
    RatioTimer {"think", "pointer_loop", 1e6, "us"}.run(
        state, [&] { world.map.thinkActiveRegion(); },
        [&] {
            for (int32_t col = world.x0; col < world.x0 + kRegionWidth; ++col) {
                for (int32_t row = world.y0; row < world.y0 + kRegionHeight; ++row)
                    functions[world.map.tileAt(col, row).type & 3](world.map, col, row);
            }
        });
    benchmark::DoNotOptimize(thinks);
}

void BM_TileAtAndNeighboursAgainstInlineIndex(benchmark::State& state)
{
    constexpr int32_t kSide = 1024;
    TileMap map(kSide, kSide);
    std::vector<TileCell> plain(std::size_t(kSide) * kSide);
    for (int32_t row = 0; row < kSide; ++row) {
        for (int32_t col = 0; col < kSide; ++col) {
            TileCell cell;
            cell.type = uint16_t((col * 3 + row) % 7);
            map.setTileCell(col, row, cell);
            plain[std::size_t(row) * kSide + std::size_t(col)] = cell;
        }
    }
    static const TileCell empty;
    // The sizes are read at run time, as the map's are.
    volatile int32_t sideAtRunTime = kSide;
    const int32_t width = sideAtRunTime;
    const int32_t height = sideAtRunTime;
    const TileCell* cells = plain.data();
    const auto inlineAt = [&](int32_t col, int32_t row) -> const TileCell& {
        return uint32_t(col) < uint32_t(width) && uint32_t(row) < uint32_t(height)
            ? cells[std::size_t(row) * std::size_t(width) + std::size_t(col)]
            : empty;
    };
    const auto sweep = [](auto at) {
        uint32_t sum = 0;
        for (int32_t row = 0; row < kSide; ++row) {
            for (int32_t col = 0; col < kSide; ++col)
                sum += at(col, row).type + at(col - 1, row).type + at(col + 1, row).type + at(col, row - 1).type
                    + at(col, row + 1).type;
        }
        benchmark::DoNotOptimize(sum);
    };
    RatioTimer {"tileAt", "inline_index", 1e3, "ms"}.run(
        state, [&] { sweep([&](int32_t c, int32_t r) -> const TileCell& { return map.tileAt(c, r); }); },
        [&] { sweep(inlineAt); });
}

void mapSides(benchmark::internal::Benchmark* b)
{
    b->Arg(256)->Arg(512)->Arg(1024)->UseManualTime()->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(BM_LogicTickAgainstGridReset)->Apply(mapSides);
BENCHMARK(BM_RotationAgainstGridReset)->Apply(mapSides);
BENCHMARK(BM_ThinkPassAgainstFunctionPointerLoop)->Arg(256)->Arg(1024)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TileAtAndNeighboursAgainstInlineIndex)->UseManualTime()->Unit(benchmark::kMillisecond);
