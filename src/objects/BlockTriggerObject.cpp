#include "objects/BlockTriggerObject.h"

#include "tiles/TileDefs.h"
#include "world/World.h"

SerialFieldList BlockTriggerObject::fields()
{
    SerialFieldList list = AreaTrigger::fields();
    list.push_back(makeStringField(tileName));
    list.push_back(makeInt16Field(tileType));
    return list;
}

void BlockTriggerObject::reset()
{
    if (!tileName.empty())
        tileType = tileTypeByName(tileName);
}

void BlockTriggerObject::update()
{
    const uint16_t here = world().tiles.tileAt(col, row).type;
    const bool match = tileType != 0 ? here == tileType : here != 0;
    notice(match != (invert != 0));
}
