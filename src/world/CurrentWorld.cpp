/*
 * Holds two unowned world pointers, both null until setCurrentWorlds replaces them together for
 * later readers.
 */
#include "world/CurrentWorld.h"

namespace {

World* shownWorld = nullptr;
BaseWorld* activeWorld = nullptr;

} // namespace

World* currentWorld() { return shownWorld; }

BaseWorld* activeWorldOrEditor() { return activeWorld; }

void setCurrentWorlds(World* shown, BaseWorld* active)
{
    shownWorld = shown;
    activeWorld = active;
}
