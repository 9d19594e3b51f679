#pragma once
// The game's overall completion for the save data held in saveGame(), and the world map each stage
// belongs to, for the title's save summaries: the world-map screen's own figure, from a screen made
// over the maps of worldMapMeta() when the object is made (the game's screen is the controller's,
// which the title cannot reach). Owned by the title screen; GUI thread only.

#include "ui/WorldMapViewer.h"

#include <cstdint>

class SaveCompletion
{
public:
    // Hundredths of a percent (0 to 10,000) of the save held now; 0 without world maps.
    int32_t completion() { return viewer.completion(); }
    // The key of the map whose description lists the stage (by its NameHash); 0 when none does.
    static uint32_t mapOfStage(uint32_t stageHash);

private:
    WorldMapViewer viewer;
};
