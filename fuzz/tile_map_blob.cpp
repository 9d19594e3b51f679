// A tile-map blob from arbitrary bytes: read (with the onLoad pass), then written back and read
// again, which must give the same cells.
#include "tiles/TileMap.h"

#include <wx/log.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    const std::span<const uint8_t> bytes(data, size);
    TileMap map;
    const auto end = map.load(bytes, 0, TileMap::OnLoad::Run);
    if (!end)
        return 0;
    if (*end > size)
        std::abort();
    const Bytes saved = map.save();
    TileMap again;
    if (!again.load(saved, 0, TileMap::OnLoad::Skip) || again.save() != saved)
        std::abort();
    return 0;
}
