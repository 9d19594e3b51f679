#include "objects/GameObject.h"

#include "world/ObjectHost.h"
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
    if (ObjectHost* stage = host())
        stage->objects().noteRemoval();
}

void GameObject::reportMove()
{
    // Only an object a shared pointer owns can have joined its stage; the stage keeps it alive
    // until its index has looked at it (one not in the list yet has nothing filed to move).
    std::shared_ptr<GameObject> self = weak_from_this().lock();
    if (!self)
        return;
    moveNoted = true;
    host()->objects().noteMoved(std::move(self));
}

} // namespace Objects
