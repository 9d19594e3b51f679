#include "world/BaseWorld.h"

#include "core/SaveGame.h"
#include "tiles/TileDefs.h"

BaseWorld::BaseWorld()
    : night(gSaveGame.getFlag("timeofday") > 0 ? 1 : 0)
{
}

bool BaseWorld::isTileOccupied(int col, int row, int flags, int direction)
{
    if (!tiles.contains(col, row))
        return false;
    BlockReactionArgs args;
    args.amount = flags;
    args.direction = direction;
    if (tileReact(tiles, col, row, TileTrigger::Occupied, args) != Block::kNothing)
        return true;
    return tiles.activityAt(col, row).arrival != 0;
}

bool BaseWorld::isMinerOccupied(int, int, int, int) { return false; }
bool BaseWorld::isObjectOccupied(int, int, int, int) { return false; }

bool BaseWorld::isCellOccupied(int col, int row, int flags, int direction, bool checkPushed)
{
    if (checkPushed && tiles.contains(col, row)
        && (tiles.activityAt(col, row).pushed == 1 || tiles.prevActivityAt(col, row).pushed == 1))
        return true;
    return isTileOccupied(col, row, flags, direction) || isMinerOccupied(col, row, flags, direction)
        || isObjectOccupied(col, row, flags, direction);
}

void BaseWorld::setBackground(int32_t index)
{
    background = index;
    tiles.setLevelBackTint();
}

void BaseWorld::setBackgroundOffset(int32_t y)
{
    backgroundOffsetY = y;
    backgroundOffsetX = 0;
}

void BaseWorld::addLightZone(int32_t col, int32_t row, int32_t red, int32_t green, int32_t blue, int32_t radius)
{
    lightZones.push_back({col, row, red, green, blue, radius});
}
