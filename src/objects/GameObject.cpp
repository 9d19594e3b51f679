#include "objects/GameObject.h"

namespace Objects {

GameObject::GameObject(int32_t col, int32_t row)
    : col(col)
    , prevCol(col)
    , row(row)
    , prevRow(row)
{
}

} // namespace Objects
