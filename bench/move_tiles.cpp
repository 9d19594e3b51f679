// The script command "MoveTiles" over a block of 100 x 100 tiles, moved down by its own height
// into open ground through the command as a script runs it (made from its parsed blob, then one
// update), against a plain copy of the same cells to the same places, each cell copied and its
// source emptied, in the same run ("ratio" is ours over the copy). A second case moves the whole of
// a 1024 x 1024 map, the largest a stage may be, one row down: the most one command can ask of a
// tick, which lasts 166,660 us.
#include "RatioTimer.h"
#include "core/NameHash.h"
#include "script/CutComRegistry.h"
#include "script/CutsceneController.h"
#include "tiles/TileMap.h"
#include "world/World.h"

#include <benchmark/benchmark.h>
#include <wx/log.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr uint16_t kRock = 1;

void moveTiles(benchmark::State& state, int32_t side, int32_t width, int32_t height, int32_t distance)
{
    wxLogNull quiet;
    World world;
    world.tiles().resize(width, height);
    for (int32_t x = 0; x < side; ++x)
        for (int32_t y = 0; y < side; ++y)
            world.tiles().tileDataAt(x, y).type = kRock;
    const TileMap start = world.tiles();
    world.objects().reset();
    auto script = std::make_shared<CutsceneController>(world);
    world.addSequence(script);

    const NameHash name("MoveTiles");
    const std::string line
        = "[0,0," + std::to_string(side - 1) + "," + std::to_string(side - 1) + "] down " + std::to_string(distance);
    const auto parsed = CutComRegistry::instance().createParsed(name, line.c_str(), script.get());
    if (!parsed || parsed->syntaxInvalid)
        std::abort();
    Bytes blob;
    serializeFields(blob, *parsed);

    RatioTimer timer;
    timer.theirs = "plain_copy";
    timer.run(
        state,
        [&] {
            const auto command = CutComRegistry::instance().createFromBytes(name, blob, script.get());
            benchmark::DoNotOptimize(command->update());
        },
        [&] {
            for (int32_t x = 0; x < side; ++x) {
                for (int32_t y = side - 1; y >= 0; --y) {
                    world.tiles().setTileCell(x, y + distance, world.tiles().tileAt(x, y));
                    world.tiles().setTileCell(x, y, TileCell {});
                }
            }
            benchmark::ClobberMemory();
        },
        [&] { world.tiles() = start; });
    // The tiles arrive at the next commit; checked once, outside the timing.
    world.tiles() = start;
    CutComRegistry::instance().createFromBytes(name, blob, script.get())->update();
    world.tiles().rotateActivityGrids();
    world.tiles().commitMovedTiles();
    if (world.tiles().tileAt(side - 1, side - 1 + distance).type != kRock || world.tiles().tileAt(0, 0).type != 0)
        std::abort();
    state.counters["cells"] = double(side) * side;
}

void moveTiles100(benchmark::State& state) { moveTiles(state, 100, 100, 200, 100); }
void moveWholeMap(benchmark::State& state) { moveTiles(state, 1024, 1024, 1025, 1); }

} // namespace

BENCHMARK(moveTiles100)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(moveWholeMap)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
