#pragma once
// The title screen: itself a world, made anew on every entry into the title mode. Owned by the
// game controller; GUI thread only.
// Minimal form: a world without HUD that runs its clock and leaves the play world's menu buttons
// alone; the scene, the slots list, options and the game start come with the menus.

#include "world/World.h"

class TitleMenu : public World
{
public:
    TitleMenu();
    // The title's own menu reads the buttons; the map, inventory and pause buttons do nothing here.
    void handleMenuButtons() override;
};
