/*
 * Each update tells notice whether the player is in the area.
 */
#include "objects/TriggerObject.h"

#include "characters/Miner.h"
#include "world/World.h"

void TriggerObject::update() { notice(coversPlayer()); }
