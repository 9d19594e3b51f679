#pragma once
// A block spawner (kind "block_spawner"): keeps a copy of the tile lying on its cell when it is
// made (a phase or roots block that breaks leaves one behind) and puts that tile back, state and
// all, the first time the cell is found empty with nothing moving into it; then it leaves. Made on
// an empty cell it leaves at once. Owned by the world's object list; GUI thread only.

#include "objects/GameObject.h"
#include "tiles/TileCell.h"

class ObjectHost;

class BlockSpawner : public Objects::GameObject
{
public:
    // Copies the tile of (col, row) of the map of the stage it is made for.
    BlockSpawner(ObjectHost& stage, int32_t col, int32_t row);

    // The stored cell's type, crusts, health and state bytes (15 bytes; byte 3 is not kept).
    SerialFieldList fields() override;
    void update() override;

    TileCell storedCell;
};
