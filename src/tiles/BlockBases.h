#pragma once
// The intermediate behaviour bases that add overridable steps for the falling and phase families,
// with the falling rule itself and the phase dispatch by colour. Each keeps the act/react slot of
// its base first and adds its hooks after it. One object serves every tile of its definition; all
// per-tile state is in the cell bytes and the activity records. GUI thread only.

#include "tiles/Block.h"
#include "tiles/BlockBehaviourTable.h"

#include <cstdint>

// Bits of a front cell's flag byte. Bit 0 means the same to every family; the others are read
// by the family that owns the tile (bit 7 is "stomped" to bridges and "skip the next think" to
// the crumbling blocks).
namespace TileFlag {
constexpr uint8_t Triggered = 0x01;
constexpr uint8_t WalkedOn = 0x02;
constexpr uint8_t Landed = 0x08;
constexpr uint8_t Stomped = 0x80;
constexpr uint8_t Skip = 0x80;
} // namespace TileFlag

// What a fall reaction answers (and a falling think passes back).
namespace FallState {
// Supported, or at the bottom of the active region.
constexpr int Resting = 0;
constexpr int RestingOnMiner = 1;
// Moves down one cell this tick.
constexpr int Falling = 2;
// Falls at once because the tile of this cell fell out of it in the previous tick.
constexpr int FollowingColumn = 3;
// Unsupported but still shaking; the counter grows.
constexpr int Shaking = 4;
} // namespace FallState

// The fall counter counts ticks of shaking and falling and stops here.
constexpr uint8_t kFallCounterMax = 255;

// Base of every falling think. Each think asks the tile's fall reaction for its state with
// {0, down, 0} and plays the shaking, falling and landing effects; it answers the state.
class FallThink : public Block::Action
{
public:
    int act(TileMap& map, int col, int row) override;
    // Run after a landing with {fall counter, 3, 1}; does nothing here.
    virtual void onLanded(TileMap& map, int col, int row, BlockReactionArgs& args);
};

// Keeps the tile arriving in (col, row) this tick from starting a fall there (its carried fall
// counter and the cell's fell-out flag cleared).
void stopArrivingFall(TileMap& map, int col, int row);
// As stopArrivingFall, and the tile standing in the cell neither starts nor goes on with a fall:
// how pistons and poppers hold the block in front of them. Cells outside the map are left alone.
void holdFall(TileMap& map, int col, int row);

// Base of the fall reactions; the registration gives the fall delay in ticks (first parameter).
// The reaction decides the state, moves a falling tile one cell down and pulls the tile above
// along; a tile coming to rest smashes the tile below it.
class FallBasic : public Block::Reaction
{
public:
    explicit FallBasic(const BlockParams& params)
        : delay(params.first)
    {
    }
    int32_t fallDelay() const { return delay; }

    int react(TileMap& map, int col, int row, BlockReactionArgs& args) override;
    // The fall state of the tile (FallState). A non-zero amount means the tile was pulled by the
    // tile below or stomped, which skips the shaking.
    virtual int fallState(TileMap& map, int col, int row, BlockReactionArgs& args);
    // Run in fall state 1 (resting on a miner); does nothing here.
    virtual void onRestingOnMiner(TileMap& map, int col, int row, BlockReactionArgs& args);

private:
    int32_t delay;
};

// A stomp sends the tile down at once: it is triggered and asked for its fall state with an
// amount of 1, so an unsupported tile falls in the same tick without shaking. The registration's
// first parameter asks for a puff of mist first.
class FallStomp : public Block::Reaction
{
public:
    explicit FallStomp(const BlockParams& params)
        : mist(params.first != 0)
    {
    }

    int react(TileMap& map, int col, int row, BlockReactionArgs& args) override;

private:
    bool mist;
};

// Colours of the phase blocks.
namespace PhaseColour {
constexpr int32_t Red = 0;
constexpr int32_t Blue = 1;
constexpr int32_t Green = 2;
constexpr int32_t Count = 3;
} // namespace PhaseColour

// Phase-block action: one step while the block is solid (its phase byte equals its colour's
// stage-local flag), another while it is open. The colour (PhaseColour) is the registration's
// first parameter.
class PhaseAction : public Block::Action
{
public:
    // The colour must be red, blue or green.
    explicit PhaseAction(const BlockParams& params);
    int32_t colour() const { return colourIndex; }

    int act(TileMap& map, int col, int row) override;
    virtual int actSolid(TileMap& map, int col, int row);
    virtual int actOpen(TileMap& map, int col, int row);

private:
    int32_t colourIndex;
};

// Phase-block reaction: as PhaseAction, for a trigger.
class PhaseReaction : public Block::Reaction
{
public:
    // The colour must be red, blue or green.
    explicit PhaseReaction(const BlockParams& params);
    int32_t colour() const { return colourIndex; }

    int react(TileMap& map, int col, int row, BlockReactionArgs& args) override;
    virtual int reactSolid(TileMap& map, int col, int row, BlockReactionArgs& args);
    virtual int reactOpen(TileMap& map, int col, int row, BlockReactionArgs& args);

private:
    int32_t colourIndex;
};
