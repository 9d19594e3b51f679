// Demo content: a few original stages drawn as text and written through the game's level writer
// into "levels/" and the archive "levels.pig": "op01", the stage a fresh save starts in, to walk
// and dig in; "w1" with crates to push and sand that falls; "w2" with a flooded cave; the title's
// backdrops "title_mine" and "title_deep"; and "this_is_a_puzzle", the stage a missing level file
// falls back to. Beside them, in "testlevels/", the loader's variants the tests read: the same small
// stage in header versions 1, 2, 5 and 9, the legacy form without a header, a gzip stream and a
// level with a replay appended.

#include "DemoContent.h"

#include "core/FileUtil.h"
#include "core/SaveGame.h"
#include "input/ControlButton.h"
#include "input/InputLogHeaderData.h"
#include "input/ReplayFile.h"
#include "tiles/TileMap.h"
#include "world/LevelFile.h"

#include <wx/mstream.h>
#include <wx/tarstrm.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The tile types of data/tiledefs the pictures use.
const std::map<char, uint16_t> kLegend = {
    {'.', 0}, // empty
    {'d', 1}, // dirt
    {'r', 2}, // rock
    {'t', 3}, // truss
    {'c', 4}, // crate
    {'B', 5}, // bedrock
    {'s', 10}, // sand
};

struct Stage
{
    const char* name;
    LevelHeader header;
    std::vector<const char*> rows;
};

TileMap mapOf(const std::vector<const char*>& rows)
{
    const int32_t height = int32_t(rows.size());
    const int32_t width = int32_t(std::string(rows.front()).size());
    TileMap map(width, height);
    for (int32_t row = 0; row < height; ++row) {
        const std::string line = rows[size_t(row)];
        for (int32_t col = 0; col < width; ++col) {
            TileCell cell;
            cell.type = kLegend.at(line[size_t(col)]);
            map.setTileCell(col, row, cell);
            // Behind the ground the back layer shows dirt, above it the sky.
            if (row > 6)
                map.setBackTile(col, row, 1);
        }
    }
    return map;
}

LevelHeader header(uint32_t startCol, uint32_t startRow, uint8_t music)
{
    LevelHeader h;
    h.startCol = startCol;
    h.startRow = startRow;
    h.music = music;
    h.background = 1;
    h.setUsePreviousMusic(false);
    return h;
}

// The header with a water line whose surface bobs slowly.
LevelHeader flooded(LevelHeader h, int32_t waterRow)
{
    h.waterRow = waterRow;
    h.waterOffset = 13;
    h.waveStyle = 1;
    return h;
}

