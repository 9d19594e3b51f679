// The level editor over a pile: 65,536 rival waypoints (no fields, so each takes the next id) on
// one cell of a 20 x 12 map, packed as the game packs a level. Two cases:
// - opening the packed file (inflated, read, every object made and filed), as wall time, against
//   an aim of 3 seconds ("open_s", "within_aim" 1 when met);
// - one editor frame over the pile (keys, tools, the object index, every drawing pass) against one
//   over the same map holding only the pile's top 64 waypoints, both submitting into the sprite
//   render's own queue and timed as this thread's CPU time; "ratio" is the pile's over the top's.
#include "AimReport.h"
#include "RatioTimer.h"
#include "SubmitOnlySprites.h"

#include "core/FileUtil.h"
#include "editor/MapEditor.h"
#include "input/RawInputState.h"
#include "world/LevelFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr ObjectType kRivalWaypoint = 74;
constexpr double kOpenAimSeconds = 3.0;

// A packed level of `count` waypoints on cell (5, 5), written into the benchmark's own folder.
std::string pileFile(size_t count)
{
    TileMap map(20, 12);
    const std::vector<ObjectRecord> pile(count, ObjectRecord {kRivalWaypoint, 5, 5, {}});
    const std::optional<Bytes> packed = deflateLevel(writeLevelFile(LevelHeader {}, map, pile));
    const std::string path = (std::filesystem::temp_directory_path()
        / ("kestrune-pile-" + std::to_string(count) + "-" + std::to_string(getpid()) + ".gzip"))
                                 .string();
    if (!packed || !writeFileAtomically(path, *packed))
        std::abort();
    return path;
}

struct Stage
{
    SubmitOnlySprites queue;
    SubmitOnlyRenderer renderer {queue};
    const Current<GameRenderer>::Scope installed {renderer};
};

void BM_EditorOpensAPile(benchmark::State& state)
{
    Stage stage;
    const std::string path = pileFile(kMaxLevelObjects);
    double worst = 0;
    for (auto _ : state) {
        MapEditor editor;
        const auto start = std::chrono::steady_clock::now();
        if (!editor.loadLevel(path.c_str()))
            std::abort();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        worst = std::max(worst, seconds);
    }
    std::filesystem::remove(path);
    state.counters["open_s"] = worst;
    state.counters["aim_s"] = kOpenAimSeconds;
    state.counters["within_aim"] = reportAim(state, "open a pile of 65,536", worst, kOpenAimSeconds, "s") ? 1 : 0;
}

void BM_EditorFrameOverAPileAgainstItsTop(benchmark::State& state)
{
    Stage stage;
    const std::string pilePath = pileFile(kMaxLevelObjects);
    const std::string topPath = pileFile(MapEditor::kDrawnPerCell);
    MapEditor pile;
    MapEditor top;
    if (!pile.loadLevel(pilePath.c_str()) || !top.loadLevel(topPath.c_str()))
        std::abort();
    std::filesystem::remove(pilePath);
    std::filesystem::remove(topPath);
    rawInput().init();
    RatioTimer timer {"pile_frame", "top_frame"};
    timer.threadCpuTime = true;
    timer.run(
        state,
        [&] {
            rawInput().advanceTick();
            pile.tick();
        },
        [&] {
            rawInput().advanceTick();
            top.tick();
        });
    state.counters["objects"] = double(pile.objects().list().size());
    state.counters["drawn"] = double(pile.drawn.size());
    rawInput().init();
}

} // namespace

BENCHMARK(BM_EditorOpensAPile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EditorFrameOverAPileAgainstItsTop)->Unit(benchmark::kMicrosecond);
