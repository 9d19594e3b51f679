#pragma once
// What the demo's results panels count the save's progress against: the totals of the world map
// that lists a stage. Shared by the sequences of this folder; plain function, GUI thread only.

#include <cstdint>

struct WorldTotals
{
    int32_t gems = 0;
    int32_t areas = 0;
    int32_t mysteries = 0;
};

// The totals of the map whose description lists the stage (by its name's hash), else of the first
// map in key order; none without world maps. The map is loaded and counted on each call: a sequence
// asks once, when it is made.
WorldTotals worldTotalsFor(uint32_t stageHash);
