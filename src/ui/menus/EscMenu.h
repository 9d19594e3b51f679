#pragma once
// The pause and options menu task. Owned by the game controller; GUI thread only.
// Minimal form: an empty task; the menu comes with the menus code.

#include "core/GameTask.h"

class EscMenu : public GameTask
{
};
