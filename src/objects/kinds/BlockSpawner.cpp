/*
 * Remembers the tile on a cell at construction and restores it once the cell is free. The
 * constructor takes the copy, update() waits and writes it back, and after that the object removes
 * itself, so it restores at most once.
 */
#include "objects/kinds/BlockSpawner.h"

#include "objects/ObjectTypeRegistry.h"
#include "tiles/TileMap.h"
#include "world/ObjectHost.h"

#include <cstring>

namespace {

const ObjectKindRegistration kSpawner("block_spawner", objectFactory<BlockSpawner>());

// Bytes 2 to 15 of a cell: all but its type.
void copyState(TileCell& to, const TileCell& from)
{
    // The first two bytes hold the type, which placeTile() receives separately.
    std::memcpy(reinterpret_cast<uint8_t*>(&to) + 2, reinterpret_cast<const uint8_t*>(&from) + 2, sizeof(TileCell) - 2);
}

} // namespace

BlockSpawner::BlockSpawner(ObjectHost& stage, int32_t col, int32_t row)
    : Objects::GameObject(col, row)
{
    const TileCell live = stage.tiles().tileAt(col, row);
    storedCell.type = live.type;
    if (live.type != 0) {
        copyState(storedCell, live);
    } else {
        // The empty state (health full, the rest 0); a spawner with nothing to put back leaves.
        storedCell = TileCell {};
        remove();
    }
}

SerialFieldList BlockSpawner::fields()
{
    TileCell& c = storedCell;
    return {makeInt16Field(c.type), makeByteField(c.crust[0]), makeByteField(c.crust[1]), makeByteField(c.crust[2]),
        makeByteField(c.crust[3]), makeInt16Field(c.health), makeByteField(c.fallCounter), makeByteField(c.fillTag),
        makeByteField(c.image), makeByteField(c.blendImage), makeByteField(c.spare), makeByteField(c.state2),
        makeByteField(c.state)};
}

void BlockSpawner::update()
{
    if (!world())
        return;
    TileMap& map = host()->tiles();
    // The bounds test comes first, so a cell outside the map is never read.
    if (!map.contains(col, row) || map.tileAt(col, row).type != 0)
        return;
    // A tile on its way in would collide with the restored one, so the spawner tries again next
    // tick.
    if (map.activityAt(col, row).arrival)
        return;
    (void)map.placeTile(col, row, storedCell.type);
    // Follows the placement, so the saved state replaces whatever state placing the tile has set.
    copyState(map.tileDataAt(col, row), storedCell);
    remove();
}
