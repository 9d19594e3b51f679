// Building and laying out a world map of 500 stages: the reachability walk over the doors (stage
// positions and connectors) and the progress update from the save (counters, shown flags, stage
// boxes, bounds and both spatial indexes), timed beside a plain breadth-first walk over the same
// door graph in the same iterations. "ratio" is the map's time over the plain walk's.
#include "RatioTimer.h"

#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "world/WorldMap.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

constexpr int kStages = 500;

void addDoor(WorldMap::StageInfo& stage, const std::string& target, int col, bool exit, bool arrival)
{
    WorldMap::Door& door = stage.doors[NameHash(target).value];
    door.name = target;
    door.col = col;
    door.row = 6;
    door.targetLevel = target.substr(0, target.find('?'));
    door.targetEntry = target.find('?') == std::string::npos ? "" : target.substr(target.find('?') + 1);
    door.isExit = exit;
    door.isArrival = arrival;
    door.owner = &stage;
}

// Stage i is joined both ways to i + 1, and every seventh stage to i + 7 through a named entry,
// so the walk meets stages it already reached; every stage was visited in the save.
void buildGraph(WorldMap& map)
{
    for (int i = 0; i < kStages; ++i) {
        WorldMap::StageInfo& stage = map.addStage("s" + std::to_string(i));
        stage.widthTiles = 20 + i % 30;
        stage.heightTiles = 12 + i % 10;
        stage.gemCount = i % 4;
        saveGame().levelRecord(NameHash(stage.name).value).flags |= SaveGame::LevelSaveData::kVisitedBit;
    }
    for (int i = 0; i < kStages; ++i) {
        WorldMap::StageInfo& stage = *map.findStage("s" + std::to_string(i));
        if (i + 1 < kStages)
            addDoor(stage, "s" + std::to_string(i + 1), 19, true, true);
        if (i > 0)
            addDoor(stage, "s" + std::to_string(i - 1), 1, true, true);
        if (i % 7 == 0 && i + 7 < kStages)
            addDoor(stage, "s" + std::to_string(i + 7) + "?far", 10, true, false);
        if (i % 7 == 0 && i >= 7)
            addDoor(stage, "s" + std::to_string(i - 7) + "?far", 12, false, true);
    }
}

// The yardstick: breadth-first over the same doors, by the same name lookups, counting stages.
size_t plainWalk(const WorldMap& map)
{
    std::unordered_set<uint32_t> seen;
    std::deque<const WorldMap::StageInfo*> queue;
    const WorldMap::StageInfo* start = map.findStage("s0");
    seen.insert(NameHash(start->name).value);
    queue.push_back(start);
    while (!queue.empty()) {
        const WorldMap::StageInfo* stage = queue.front();
        queue.pop_front();
        for (const auto& [key, door] : stage->doors) {
            if (!door.isExit)
                continue;
            const uint32_t target = NameHash(door.targetLevel).value;
            const WorldMap::StageInfo* next = map.findStage(target);
            if (next && seen.insert(target).second)
                queue.push_back(next);
        }
    }
    return seen.size();
}

void BM_BuildWorldMap500(benchmark::State& state)
{
    saveGame().reset();
    WorldMap map("bench");
    buildGraph(map);
    RatioTimer timer;
    timer.theirs = "bfs";
    timer.threadCpuTime = true; // the machine is shared: CPU time of this thread for both
    timer.run(
        state,
        [&] {
            map.walkFrom("s0");
            map.updateProgress();
            benchmark::DoNotOptimize(map.counters().visitedCount);
        },
        [&] { benchmark::DoNotOptimize(plainWalk(map)); },
        [&] {
            // The walk expects a graph as read: nothing visited yet.
            for (auto& [key, stage] : map.stages())
                stage->visitCount = 0;
        });
    state.counters["stages"] = double(map.counters().stageCount);
    state.counters["connectors"] = double(map.connectors().size());
    saveGame().reset();
}

} // namespace

BENCHMARK(BM_BuildWorldMap500)->UseManualTime()->Unit(benchmark::kMicrosecond);
