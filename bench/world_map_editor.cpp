// Entering the world-map editor with 200 levels of the demo's size: every level file of the folder
// read and painted into its minimap, the minimaps packed and written, then the validation of the
// 200 levels the map lists (each audited again into its text audit, its doors and counts), the
// page packed, the walk, the layout and the selection index. The yardstick loads the same files
// alone: read, the header and objects chunk checked and the tile map read. The levels are the
// demo's stages of the build's data folder, copied round-robin under 200 names into a folder of the
// benchmark's own. Both run in the same iterations as wall time (the editor's writes count);
// "ratio" is the editor's time over the loads'. "first": no audit or minimap on disk yet, so every
// one is written (atomically and durably: the file and its folder synced); "again": entering once
// more without a change, so each is read and compared and none written.
#include "RatioTimer.h"

#include "core/FileUtil.h"
#include "editor/WorldMapEditor.h"
#include "tiles/TileMap.h"
#include "world/LevelFile.h"
#include "world/WorldMap.h"
#include "world/WorldMapMeta.h"

#include <benchmark/benchmark.h>
#include <wx/log.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kLevels = 200;

std::string levelName(int i)
{
    char name[16];
    std::snprintf(name, sizeof name, "lv%03d", i);
    return name;
}

// The folder: "levels" with the 200 copies and "audits"; the record gets the description of the map
// listing them and the tile swatches.
bool prepareFolder(const fs::path& folder, WorldMapMeta& meta)
{
    const fs::path demo = fs::path(KESTRUNE_BENCH_DATA_DIR) / "levels";
    std::vector<fs::path> stages;
    for (const fs::directory_entry& entry : fs::directory_iterator(demo))
        if (entry.path().extension() == ".dat")
            stages.push_back(entry.path());
    if (stages.empty())
        return false;
    std::sort(stages.begin(), stages.end());
    fs::create_directories(folder / "levels");
    fs::create_directories(folder / "audits");
    std::string list;
    for (int i = 0; i < kLevels; ++i) {
        fs::copy_file(stages[size_t(i) % stages.size()], folder / "levels" / (levelName(i) + ".dat"),
            fs::copy_options::overwrite_existing);
        list += (i ? ", \"" : "\"") + levelName(i) + "\"";
    }
    meta.addDescription(
        "{\"name\": \"map mine\", \"graph center\": \"lv000\", \"levels\": [" + list + "]}", "mine", "mine.json");
    RgbaImage atlas;
    atlas.width = atlas.height = 1024;
    atlas.pixels.assign(size_t(1024) * 1024 * 4, 200);
    meta.buildTileSwatchesFrom(atlas, "bench atlas");
    return true;
}

size_t loadAlone()
{
    size_t cells = 0;
    for (int i = 0; i < kLevels; ++i) {
        const std::string path = "./levels/" + levelName(i) + ".dat";
        const std::optional<Bytes> bytes = readWholeFile(path, kMaxLevelBytes);
        if (!bytes)
            continue;
        const std::optional<LevelLayout> layout = readLevelLayout(*bytes, path);
        TileMap tiles;
        if (layout && tiles.load(*bytes, layout->tileOffset, TileMap::OnLoad::Skip))
            cells += size_t(tiles.width()) * size_t(tiles.height());
    }
    return cells;
}

void enterWorldMapEditor(benchmark::State& state, bool firstTime)
{
    const wxLogNull quiet;
    const fs::path folder = fs::temp_directory_path() / ("kestrune-bench-wme-" + std::to_string(::getpid()));
    const fs::path previous = fs::current_path();
    WorldMapMeta meta;
    const Current<WorldMapMeta>::Scope installed {meta};
    if (!prepareFolder(folder, meta)) {
        state.SkipWithError("no demo levels in the build's data folder");
        return;
    }
    fs::current_path(folder);
    WorldMapEditor editor;
    RatioTimer timer;
    timer.theirs = "load_alone";
    timer.scale = 1e3;
    timer.unit = "ms";
    timer.run(
        state,
        [&] {
            editor.enter();
            benchmark::DoNotOptimize(editor.worldMap());
        },
        [&] { benchmark::DoNotOptimize(loadAlone()); },
        // Each entry starts from the pictures and pack a game start has: none.
        [&] {
            meta.clearMinimapPack();
            if (!firstTime)
                return;
            std::error_code error;
            fs::remove_all("images", error);
            for (int i = 0; i < kLevels; ++i)
                fs::remove("audits/" + levelName(i) + ".txt", error);
        });
    state.counters["stages"] = double(editor.worldMap()->stages().size());
    fs::current_path(previous);
    std::error_code error;
    fs::remove_all(folder, error);
}

void BM_EnterWorldMapEditor200First(benchmark::State& state) { enterWorldMapEditor(state, true); }
void BM_EnterWorldMapEditor200Again(benchmark::State& state) { enterWorldMapEditor(state, false); }

} // namespace

BENCHMARK(BM_EnterWorldMapEditor200First)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnterWorldMapEditor200Again)->UseManualTime()->Unit(benchmark::kMillisecond);
