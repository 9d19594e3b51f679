#pragma once
// The world-map screen task. Owned by the game controller; GUI thread only.
// Minimal form: an empty task that cannot be entered, so its button leaves the stage running;
// the screen comes with the menus code.

#include "ui/BaseMenu.h"

class WorldMapViewer : public BaseMenu
{
public:
    bool canEnter() const override { return false; }
};
