/*
 * Turns a use-button press inside the area into a call of interact.
 */
#include "objects/InteractiveObject.h"

#include "characters/Miner.h"
#include "world/World.h"

void InteractiveObject::update()
{
    const World* stage = world();
    if (stage && stage->player().interactPressed() && coversPlayer())
        interact();
}
