#include "objects/GameObject.h"

#include "world/WorldObjects.h"

namespace Objects {

GameObject::GameObject(int32_t col, int32_t row)
    : col(ObjectCell(col))
    , prevCol(col)
    , row(ObjectCell(row))
    , prevRow(row)
{
}

void GameObject::remove()
{
    if (removed)
        return;
    removed = true;
    if (inWorld())
        worldObjects().noteRemoval();
}

void GameObject::reportMove()
{
    // Only an object a shared pointer owns can have joined a world; the world keeps it alive
    // until its index has looked at it.
    std::shared_ptr<GameObject> self = weak_from_this().lock();
    if (!self)
        return;
    moveNoted = true;
    worldObjects().noteMoved(std::move(self));
}

} // namespace Objects
