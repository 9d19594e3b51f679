#pragma once
// A world-map record of the test's own, installed for its lifetime: what the game code reads and
// writes through worldMapMeta() goes to it, and the record before it is back when it ends.

#include "world/WorldMapMeta.h"

struct InstalledWorldMaps
{
    WorldMapMeta meta;
    Current<WorldMapMeta>::Scope installed {meta};
};
