// Demo content: the world maps of the demo stages, built as the world-map editor builds them. For
// every description in "worldmap/" (hand-written in data/worldmap/), each listed level written by
// the levels step is audited (its doors, counts and minimap painted from the tile atlas's
// swatches), the walk from the description's centre stage lays the stages out, and the graph and
// layout files go to "worldmap/" and the minimap pictures to "images/basemap/". The designer's
// relic counts (which an audit leaves alone) are the relic objects each stage holds. The empty
// "audits" folder lets the developer build's world-map editor write its level audits.

#include "DemoContent.h"

#include "core/FileUtil.h"
#include "objects/ObjectTypeRegistry.h"
#include "platform/PngImage.h"
#include "tiles/BlockRegistry.h"
#include "tiles/TileDefs.h"
#include "world/LevelFile.h"
#include "world/WorldMap.h"
#include "world/WorldMapMeta.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// The relic objects of a level.
int relicsIn(std::span<const uint8_t> level, const std::string& source)
{
    const std::optional<LevelLayout> layout = readLevelLayout(level, source);
    if (!layout || !layout->chunk)
        return 0;
    const ObjectType relic = ObjectTypeRegistry::instance().typeByName("relic");
    int count = 0;
    for (const ObjectRecordView& record : layout->chunk->records)
        count += record.kind == relic;
    return count;
}

bool writeDemoWorldMaps(const std::string& dataFolder)
{
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dataFolder);
    loadTileDefsFrom("tiledefs", BlockRegistry::instance());
    // Installed while the maps are built, as the game's is while its screens run.
    WorldMapMeta meta;
    const Current<WorldMapMeta>::Scope installed {meta};
    meta.loadJsonFrom("worldmap");
    meta.buildTileSwatches();
    bool ok = !meta.maps().empty();
    if (!ok)
        std::fprintf(stderr, "demo world maps: no description in worldmap/\n");
    auto readLevel = [](const std::string& name) { return readWholeFile("levels/" + name + ".dat"); };
    for (const auto& [key, info] : meta.maps()) {
        WorldMap map(info.fileName, true);
        if (!map.buildFromLevels(meta, readLevel)) {
            ok = false;
            continue;
        }
        for (const std::string& level : info.levels) {
            WorldMap::StageInfo* stage = map.findStage(level);
            const auto bytes = readLevel(level);
            if (!stage || !bytes) {
                std::fprintf(stderr, "demo world maps: %s lists %s, which was not written\n", info.fileName.c_str(),
                    level.c_str());
                ok = false;
                continue;
            }
            stage->relicCount = relicsIn(*bytes, level);
        }
        ok = ok && map.saveLayout() && map.saveGraph();
    }
    ok = ok && meta.minimapPack().saveImages(WorldMapMeta::kBasemapFolder);
    // The world-map editor writes its level audits into this folder when it is there.
    std::error_code error;
    std::filesystem::create_directories("audits", error);
    ok = ok && !error;
    std::filesystem::current_path(previous);
    return ok;
}

[[maybe_unused]] const bool registered = registerDemoContentStep({"worldmap", writeDemoWorldMaps});

} // namespace
