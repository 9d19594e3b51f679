#pragma once
// The pause and options menu task. Owned by the game controller; GUI thread only.
// Minimal form: an empty task that cannot be entered, so its button leaves the stage running;
// the menu comes with the menus code.

#include "core/GameTask.h"

class EscMenu : public GameTask
{
public:
    bool canEnter() const override { return false; }
};
