#pragma once
// A door added to a world map's stage as a level audit would add it: keyed by its target, the
// target split at the first "?", owned by the stage. For the world-map tests' small graphs.

#include "core/NameHash.h"
#include "world/WorldMap.h"

#include <string>

inline WorldMap::Door& addMapDoor(
    WorldMap::StageInfo& stage, const std::string& target, int col, int row, bool exit, bool arrival)
{
    WorldMap::Door& door = stage.doors[NameHash(target).value];
    door.name = target;
    door.col = col;
    door.row = row;
    const size_t mark = target.find('?');
    door.targetLevel = target.substr(0, mark);
    door.targetEntry = mark == std::string::npos ? "" : target.substr(mark + 1);
    door.isExit = exit;
    door.isArrival = arrival;
    door.owner = &stage;
    return door;
}