std::vector<Stage> stages()
{
    return {
        {"op01", header(4, 6, 0),
            {
                "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
                "B......................................B",
                "B......................................B",
                "B......................................B",
                "B......................................B",
                "B......................................B",
                "B......................................B",
                "Bdddddddd.........ddddddd........ddddddB",
                "Bdddddddddd.....ddddddddddd....ddddddrrB",
                "BddddrrddddddddddddddrrdddddddddddddrrrB",
                "BdddrrrrddddddddddddrrrrdddddddddddddddB",
                "Bddddddddddddrrrddddddddddddddrrdddddd.B",
                "Bdddddddddddrrrrrdddddddddddddrrrddddd.B",
                "Bdddddd..dddddddddddddddd...ddddddddd..B",
                "Bdddddd..ddddddddddddddd.....dddddddddrB",
                "BddddddddddddddrrrrdddddddddddddddddrrrB",
                "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
            }},
        {"w1", header(3, 7, 1),
            {
                "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
                "B..............................B",
                "B..............................B",
                "B..............................B",
                "B............ssss..............B",
                "B............dddd..............B",
                "B..............................B",
                "B.......c.........c....sss.....B",
                "BddddddddddddddddddddddsssdddddB",
                "Bdddssssdddddddddddddddddddd..dB",
                "Bdddddddddddd..c..ddddddd.....dB",
                "Bddrrrrdddddd..c..dddddddddddddB",
                "BddddddddddddtttttdddddddddddddB",
                "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
            }},
        {"w2", flooded(header(3, 6, 3), 14),
            {
                "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
                "B..............................B",
                "B..............................B",
                "B..............................B",
                "B..............................B",
                "B..............................B",
                "B..............................B",
                "Bdddddd..................ddddddB",
                "Bddddddd................dddddddB",
                "Bdddddddd..............ddddddddB",
                "Bddddddddd............dddddddddB",
                "Bdddddddddd..........ddddddddddB",
                "Bddddddddddd........dddddddddddB",
                "Bdddddddddddd......ddddddddddddB",
                "Bddddddddddddd....dddddddddddddB",
                "Bdddddddddddddd..ddddddddddddddB",
                "Bddddddddddddddrrdddddd...dddddB",
                "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
            }},
        // The title's backdrops: the player stands still while sand pours down the shaft into
        // the flooded cave below.
        {"title_mine", flooded(header(8, 6, 255), 10),
            {
                "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
                "B............................B",
                "B..............sss...........B",
                "B..............ddd...........B",
                "B.......................c....B",
                "B.....................ddddd..B",
                "B....................ddddddd.B",
                "Bddddddddddd..dddddddddddddddB",
                "BdddrrddddddssddddddsssddrrddB",
                "Bdddd.............dddddddddddB",
                "Bddd...............drrrrdddddB",
                "Bdd................ddddddddd.B",
                "BdrrrddddddddddddddddddddddrrB",
                "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
            }},
        {"title_deep", header(8, 6, 255),
            {
                "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
                "BrrrrrrrrrrrrrrrrrrrrrrrrrrrrB",
                "Brrrr....................rrrrB",
                "Brr......................sssrB",
                "Br.......................rrrrB",
                "Br..........................rB",
                "Br..........................rB",
                "BrrrrrrrrrrrrrrddrrrrrrrrrrrrB",
                "BrrrrrrdddrrrrrddrrrrrsssrrrrB",
                "BrrrrrrdddrrrrrddrrrrrrrrrrrrB",
                "BrrtttttrrrrrrrddrrrrrrrrrrrrB",
                "BrrrrrrrrrrrrrrssrrrrrrrrrrrrB",
                "BrrrrrrrrrrrrrrrrrrrrrrrrrrrrB",
                "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
            }},
        {"this_is_a_puzzle", header(2, 5, 255),
            {
                "BBBBBBBBBBBBBBBBBBBBBB",
                "B....................B",
                "B....................B",
                "B....................B",
                "B....................B",
                "B.......c............B",
                "Bdddddddddddd..ddddddB",
                "Bdddddddddddd..ddddddB",
                "BddddrrddddddssddddddB",
                "BBBBBBBBBBBBBBBBBBBBBB",
            }},
    };
}

bool write(const std::string& path, const Bytes& bytes)
{
    if (writeFileAtomically(path, bytes))
        return true;
    std::fprintf(stderr, "demo levels: %s could not be written\n", path.c_str());
    return false;
}

// The archive: one "<name>.dat" entry per stage, at the archive's top.
bool writeArchive(const std::string& path, const std::vector<std::pair<std::string, Bytes>>& entries)
{
    wxMemoryOutputStream memory;
    {
        wxTarOutputStream tar(memory);
        for (const auto& [name, bytes] : entries) {
            if (!tar.PutNextEntry(wxString::FromUTF8(name)) || !tar.WriteAll(bytes.data(), bytes.size()))
                return false;
        }
        if (!tar.Close())
            return false;
    }
    Bytes archive(memory.GetSize());
    memory.CopyTo(archive.data(), archive.size());
    return write(path, archive);
}

// The tail a recording of the variant stage leaves: the story state with its resume point, the
// recording's header and a walk to the right for twelve ticks.
Bytes replayTail()
{
    SaveGame story;
    story.setResumePoint("replayed", "", "");
    Bytes image;
    story.writeToBuffer(image);
    InputLogHeaderData header;
    header.machineId = std::string("00000000") + '\0';
    header.machineIdAgain = header.machineId;
    header.recordedAt = "20260101000000";
    header.levelPath = "testlevels/v9_replay.rpy";
    header.revision = "demo";
    header.randomSeed = 12345;
    Bytes tail = replayChunks(image, header.toBlob());
    for (uint32_t tick = 1; tick <= 12; ++tick)
        appendReplayRecord(tail, tick, controlButtonBit(BTN_DPRIGHT));
    return tail;
}

