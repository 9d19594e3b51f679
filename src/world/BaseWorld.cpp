#include "world/BaseWorld.h"

bool BaseWorld::isTileOccupied(int, int, int, int) { return false; }
bool BaseWorld::isMinerOccupied(int, int, int, int) { return false; }
bool BaseWorld::isObjectOccupied(int, int, int, int) { return false; }

bool BaseWorld::isCellOccupied(BaseWorld& world, int col, int row, int queryKind, int second, bool countPushed)
{
    (void)countPushed;
    return world.isTileOccupied(col, row, queryKind, second) || world.isMinerOccupied(col, row, queryKind, second)
        || world.isObjectOccupied(col, row, queryKind, second);
}
