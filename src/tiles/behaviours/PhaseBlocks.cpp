// Phase blocks of three colours: a block is solid (blocks movement, image 1, a light of its
// colour) while its colour's stage-local flag equals its phase byte and open otherwise; every
// solid block of a colour wears one shared health pool, and when it runs out the flag flips.
// Registers the family's names; the shared state is tiles/PhaseBlocks.h.

#include "tiles/PhaseBlocks.h"

#include "tiles/BlockBases.h"
#include "tiles/BlockRegistry.h"
#include "tiles/TileDefs.h"
#include "tiles/TileMap.h"
#include "tiles/TileWorld.h"
#include "tiles/behaviours/CoreBehaviours.h"

#include <algorithm>

namespace {

// The object a broken phase block leaves in its cell, which puts the block back later.
constexpr int32_t kBlockSpawnerObject = 65;

// The designer picks a block's kind by the image it is placed with: image 0 makes it solid while
// the flag is 1, any other image while the flag is 0.
class PhasePostInit : public Block::Action
{
public:
    int act(TileMap& map, int col, int row) override
    {
        if (!map.contains(col, row))
            return Block::kNothing;
        TileCell& cell = map.tileDataAt(col, row);
        cell.state = cell.image == 0 ? 1 : 0;
        return Block::kNothing;
    }
};

// At a level load, lights the blocks that are solid under the flag as stored; image and health
// stay as the level has them until the first think.
class PhaseOnLoad : public Block::Action
{
public:
    explicit PhaseOnLoad(const BlockParams& params)
        : colour(params.first)
    {
        (void)phaseColourSlot(colour);
    }

    int act(TileMap& map, int col, int row) override
    {
        const int32_t stored = map.world().localFlag(phaseFlagHash(colour));
        if (int32_t(map.tileAt(col, row).state) == stored)
            spawnPhaseLight(map, colour, col, row);
        return Block::kNothing;
    }

private:
    int32_t colour;
};

// Every think gives the block the look and health of its state; a block turning solid lights up.
class PhasePassable : public PhaseAction
{
public:
    using PhaseAction::PhaseAction;

    int actSolid(TileMap& map, int col, int row) override
    {
        if (!map.contains(col, row))
            return Block::kHandled;
        TileCell& cell = map.tileDataAt(col, row);
        // The cracks drawn on the block show the pool's wear.
        cell.health = phaseHealth(map, colour());
        const bool turnedSolid = cell.image == 0;
        cell.image = 1;
        cell.blendImage = 1;
        if (turnedSolid)
            spawnPhaseLight(map, colour(), col, row);
        return Block::kHandled;
    }

    int actOpen(TileMap& map, int col, int row) override
    {
        if (!map.contains(col, row))
            return Block::kHandled;
        // The light goes out by itself once the image of its cell changes.
        TileCell& cell = map.tileDataAt(col, row);
        cell.health = kTileHealthFull;
        cell.image = 0;
        cell.blendImage = 0;
        return Block::kHandled;
    }
};

class PhasePassableOccupied : public PhaseReaction
{
public:
    using PhaseReaction::PhaseReaction;

    int reactSolid(TileMap&, int, int, BlockReactionArgs&) override { return Block::kHandled; }
    int reactOpen(TileMap&, int, int, BlockReactionArgs&) override { return Block::kNothing; }
};

// Damage to a solid block wears its colour's pool; the hit that empties it refills it and flips
// the flag instead. Nothing breaks: the blocks change on their next thinks.
class PhasePassableDamage : public PhaseReaction
{
public:
    using PhaseReaction::PhaseReaction;

    int reactSolid(TileMap& map, int, int, BlockReactionArgs& args) override
    {
        // Above a full pool counts as a full pool; below nothing (which would wrap the pool) as nothing.
        const int32_t amount = std::clamp<int32_t>(args.amount, 0, kPhaseHealthFull);
        uint16_t& pool = phaseHealth(map, colour());
        if (int32_t(pool) > amount) {
            pool = uint16_t(pool - amount);
            return Block::kDamaged;
        }
        pool = kPhaseHealthFull;
        const uint32_t flag = phaseFlagHash(colour());
        TileWorld& world = map.world();
        world.setLocalFlag(flag, world.localFlag(flag) == 0 ? 1 : 0);
        return Block::kDestroyed;
    }

    int reactOpen(TileMap&, int, int, BlockReactionArgs&) override { return Block::kNothing; }
};

// Leaves a block spawner in the cell, then breaks as a plain block does.
class PhaseBreak : public Break
{
public:
    int react(TileMap& map, int col, int row, BlockReactionArgs& args) override
    {
        (void)map.world().spawnObject(kBlockSpawnerObject, col, row);
        Break::react(map, col, row, args);
        return Block::kHandled;
    }
};

const bool kPhaseBlocksRegistered[] = {
    registerBlockBehaviour<PhasePostInit>("phase_postinit"),
    registerBlockBehaviour<PhaseOnLoad>("phase_passable_onLoad_red"),
    registerBlockBehaviour<PhaseOnLoad>("phase_passable_onLoad_blue"),
    registerBlockBehaviour<PhaseOnLoad>("phase_passable_onLoad_green"),
    registerBlockBehaviour<PhasePassable>("phase_passable_think_red"),
    registerBlockBehaviour<PhasePassable>("phase_passable_think_blue"),
    registerBlockBehaviour<PhasePassable>("phase_passable_think_green"),
    registerBlockBehaviour<PhasePassableOccupied>("phase_passable_occupied_red"),
    registerBlockBehaviour<PhasePassableOccupied>("phase_passable_occupied_blue"),
    registerBlockBehaviour<PhasePassableOccupied>("phase_passable_occupied_green"),
    registerBlockBehaviour<PhasePassableDamage>("phase_passable_damage_red"),
    registerBlockBehaviour<PhasePassableDamage>("phase_passable_damage_blue"),
    registerBlockBehaviour<PhasePassableDamage>("phase_passable_damage_green"),
    registerBlockBehaviour<PhaseBreak>("phase_break"),
};

} // namespace
