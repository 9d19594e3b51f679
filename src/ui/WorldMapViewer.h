#pragma once
// The world-map screen task. Owned by the game controller; GUI thread only.
// Minimal form: an empty task; the screen comes with the menus code.

#include "core/GameTask.h"

class WorldMapViewer : public GameTask
{
};
