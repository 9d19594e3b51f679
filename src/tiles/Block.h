#pragma once
// The two kinds of tile behaviour and what they share: a `Block::Action` runs for a tile in one of
// the four phases, a `Block::Reaction` when a trigger reaches a tile. One object serves every tile
// of a definition, so a behaviour holds only the constant parameters of its registration; all
// per-tile state lives in the cell bytes and the tile map's activity records. Owned by the tile
// definitions (TileDefs.h); created by name through the BlockRegistry; GUI thread only.

#include "core/IntPoint.h"

#include <cstdint>

class TileMap;

// The phases under which actions are bound ("Actions" in a definition file).
enum class TilePhase : int
{
    Init = 0,
    PostInit = 1,
    OnLoad = 2,
    Think = 3,
};
constexpr int kTilePhaseCount = 4;

// The triggers under which reactions are bound ("Reactions" in a definition file).
enum class TileTrigger : int
{
    Impact = 0,
    BreakTile = 1,
    Smash = 2,
    Fall = 3,
    Damage = 4,
    Activate = 5,
    Explode = 6,
    Push = 7,
    Stomp = 8,
    Charge = 9,
    Occupied = 10,
    Piston = 11,
    Drill = 12,
};
constexpr int kTileTriggerCount = 13;

// Directions shared by reactions, pushes, lasers, pistons, slide tiles and the spark spawners.
namespace TileDir {
constexpr int32_t None = 0;
constexpr int32_t Right = 1;
constexpr int32_t Left = 2;
constexpr int32_t Down = 3;
constexpr int32_t Up = 4;

// One of the four directions above.
inline bool isStraight(int32_t direction) { return direction >= Right && direction <= Up; }
// The cell step of a direction; (0, 0) for any other code.
inline IntPoint step(int32_t direction)
{
    switch (direction) {
    case Right:
        return {1, 0};
    case Left:
        return {-1, 0};
    case Down:
        return {0, 1};
    case Up:
        return {0, -1};
    default:
        return {0, 0};
    }
}
} // namespace TileDir

// Bits of an occupancy query's kind (the amount of the occupied trigger), named by their values.
namespace OccupancyQuery {
constexpr int32_t ObjectsAndTiles = 1;
// The asker moves like a character; its direction of movement is the query's direction.
constexpr int32_t Characters = 2;
constexpr int32_t TilePile = 4;
} // namespace OccupancyQuery

// What a trigger brings. A behaviour that builds a record for a nested call sets all three fields;
// with only an amount to give it passes direction 0 and effects 0.
struct BlockReactionArgs
{
    // Impact power, damage, push ticks, smash depth, explosion distance, or the query kind bits.
    int32_t amount = 0;
    // TileDir; for the occupied trigger the direction in which the asker moves.
    int32_t direction = 0;
    // 1 when the caller wants visible effects (the miner's digs and stomps).
    uint8_t effects = 0;
};

namespace Block {

// Results of a reaction. The fall and piston triggers answer on scales of their own (fall states
// 0 to 4; -1 blocked, 0 no piston reaction, 1 moved).
constexpr int kNothing = 0;
// Broke through break_tile, set a flag, accepted a push not yet carried out, or the cell is occupied.
constexpr int kHandled = 1;
// Damaged but standing, or a push moved the tile.
constexpr int kDamaged = 2;
// Destroyed by the damage; its break_tile reaction has run.
constexpr int kDestroyed = 3;
// Impact only: the tile lets the digger into its cell.
constexpr int kEnterable = 4;

class Action
{
public:
    virtual ~Action() = default;
    // The base does nothing and answers 0; what the answer means is the caller's (the think pass
    // ignores it, a placement returns the postInit result, a falling think its fall state).
    virtual int act(TileMap& map, int col, int row);
};

class Reaction
{
public:
    virtual ~Reaction() = default;
    // The base does nothing and answers kNothing.
    virtual int react(TileMap& map, int col, int row, BlockReactionArgs& args);
};

} // namespace Block
