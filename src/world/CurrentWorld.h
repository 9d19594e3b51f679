#pragma once
// The worlds every object, command and HUD piece reaches: the one shown and the one being edited
// or played. The game controller sets them on every mode change and stage swap; nothing else
// writes them. GUI thread only.

class BaseWorld;
class World;

// The world that is shown: the title world in Title, else the play world (either may be null).
World* currentWorld();
// The editor in the map editor, the title world in Title, else the play world.
BaseWorld* activeWorldOrEditor();

void setCurrentWorlds(World* shown, BaseWorld* active);
