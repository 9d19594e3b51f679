#pragma once
// A trigger that watches the tile in its own cell: of one tile type, named by its tile name
// (resolved at every reset), or any tile when it names none; `invert` makes it fire while the
// tile is not there. Its area is for the world's index and the editor only. The base of the
// block flag trigger, which sets `invert`. Owned by the world's object list; GUI thread only.

#include "objects/AreaObject.h"

#include <string>

class BlockTriggerObject : public AreaTrigger
{
public:
    BlockTriggerObject(int32_t col, int32_t row)
        : AreaTrigger(col, row, 1, 1)
    {
    }

    // The area, then the tile name and the tile type.
    SerialFieldList fields() override;
    // A tile name given takes the type it names (0 for a name no definition has).
    void reset() override;
    // Entered while the match of the cell's tile differs from `invert`.
    void update() override;

    std::string tileName;
    uint16_t tileType = 0;
    bool invert = false;
};
