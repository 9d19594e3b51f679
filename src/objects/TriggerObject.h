#pragma once
// An invisible area that notices the player entering it and staying in it: the base of the flag
// triggers, kill zones, hint zones and exits, which list their own properties. Owned by the
// world's object list; GUI thread only.

#include "objects/AreaObject.h"

class TriggerObject : public AreaTrigger
{
public:
    // The subclass gives the width; the height starts at 1.
    TriggerObject(int32_t col, int32_t row, int32_t width)
        : AreaTrigger(col, row, width, 1)
    {
    }

    // onEnter and whileInside by where the player stands.
    void update() override;
};
