/*
 * Reports once per update whether the tile in the trigger's own cell is the wanted one, flipped by
 * invert.
 */
#include "objects/BlockTriggerObject.h"

#include "tiles/TileDefs.h"
#include "tiles/TileMap.h"
#include "world/ObjectHost.h"

SerialFieldList BlockTriggerObject::fields()
{
    SerialFieldList list = AreaTrigger::fields();
    list.push_back(makeStringField(tileName));
    list.push_back(makeInt16Field(tileType));
    return list;
}

void BlockTriggerObject::reset()
{
    // An empty name keeps the stored tileType, so a trigger may be set by number alone.
    if (!tileName.empty())
        tileType = tileTypeByName(tileName);
}

void BlockTriggerObject::update()
{
    const ObjectHost* stage = host();
    if (!stage)
        return;
    const uint16_t here = stage->tiles().tileAt(col, row).type;
    // Type 0 asks for any tile.
    const bool match = tileType != 0 ? here == tileType : here != 0;
    notice(match != (invert != 0));
}
