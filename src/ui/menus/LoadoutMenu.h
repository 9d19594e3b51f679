#pragma once
// The loadout and inventory screen task. Owned by the game controller; GUI thread only.
// Minimal form: an empty task; the screen comes with the menus code.

#include "core/GameTask.h"

class LoadoutMenu : public GameTask
{
};
