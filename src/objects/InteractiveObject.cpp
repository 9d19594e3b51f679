#include "objects/InteractiveObject.h"

#include "characters/Miner.h"
#include "world/World.h"

void InteractiveObject::update()
{
    if (world().player().interactPressed() && coversPlayer())
        interact();
}
