#pragma once
// The tile-world base shared by the play world and the level editor's task; a game task. Owned by
// the game controller; GUI thread only.
// Minimal form: the task base and the cell-occupancy questions; the tile map and the stage
// settings come with the tile world and the world code, so the tile question answers false.

#include "core/GameTask.h"

class BaseWorld : public GameTask
{
public:
    // The tile in the cell blocks it, or a tile arrives there this tick.
    virtual bool isTileOccupied(int col, int row, int queryKind, int second);
    // A miner occupies the cell (query kind bit 2); the base has no miners.
    virtual bool isMinerOccupied(int col, int row, int queryKind, int second);
    // An object covering the cell blocks it for the query kind; the base has no objects.
    virtual bool isObjectOccupied(int col, int row, int queryKind, int second);

    // The tile, miner and object questions asked in that order, true at the first that answers
    // true. (A cell pushed in this or the previous tick also counts when `countPushed` is set; the
    // push record comes with the tile map.)
    static bool isCellOccupied(BaseWorld& world, int col, int row, int queryKind, int second, bool countPushed);
};
