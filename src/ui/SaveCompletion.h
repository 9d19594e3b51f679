#pragma once
// The game's overall completion for the save data held in gSaveGame, and the world map each stage
// belongs to, for the title's save summaries. The maps are the graphs in "worldmap/" (one map per
// "*.grf" file, keyed by the NameHash of its base name), read once when the object is made; the
// save is read afresh by every call. Owned by the title screen; GUI thread only.
// Minimal form: the world-map screen's own completion and the maps listed by the world-map
// descriptions replace the graph folder's listing once they exist.

#include "world/WorldMap.h"

#include <cstdint>
#include <memory>
#include <vector>

class SaveGame;

class SaveCompletion
{
public:
    // Reads every graph (and layout) file of "worldmap/" in bytewise name order.
    SaveCompletion();
    // Over given maps (tests, tools).
    explicit SaveCompletion(std::vector<std::unique_ptr<WorldMap>> maps);

    // Hundredths of a percent (0 to 10,000): for every map (visited level stages + gems + pearls +
    // lore + relics + solved meta puzzles) x 10000 / (level stages + the five totals), 0 for a map
    // whose totals are 0; their sum divided by the number of maps. No maps give 0.
    int32_t completion(const SaveGame& save) const;
    // The key of the map that lists the stage (by its NameHash) as a level, the last map read when
    // several do; 0 when none does.
    uint32_t mapOfStage(uint32_t stageHash) const;

    size_t mapCount() const { return maps.size(); }

private:
    std::vector<std::unique_ptr<WorldMap>> maps;
};
