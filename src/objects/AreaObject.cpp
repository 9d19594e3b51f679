#include "objects/AreaObject.h"

#include "characters/Miner.h"
#include "world/World.h"

AreaObject::AreaObject(int32_t col, int32_t row, int32_t width, int32_t height)
    : Objects::GameObject(col, row)
    , areaWidth(width)
    , areaHeight(height)
{
}

SerialFieldList AreaObject::fields() { return {makeInt32Field(areaWidth), makeInt32Field(areaHeight)}; }

bool AreaObject::covers(int32_t atCol, int32_t atRow) const
{
    return atCol >= col && atRow >= row && int64_t(atCol) < int64_t(col) + areaWidth
        && int64_t(atRow) < int64_t(row) + areaHeight;
}

bool AreaObject::coversPlayer() const
{
    const Miner& player = world().player();
    return covers(player.col(), player.row());
}

void AreaTrigger::notice(bool isInside)
{
    if (!isInside) {
        inside = 0;
        return;
    }
    if (inside == 0)
        onEnter();
    whileInside();
    inside = 1;
}
