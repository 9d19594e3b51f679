#include "world/WorldMember.h"

#include "core/FatalError.h"
#include "world/World.h"

World& WorldMember::world() const
{
    if (!owner)
        fatalError("a world's member was used outside a world");
    return *owner;
}

WorldObjects& WorldMember::worldObjects() const { return world().objects(); }

WorldCamera& WorldMember::worldCamera() const { return world().camera(); }

WorldMiners& WorldMember::worldMiners() const { return world().miners(); }

StageHud& WorldMember::worldHud() const { return world().hud(); }

TileMap& WorldMember::worldTiles() const { return world().tiles(); }
