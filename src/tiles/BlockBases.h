#pragma once
// The intermediate behaviour bases that add overridable steps for the falling and phase families.
// Each keeps the act/react slot of its base first and adds its hooks after it.
// Minimal form: the hooks and their base answers are here; the falling rule (the fall think and the
// fall reaction's state) and the phase dispatch by colour come with those families, and until then
// act and react do what the plain bases do.

#include "tiles/Block.h"
#include "tiles/BlockBehaviourTable.h"

#include <cstdint>

// Base of every falling think.
class FallThink : public Block::Action
{
public:
    // Run after a landing with {fall counter, 3, 1}; does nothing here.
    virtual void onLanded(TileMap& map, int col, int row, BlockReactionArgs& args);
};

// Base of the fall reactions; the registration gives the fall delay in ticks (first parameter).
class FallBasic : public Block::Reaction
{
public:
    explicit FallBasic(const BlockParams& params)
        : delay(params.first)
    {
    }
    int32_t fallDelay() const { return delay; }

    // The fall state of the tile (0 at rest .. 4 waiting).
    virtual int fallState(TileMap& map, int col, int row, BlockReactionArgs& args);
    // Run in fall state 1 (resting on a miner); does nothing here.
    virtual void onRestingOnMiner(TileMap& map, int col, int row, BlockReactionArgs& args);

private:
    int32_t delay;
};

// Colours of the phase blocks.
namespace PhaseColour {
constexpr int32_t Red = 0;
constexpr int32_t Blue = 1;
constexpr int32_t Green = 2;
} // namespace PhaseColour

// Phase-block action: one step while the colour's blocks are solid, another while they are open.
// The colour (PhaseColour) is the registration's first parameter.
class PhaseAction : public Block::Action
{
public:
    explicit PhaseAction(const BlockParams& params)
        : colourIndex(params.first)
    {
    }
    int32_t colour() const { return colourIndex; }

    virtual int actSolid(TileMap& map, int col, int row);
    virtual int actOpen(TileMap& map, int col, int row);

private:
    int32_t colourIndex;
};

// Phase-block reaction: as PhaseAction, for a trigger.
class PhaseReaction : public Block::Reaction
{
public:
    explicit PhaseReaction(const BlockParams& params)
        : colourIndex(params.first)
    {
    }
    int32_t colour() const { return colourIndex; }

    virtual int reactSolid(TileMap& map, int col, int row, BlockReactionArgs& args);
    virtual int reactOpen(TileMap& map, int col, int row, BlockReactionArgs& args);

private:
    int32_t colourIndex;
};
