/*
 * Answers occupancy from the asking map alone, through one shared stateless instance.
 */
#include "tiles/TileWorld.h"

#include "tiles/TileMap.h"

bool NullTileWorld::isCellOccupied(TileMap& map, int col, int row, int kind, int direction, bool checkPushed)
{
    // A pushed cell counts as occupied whatever `kind` and `direction` are.
    if (checkPushed && map.isPushed(col, row))
        return true;
    return map.isOccupied(col, row, kind, direction);
}

NullTileWorld& NullTileWorld::instance()
{
    static NullTileWorld world;
    return world;
}
