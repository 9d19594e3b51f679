#pragma once
// An area in which the player presses the use button: the base of doors, shrines and the
// interactive flag setters. Owned by the world's object list; GUI thread only.

#include "objects/AreaObject.h"

class InteractiveObject : public AreaObject
{
public:
    InteractiveObject(int32_t col, int32_t row, int32_t width, int32_t height)
        : AreaObject(col, row, width, height)
    {
    }

    // interact when the player newly presses the use button inside the area.
    void update() override;
    // The player pressed the use button in the area this tick.
    virtual void interact() { }
};
