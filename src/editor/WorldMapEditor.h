#pragma once
// The world-map editor task (developer mode). Owned by the game controller; GUI thread only.
// Minimal form: an empty task; the editor comes with the editor code.

#include "core/GameTask.h"

#include <string>

class WorldMapEditor : public GameTask
{
};

// The world map the world-map editor builds and validates; "mine" until the user steps to another.
extern std::string gEditorWorldMapName;
