#include "support/ScopedTileDefs.h"

#include "tiles/BlockRegistry.h"
#include "tiles/TileDefs.h"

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

ScopedTileDefs::~ScopedTileDefs() { loadTileDefsFrom(empty.path(), BlockRegistry::instance()); }
