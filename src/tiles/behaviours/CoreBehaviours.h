#pragma once
// The behaviours most tile definitions name: resetting a tile's state when it is placed or
// loaded, taking digging blows, wearing down health and breaking, stomp mist, being pushed
// sideways, answering whether the cell is solid (plain blocks and trusses), the drill's blows and
// the triggered bit. The other behaviour families derive from some of them (Break, CoreInit,
// Push, ImpactDiggable, Damage). Registered by name from this folder's own file; one object serves
// every tile of a definition and keeps only its registration's parameters. GUI thread only.
//
// Every behaviour here that writes a cell leaves cells outside the map alone: a definition may
// give the empty type's behaviours to the cells past the edge, which share one read-only cell.

#include "tiles/Block.h"
#include "tiles/BlockBehaviourTable.h"

#include <cstdint>

class TileMap;
struct TileCell;

// Complete reset of the cell's state; image 0. Answers 0.
class CoreInit : public Block::Action
{
public:
    int act(TileMap& map, int col, int row) override;

    // Health full, flag byte, bytes 6 to 11 and the crusts 0, then both images `image`; the type
    // and byte 2 stay.
    static void resetCell(TileCell& cell, uint8_t image);
};

// Complete reset with an image drawn at random from the definition's images (image 0 when it has
// none). Answers 0.
class RandomInit : public Block::Action
{
public:
    int act(TileMap& map, int col, int row) override;
};

// On load: the flag byte, health and bytes 6 to 9 reset; images and crusts kept as the level
// stored them. Answers 0.
class OnLoadZeros : public Block::Action
{
public:
    int act(TileMap& map, int col, int row) override;
};

// Clears the triggered bit on every think. Answers 0.
class ThinkUntrigger : public Block::Action
{
public:
    int act(TileMap& map, int col, int row) override;
};

// A dig blow: the power times the registration's multiplier goes to the tile's damage reaction;
// a damaging blow with effects and a direction throws chunks. Answers 0 for no damage, else the
// damage reaction's answer.
class ImpactDiggable : public Block::Reaction
{
public:
    explicit ImpactDiggable(const BlockParams& params)
        : factor(params.first)
    {
    }
    int32_t multiplier() const { return factor; }
    int react(TileMap& map, int col, int row, BlockReactionArgs& args) override;

private:
    int32_t factor;
};

// The drill: chunks and mist of the tile at every blow, then the blow as ImpactDiggable.
class DrillImpact : public ImpactDiggable
{
public:
    using ImpactDiggable::ImpactDiggable;
    int react(TileMap& map, int col, int row, BlockReactionArgs& args) override;
};

// The drill on hard tiles: chunks and orange sparks at the tile's top, then the blow.
class DrillImpactHard : public ImpactDiggable
{
public:
    using ImpactDiggable::ImpactDiggable;
    static constexpr uint32_t kSparkColour = 0xffff7f0f;
    int react(TileMap& map, int col, int row, BlockReactionArgs& args) override;
};

// Crates: dug only while resting on something (an occupied cell, pushed cells counted, or a
// miner) or on the map's bottom row; otherwise the blow is resisted (0).
class ImpactDigPushable : public ImpactDiggable
{
public:
    using ImpactDiggable::ImpactDiggable;
    int react(TileMap& map, int col, int row, BlockReactionArgs& args) override;
};

// Wears the health down by the amount: 2 while the tile stands (the hit is flashed), else the
// tile's break reaction runs and the answer is 3.
class Damage : public Block::Reaction
{
public:
    int react(TileMap& map, int col, int row, BlockReactionArgs& args) override;
};

// Damage with twice the amount.
class DoubleDamage : public Damage
{
public:
    int react(TileMap& map, int col, int row, BlockReactionArgs& args) override;
};

// Mist and crumble of the tile's image, then the cell is emptied. Answers 1.
class Break : public Block::Reaction
{
public:
    int react(TileMap& map, int col, int row, BlockReactionArgs& args) override;
};

// Stomp mist of the tile. Answers 0.
class StompDiggable : public Block::Reaction
{
public:
    int react(TileMap& map, int col, int row, BlockReactionArgs& args) override;
};

// A sideways push: refused (0) unless the tile may move; accepted but not moved (1) while the
// push has lasted 2 ticks or less; else the tile above is pushed first, the tile moves one cell
// carrying a miner on top, "scrape" plays and the answer is 2.
class Push : public Block::Reaction
{
public:
    explicit Push(const BlockParams& params)
        : inAir(params.first != 0)
    {
    }
    // A push must have lasted more than this many ticks to move the tile.
    static constexpr int32_t kAcceptOnlyTicks = 2;
    bool pushableInAir() const { return inAir; }
    int react(TileMap& map, int col, int row, BlockReactionArgs& args) override;
    // 1 for a possible push right, -1 left, 0 when the tile may not move: only sideways, standing
    // on something (an object, a tile or a miner below; anything on the map's bottom row) unless
    // pushable in the air, and with the cell ahead free.
    virtual int canPush(TileMap& map, int col, int row, int direction);

private:
    bool inAir;
};

// A plain solid block: occupied for every query kind (bits 1, 2 and 4).
class CoreOccupied : public Block::Reaction
{
public:
    int react(TileMap& map, int col, int row, BlockReactionArgs& args) override;
};

// A truss: solid for objects, tiles and tile piles; for characters only where another piece of
// the same type is below it, or when the character moves down onto it.
class TrussOccupied : public Block::Reaction
{
public:
    int react(TileMap& map, int col, int row, BlockReactionArgs& args) override;
};

// The digger may enter a truss cell without damaging it (4), unless a miner already stands there (0).
class ImpactTruss : public Block::Reaction
{
public:
    int react(TileMap& map, int col, int row, BlockReactionArgs& args) override;
};

// Drilling this tile ends the boss fight: the stage-local flag "%drill_goes_boom" becomes 1.
// Answers 0.
class DrillGameOver : public Block::Reaction
{
public:
    static constexpr const char* kFlag = "%drill_goes_boom";
    int react(TileMap& map, int col, int row, BlockReactionArgs& args) override;
};

// Sets the triggered bit and answers the registration's value (0 or 1).
class SetTriggered : public Block::Reaction
{
public:
    explicit SetTriggered(const BlockParams& params)
        : answer(params.first)
    {
    }
    int react(TileMap& map, int col, int row, BlockReactionArgs& args) override;

private:
    int32_t answer;
};
