#include "objects/GameObject.h"

#include "world/WorldObjects.h"

namespace Objects {

GameObject::GameObject(int32_t col, int32_t row)
    : col(col)
    , prevCol(col)
    , row(row)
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

} // namespace Objects
