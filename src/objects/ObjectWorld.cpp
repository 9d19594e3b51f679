/*
 * Asks the object for its own world first, then falls back to the active one.
 */
#include "objects/ObjectWorld.h"

#include "objects/GameObject.h"
#include "world/CurrentWorld.h"
#include "world/World.h"

namespace Objects {

BaseWorld* tileWorldOf(const GameObject& object)
{
    if (World* holder = object.worldIfAny())
        return holder;
    return activeWorldOrEditor();
}

} // namespace Objects
