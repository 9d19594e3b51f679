#include "world/WorldMember.h"

#include "core/FatalError.h"

World& WorldMember::world() const
{
    if (!owner)
        fatalError("a world's member was used outside a world");
    return *owner;
}
