#pragma once
// The running modes of the game, one task each (none while loading).

#include <cstdint>

enum class GameMode : int32_t
{
    Loading = 1, // no task: the first frame loads the resources
    EscMenu = 2, // pause and options menu
    Play = 3,
    WorldMapView = 4,
    MapEditor = 5,
    WorldMapEditor = 6,
    Loadout = 7,
    Title = 8,
};
