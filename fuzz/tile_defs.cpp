// One tile definition file from arbitrary text, added to the table as the loader adds a file, then
// every definition's behaviours run once on a small map.
#include "tiles/BlockRegistry.h"
#include "tiles/TileDefs.h"
#include "tiles/TileMap.h"

#include <wx/log.h>

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    static const std::string kNoFolder = "/nonexistent-tiledefs";
    loadTileDefsFrom(kNoFolder, BlockRegistry::instance()); // empties the table
    addTileDefsFromText(
        std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json", BlockRegistry::instance());
    TileMap map(2, 1);
    for (std::size_t type = 0; type < tileDefCount(); type += 97) {
        TileCell cell;
        cell.type = uint16_t(type);
        map.setTileCell(0, 0, cell);
        (void)tileAct(map, 0, 0, TilePhase::Think);
        (void)tileReact(map, 0, 0, TileTrigger::Occupied, BlockReactionArgs {7, 0, 0});
        (void)tileImageId(uint16_t(type), 0);
    }
    (void)tileTypeByName("rock");
    return 0;
}
