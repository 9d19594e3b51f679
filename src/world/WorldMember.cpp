/*
 * Looks the play world up through the host on each call, storing nothing.
 */
#include "world/WorldMember.h"

#include "world/ObjectHost.h"

World* WorldMember::world() const { return owner ? owner->playWorld() : nullptr; }
