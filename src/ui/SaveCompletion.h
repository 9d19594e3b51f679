#pragma once
// The game's overall completion for the save data held in gSaveGame, and the world map each stage
// belongs to, for the title's save summaries. The maps are those the world-map descriptions of
// gWorldMapMeta name, each loaded once when the object is made; every completion call counts
// their progress from the save afresh. Owned by the title screen; GUI thread only.
// Minimal form: the world-map screen's own completion takes its place once that screen is built.

#include "world/WorldMap.h"

#include <cstdint>
#include <memory>
#include <vector>

class SaveCompletion
{
public:
    // One map per description of gWorldMapMeta (none while there is no metadata), loaded.
    SaveCompletion();
    // Over given maps (tests, tools).
    explicit SaveCompletion(std::vector<std::unique_ptr<WorldMap>> maps);

    // Hundredths of a percent (0 to 10,000): every map's progress brought up to date from
    // gSaveGame, its overall completion (0 for a map whose totals are 0), summed and divided by the
    // number of maps. No maps give 0.
    int32_t completion();
    // The key of the map whose description lists the stage (by its NameHash); 0 when none does.
    static uint32_t mapOfStage(uint32_t stageHash);

    size_t mapCount() const { return maps.size(); }

private:
    std::vector<std::unique_ptr<WorldMap>> maps;
};
