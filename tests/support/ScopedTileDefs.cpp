/*
 * Writes the given texts into a temporary folder and loads tile definitions from it. The other
 * constructors all end in the one taking files and a registry.
 */
#include "support/ScopedTileDefs.h"

#include "core/FileUtil.h"
#include "tiles/BlockRegistry.h"
#include "tiles/TileDefs.h"

#include <filesystem>

ScopedTileDefs::ScopedTileDefs(std::string_view json)
    : ScopedTileDefs(json, BlockRegistry::instance())
{
}

ScopedTileDefs::ScopedTileDefs(std::string_view json, const BlockRegistry& registry)
    : ScopedTileDefs(Files {{"tiles.json", std::string(json)}}, registry)
{
}

ScopedTileDefs::ScopedTileDefs(const Files& texts)
    : ScopedTileDefs(texts, BlockRegistry::instance())
{
}

ScopedTileDefs::ScopedTileDefs(const Files& texts, const BlockRegistry& registry)
{
    for (const auto& [name, text] : texts)
        files.write(name, text);
    loadTileDefsFrom(files.path(), registry);
}

// Loading from a folder with no files in it is what empties the table; the process's registry is
// passed even if the definitions were loaded with another.
ScopedTileDefs::~ScopedTileDefs() { loadTileDefsFrom(empty.path(), BlockRegistry::instance()); }

ScopedTileDefs::Files ScopedTileDefs::filesIn(const std::string& folder)
{
    Files texts;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() != ".json")
            continue;
        if (const std::optional<Bytes> bytes = readWholeFile(entry.path().string()))
            texts.push_back({entry.path().filename().string(), std::string(bytes->begin(), bytes->end())});
    }
    return texts;
}
