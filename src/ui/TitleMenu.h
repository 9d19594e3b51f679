#pragma once
// The title screen: itself a world, made anew on every entry into the title mode. Owned by the
// game controller; GUI thread only.
// Minimal form: an empty world that runs its clock; the slots list, options and the game start
// come with the menus.

#include "world/World.h"

class TitleMenu : public World
{
};
