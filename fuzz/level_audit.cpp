// The world-map editor's level audit from arbitrary bytes taken as a level file: a level that reads
// gives an audit text of its heading and one "O:" line per object record, and its stage on the
// world map (with its doors, each knowing its stage, its counts and its minimap); one that does not
// read leaves the map without the stage.
#include "editor/WorldMapEditor.h"
#include "tiles/TileMap.h"
#include "world/LevelFile.h"
#include "world/WorldMap.h"
#include "world/WorldMapMeta.h"

#include <wx/log.h>

#include <cstdlib>
#include <string>

namespace {

// A world-map record with every tile's swatch white, as the minimaps are painted from it.
WorldMapMeta& paintedMeta()
{
    static WorldMapMeta meta;
    static const bool painted = [] {
        RgbaImage atlas;
        atlas.width = atlas.height = 1024;
        atlas.pixels.assign(size_t(1024) * 1024 * 4, 255);
        meta.buildTileSwatchesFrom(atlas, "white atlas");
        return true;
    }();
    (void)painted;
    return meta;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    const std::span<const uint8_t> level(data, size);
    WorldMapMeta& meta = paintedMeta();
    WorldMap map("fuzz", true);
    const bool audited = map.auditLevelBytes("cave", level, "cave.dat", meta);
    const WorldMap::StageInfo* stage = map.findStage("cave");
    if (audited != (stage != nullptr))
        std::abort();
    if (stage) {
        if (stage->gemCount < 0 || stage->pearlCount < 0)
            std::abort();
        for (const auto& [key, door] : stage->doors)
            if (door.owner != stage)
                std::abort();
    }

    const std::optional<LevelLayout> layout = readLevelLayout(level, "cave.dat");
    TileMap tiles;
    if (!layout || !tiles.load(level, layout->tileOffset, TileMap::OnLoad::Skip))
        return 0;
    const std::vector<ObjectRecordView> none;
    const std::vector<ObjectRecordView>& records = layout->chunk ? layout->chunk->records : none;
    const std::string text = WorldMapEditor::auditText("cave", layout->header, tiles, records);
    if (text.rfind("Auditing cave\nMap Dimensions (", 0) != 0)
        std::abort();
    size_t objectLines = 0;
    for (size_t at = text.find("\nO:\t"); at != std::string::npos; at = text.find("\nO:\t", at + 1))
        ++objectLines;
    if (objectLines != records.size())
        std::abort();
    return 0;
}
