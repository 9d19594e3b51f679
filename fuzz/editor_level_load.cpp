// A level file from arbitrary bytes, opened in the level editor as a designer opens one: the first
// byte chooses how. 0, the bytes as a level's own; 1, the bytes as a packed level's file (a
// ".gzip" file the editor inflates, whatever stream it holds); 2, the bytes packed into a ".gzip"
// file first, so that the level reader behind the inflater sees them whole. Whatever the bytes,
// the editor either refuses them and keeps its map, or takes them; what it took saves to a level
// that opens again and saves to the same bytes. One editor lives across inputs (a new one reads
// and writes its layout file, flushed to disk): each input starts from the same small map, opened
// from its bytes, so that what an input finds does not depend on the inputs before it and no
// input pays for the new map's 20 x 512 cells.
#include "core/FileUtil.h"
#include "editor/MapEditor.h"
#include "world/LevelFile.h"

#include <wx/log.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A folder of the target's own for the packed files.
const std::string& packedPath()
{
    static const std::string path = [] {
        char folder[] = "/tmp/kestrune-fuzz-XXXXXX";
        if (!mkdtemp(folder))
            std::abort();
        return std::string(folder) + "/level.gzip";
    }();
    return path;
}

// Written plainly: the atomic write's flush to disk would cost more than the load.
void writePlain(const std::string& path, std::span<const uint8_t> bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0)
        std::abort();
}

// The map every input starts from: the smallest the editor makes, empty, with every stage setting
// in its header.
const Bytes& startingLevel()
{
    static const Bytes level = writeLevelFile(LevelHeader {}, TileMap(MapEditor::kMinWidth, MapEditor::kMinHeight), {});
    return level;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    static MapEditor editor;
    if (size == 0)
        return 0;
    const std::span<const uint8_t> level(data + 1, size - 1);
    if (!editor.loadLevelBytes(startingLevel(), "start"))
        std::abort();
    // What the starting map saves to; the same for every input, since its file sets it all.
    static const Bytes fresh = editor.levelBytes();
    bool taken = false;
    switch (data[0] % 3) {
    case 0:
        taken = editor.loadLevelBytes(level, "fuzz");
        break;
    case 1:
        writePlain(packedPath(), level);
        taken = editor.loadLevel(packedPath().c_str());
        break;
    default: {
        const std::optional<Bytes> packed = deflateLevel(level, 1);
        if (!packed)
            return 0;
        writePlain(packedPath(), *packed);
        taken = editor.loadLevel(packedPath().c_str());
        break;
    }
    }
    if (!taken) {
        if (editor.levelBytes() != fresh)
            std::abort();
        return 0;
    }
    // Opened over the map it saved from: a level's file replaces every part of the map.
    const Bytes saved = editor.levelBytes();
    if (!editor.loadLevelBytes(saved, "fuzz saved") || editor.levelBytes() != saved)
        std::abort();
    return 0;
}
