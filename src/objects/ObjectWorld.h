#pragma once
// The tile world an object reads its surroundings from before and outside play: the world that
// holds it, else (while its kind is making it, and on the level editor's canvas, whose objects
// never get a world) the world being played or edited. GUI thread only.

class BaseWorld;

namespace Objects {

class GameObject;

// Null when no world holds the object and none is being played or edited.
BaseWorld* tileWorldOf(const GameObject& object);

} // namespace Objects
