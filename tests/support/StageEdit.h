#pragma once
// Changes a world's stage settings as the editor's stage dialog and undo do: the value is copied,
// edited and set back whole.
//
//     editStage(world, [](StageSettings& s) { s.waterRow = 10; });

#include "world/BaseWorld.h"

template <class Edit> void editStage(BaseWorld& world, Edit edit)
{
    StageSettings settings = world.stageSettings();
    edit(settings);
    world.setStageSettings(settings);
}