// The same small stage in every form the loader reads. Each header stores values its version's
// rules change: camera offset 5 (version 1 reads 2), music 253 (versions up to 2 take volume 66
// and occlusion 100 from it), water and offsets that only later versions keep, background set 12
// (read as 1).
bool writeVariants(const std::string& folder)
{
    const TileMap map = mapOf({
        "BBBBBBBBBBBBBBBBBBBBBBBB",
        "B......................B",
        "B......................B",
        "B......................B",
        "B......................B",
        "B......................B",
        "B......................B",
        "BddddddddddddddddddddddB",
        "BBBBBBBBBBBBBBBBBBBBBBBB",
    });
    LevelHeader stored;
    stored.startCol = 5;
    stored.startRow = 6;
    stored.cameraYOffset = 5;
    stored.music = 253;
    stored.musicVolume = 40;
    stored.musicOcclusion = 20;
    stored.setUsePreviousMusic(false);
    stored.background = 12;
    stored.playerLightHeight = 55;
    stored.ambient[0] = stored.ambient[1] = stored.ambient[2] = 60;
    stored.lightMultiplier = 0x4000;
    stored.playerLightRadius = 700;
    stored.waterRow = 7;
    stored.waterOffset = 9;
    stored.waterKind = 1;
    stored.waveStyle = 2;
    stored.backgroundOffsetX = 48;
    bool ok = true;
    for (uint32_t version : {1u, 2u, 5u, 9u}) {
        LevelHeader h = stored;
        h.version = version;
        ok = ok && write(folder + "/v" + std::to_string(version) + ".dat", writeLevelFile(h, map, {}));
    }
    const Bytes current = writeLevelFile(stored, map, {});
    const std::optional<Bytes> packed = deflateLevel(current);
    ok = ok && packed && write(folder + "/v9_gzip.gzip", *packed);
    ok = ok && write(folder + "/v9_replay.rpy", writeLevelFile(stored, map, {}, replayTail()));
    // The legacy form: the blob with the legacy tags and nothing before it, no objects chunk. It
    // has no header, so the loader reads the start cell where a header keeps it, in the first
    // cell's bytes: its type (bedrock, 5) is the column and its health the row, here the same
    // free cell as the other forms' (an undamaged cell's health would put it at row 65535).
    TileMap legacyMap = map;
    legacyMap.tileDataAt(0, 0).health = uint16_t(stored.startRow);
    Bytes legacy = legacyMap.save();
    ByteWriter patch(legacy);
    patch.patch32(0, LevelHeader::kLegacyTag);
    patch.patch32(4, TileMap::kLegacyMagic1);
    ok = ok && write(folder + "/legacy.dat", legacy);
    return ok;
}

bool writeDemoLevels(const std::string& dataFolder)
{
    const std::string levels = dataFolder + "/levels";
    const std::string variants = dataFolder + "/testlevels";
    std::error_code error;
    std::filesystem::create_directories(levels, error);
    std::filesystem::create_directories(variants, error);
    std::vector<std::pair<std::string, Bytes>> entries;
    for (const Stage& stage : stages()) {
        for (const char* row : stage.rows) {
            if (std::string(row).size() != std::string(stage.rows.front()).size()) {
                std::fprintf(stderr, "demo levels: the rows of %s differ in length\n", stage.name);
                return false;
            }
        }
        const Bytes bytes = writeLevelFile(stage.header, mapOf(stage.rows), {});
        if (!write(levels + "/" + stage.name + ".dat", bytes))
            return false;
        entries.emplace_back(std::string(stage.name) + ".dat", bytes);
    }
    if (!writeArchive(dataFolder + "/levels.pig", entries)) {
        std::fprintf(stderr, "demo levels: levels.pig could not be written\n");
        return false;
    }
    return writeVariants(variants);
}

[[maybe_unused]] const bool registered = registerDemoContentStep({"levels", writeDemoLevels});

} // namespace
