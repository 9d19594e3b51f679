#pragma once
// The common base of the menu tasks that take the whole screen over a paused stage: the pause
// menu, the loadout screen and the world-map screen. It adds nothing to a task; it names what the
// game controller runs between two play frames. Owned by the controller; GUI thread only.

#include "core/GameTask.h"

class BaseMenu : public GameTask
{
};
