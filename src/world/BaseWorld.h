#pragma once
// The tile-world base shared by the play world and the level editor's task; a game task.
// Owned by the game controller; GUI thread only.
// Minimal form: only the task base so far; the tile map, stage settings and occupancy queries
// come with the world code.

#include "core/GameTask.h"

class BaseWorld : public GameTask
{
};
