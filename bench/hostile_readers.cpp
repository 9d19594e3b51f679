// What the largest damaged or hostile files the readers accept cost: a 4 MiB light definition file
// and a 4 MiB prefab file whose every entry runs past its cap (each reading's warnings are counted
// in "log_lines": a repeated one is logged once), and a world-map graph at the reader's caps (1 MiB,
// 1024 stages, every door an exit joined back) read, walked and counted for progress as a map
// screen loads it.
#include "core/NameHash.h"
#include "effects/LightDefs.h"
#include "render/SpriteRegistry.h"
#include "world/PrefabDefs.h"
#include "world/WorldMap.h"

#include <benchmark/benchmark.h>
#include <wx/log.h>

#include <string>

namespace {

constexpr size_t kFileBytes = size_t(4) << 20;

// Counts the lines the reading logs and keeps none of them.
class CountingLog : public wxLog
{
public:
    size_t lines = 0;

protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString&) override { ++lines; }
};

// A light definition file of `bytes` or a little more: definitions whose glow lists and whose
// sprites' animation-name lists all run past their caps.
std::string floodingLights(size_t bytes)
{
    std::string names;
    for (int i = 0; i < 80; ++i)
        names += std::string(i ? "," : "") + "\"n\"";
    std::string glows;
    for (int i = 0; i < 80; ++i)
        glows += std::string(i ? "," : "") + "{}";
    const std::string sprite = R"({"type": "animated", "variation": {"names": [)" + names + "]}}";
    std::string text = "{";
    for (int d = 0; text.size() < bytes; ++d)
        text += std::string(d ? "," : "") + "\"L" + std::to_string(d) + R"(": {"on": {"glows": [)" + glows
            + R"(], "sprites": [)" + sprite + "," + sprite + "]}}";
    return text + "}";
}

// A prefab file of `bytes` or a little more: prefabs whose lists all run past their cap.
std::string floodingPrefabs(size_t bytes)
{
    std::string pieces;
    for (size_t i = 0; i <= kMaxPrefabPieces; ++i)
        pieces += std::string(i ? "," : "") + "\"a\"";
    std::string text = "{";
    for (int p = 0; text.size() < bytes; ++p)
        text += std::string(p ? "," : "") + "\"p" + std::to_string(p) + "\": {\"middle\": [" + pieces + "]}";
    return text + "}";
}

// Reads `text` once per iteration through `read`, counting the lines the reading logs.
template <typename Read> void readFlood(benchmark::State& state, const std::string& text, Read read)
{
    CountingLog counter;
    wxLog* const previous = wxLog::SetActiveTarget(&counter);
    size_t lines = 0;
    for (auto _ : state) {
        counter.lines = 0;
        read();
        lines = counter.lines;
    }
    wxLog::SetActiveTarget(previous);
    state.counters["log_lines"] = double(lines);
    state.counters["file_bytes"] = double(text.size());
}

void BM_LightDefsFlood(benchmark::State& state)
{
    getSpriteRegistry().getOrCreateSheet(kLightSheet).setSize(64, 64);
    const std::string text = floodingLights(kFileBytes);
    readFlood(state, text, [&] {
        lightDefRegistry().clear();
        addLightDefsFromText(text, "flood.json");
        benchmark::DoNotOptimize(lightDefRegistry().size());
    });
}
BENCHMARK(BM_LightDefsFlood)->Unit(benchmark::kMillisecond);

void BM_PrefabDefsFlood(benchmark::State& state)
{
    getSpriteRegistry().getOrCreateSheet("prefab").setSize(64, 64);
    const std::string text = floodingPrefabs(kFileBytes);
    readFlood(state, text, [&] {
        loadPrefabDefsFrom("/nonexistent-prefabs");
        addPrefabDefsFromText(PrefabKind::Column, text, "flood.json");
        benchmark::DoNotOptimize(columnPrefabNames().size());
    });
}
BENCHMARK(BM_PrefabDefsFlood)->Unit(benchmark::kMillisecond);

// The largest graph the reader takes whole: kMaxStages stages, and as many doors as fit the file
// cap, each an exit to another stage with the arrival back, so the walk joins every one.
Bytes graphAtTheCaps()
{
    WorldMap map("caps");
    const uint32_t stages = WorldMap::kMaxStages;
    for (uint32_t i = 0; i < stages; ++i)
        map.addStage("s" + std::to_string(i)).widthTiles = 20;
    Bytes image;
    for (uint32_t round = 1; round < WorldMap::kMaxDoorsPerStage / 2; ++round) {
        for (uint32_t i = 0; i < stages; ++i) {
            const std::string from = "s" + std::to_string(i);
            const std::string to = "s" + std::to_string((i + round) % stages);
            WorldMap::Door& exit = map.findStage(from)->doors[NameHash(to).value];
            exit.name = exit.targetLevel = to;
            exit.isExit = exit.isArrival = true;
            WorldMap::Door& back = map.findStage(to)->doors[NameHash(from).value];
            back.name = back.targetLevel = from;
            back.isExit = back.isArrival = true;
        }
        Bytes next;
        map.writeGraph(next);
        if (next.size() > WorldMap::kMaxFileBytes)
            break;
        image = std::move(next);
    }
    return image;
}

void BM_WorldMapGraphAtTheCaps(benchmark::State& state)
{
    const Bytes image = graphAtTheCaps();
    wxLogNull quiet;
    size_t doors = 0;
    for (auto _ : state) {
        WorldMap map("caps");
        benchmark::DoNotOptimize(map.readGraph(image, "caps.grf"));
        map.walkFrom("s0");
        map.updateProgress();
        doors = 0;
        for (const auto& [key, stage] : map.stages())
            doors += stage->doors.size();
    }
    state.counters["file_bytes"] = double(image.size());
    state.counters["doors"] = double(doors);
}
BENCHMARK(BM_WorldMapGraphAtTheCaps)->Unit(benchmark::kMillisecond);

} // namespace
