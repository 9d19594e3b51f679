// Crumbling and exploding blocks: blocks that wear down under the miner, break once it walks off,
// break at a stomp or a smash and set off their connected neighbours one cell a tick; explodium
// that knocks, digs and pushes the tiles around it when set off. Registers the family's names.

#include "input/sound/SoundPlayer.h"
#include "tiles/BlockBases.h"
#include "tiles/BlockRegistry.h"
#include "tiles/TileDefs.h"
#include "tiles/TileEffects.h"
#include "tiles/TileMap.h"
#include "tiles/TileWorld.h"
#include "tiles/behaviours/CoreBehaviours.h"

namespace {

// Every neighbour of an explosion gets this distance as the amount of its explode trigger.
constexpr int32_t kExplosionReach = 3;
// An explosion's impact on a tile with "impact_explode" is this many times the distance.
constexpr int32_t kExplosionImpactScale = 6;
// The impact "impact_explode_heavy" passes on, whatever the distance.
constexpr int32_t kHeavyExplosionImpact = 128;
// "explode_roots" takes the damage this many times.
constexpr int kRootsDamageRepeats = 4;

// A miner stands on the block when its cell is the one right above.
bool minerStandsOn(TileMap& map, int col, int row) { return map.world().isMinerAt(col, row - 1); }

int breakTile(TileMap& map, int col, int row)
{
    BlockReactionArgs none {0, TileDir::None, 0};
    return tileReact(map, col, row, TileTrigger::BreakTile, none);
}

// The tile above a gap follows at once, unless it lies in the active region's top row.
void pullTileAbove(TileMap& map, int col, int row)
{
    int32_t x0, x1, y0, y1;
    map.activeRegion(x0, x1, y0, y1);
    if (row - 1 > y0) {
        BlockReactionArgs pull {1, TileDir::Down, 0};
        tileReact(map, col, row - 1, TileTrigger::Fall, pull);
    }
}

// Wears the block down while a miner stands on it (65535 / divisor a tick), and lets it fall.
class CrumbleThink : public FallThink
{
public:
    explicit CrumbleThink(const BlockParams& params)
        : divisor(params.first > 0 ? params.first : 1)
    {
    }

    int act(TileMap& map, int col, int row) override
    {
        if (minerStandsOn(map, col, row)) {
            BlockReactionArgs wear {int32_t(kTileHealthFull) / divisor, TileDir::Down, 0};
            tileReact(map, col, row, TileTrigger::Damage, wear);
        }
        return FallThink::act(map, col, row);
    }

private:
    int32_t divisor;
};

// As CrumbleThink, and a set-off block breaks on its next think; the skip bit delays that by one
// think, which keeps a spreading break at one cell a tick whichever way the think pass runs.
class CrumbleThinkDust : public CrumbleThink
{
public:
    using CrumbleThink::CrumbleThink;

    int act(TileMap& map, int col, int row) override
    {
        if (!map.contains(col, row))
            return Block::kNothing;
        TileCell& cell = map.tileDataAt(col, row);
        if (cell.flags & TileFlag::Skip) {
            cell.flags &= uint8_t(~TileFlag::Skip);
            return Block::kNothing;
        }
        if (cell.flags & TileFlag::Triggered) {
            breakTile(map, col, row);
            return Block::kNothing;
        }
        return CrumbleThink::act(map, col, row);
    }
};

// Holds while the miner stands on it and breaks on the first think after the miner has left.
class CrumbleWalkFallThink : public FallThink
{
public:
    int act(TileMap& map, int col, int row) override
    {
        if (!map.contains(col, row))
            return Block::kNothing;
        TileCell& cell = map.tileDataAt(col, row);
        if (minerStandsOn(map, col, row)) {
            cell.flags |= TileFlag::WalkedOn;
            return FallThink::act(map, col, row);
        }
        if (cell.flags & TileFlag::WalkedOn) {
            breakTile(map, col, row);
            return Block::kNothing;
        }
        return FallThink::act(map, col, row);
    }
};

// Explodium does not fall; a set-off block breaks (explodes) on its next think unless skipped.
class ExplodiumThink : public Block::Action
{
public:
    int act(TileMap& map, int col, int row) override
    {
        if (!map.contains(col, row))
            return Block::kNothing;
        TileCell& cell = map.tileDataAt(col, row);
        if (cell.flags & TileFlag::Skip)
            cell.flags &= uint8_t(~TileFlag::Skip);
        else if (cell.flags & TileFlag::Triggered)
            breakTile(map, col, row);
        return Block::kNothing;
    }
};

// A crumbling block that drops onto the miner shatters on it and lets the tile above follow.
class CrumbleFall : public FallBasic
{
public:
    using FallBasic::FallBasic;

    void onRestingOnMiner(TileMap& map, int col, int row, BlockReactionArgs& args) override
    {
        tileReact(map, col, row, TileTrigger::BreakTile, args);
        pullTileAbove(map, col, row);
    }
};

class CrumbleStomp : public Block::Reaction
{
public:
    int react(TileMap& map, int col, int row, BlockReactionArgs& args) override
    {
        tileReact(map, col, row, TileTrigger::BreakTile, args);
        return Block::kNothing;
    }
};

// Sets the block off; its think does the rest.
class StompFlag : public Block::Reaction
{
public:
    int react(TileMap& map, int col, int row, BlockReactionArgs&) override
    {
        if (map.contains(col, row))
            map.tileDataAt(col, row).flags |= TileFlag::Triggered;
        return Block::kNothing;
    }
};

// Any block coming to rest on it breaks it, however far it fell, and falls on through the gap.
class CrumbleSmash : public Block::Reaction
{
public:
    int react(TileMap& map, int col, int row, BlockReactionArgs& args) override
    {
        const int result = tileReact(map, col, row, TileTrigger::BreakTile, args);
        // No bounds test: above the top row this reaches the empty cell's behaviours.
        BlockReactionArgs pull {1, TileDir::Down, 0};
        tileReact(map, col, row - 1, TileTrigger::Fall, pull);
        return result;
    }
};

// Set off by a block that fell at least two ticks beyond its delay.
class SmashFlag : public Block::Reaction
{
public:
    static constexpr int32_t kSmashNeeded = 2;

    int react(TileMap& map, int col, int row, BlockReactionArgs& args) override
    {
        if (args.amount < kSmashNeeded || !map.contains(col, row))
            return Block::kNothing;
        map.tileDataAt(col, row).flags |= TileFlag::Triggered;
        return Block::kHandled;
    }
};

// Breaks and sets off every side neighbour of the same type. The think pass runs column by
// column from the left, each column top to bottom, so the right and lower neighbours would break
// later in this very pass: they also get the skip bit, and every neighbour breaks next tick.
class CrumpleBreakPropagate : public Break
{
public:
    int react(TileMap& map, int col, int row, BlockReactionArgs& args) override
    {
        const uint16_t type = map.tileAt(col, row).type;
        struct Side
        {
            int col;
            int row;
            uint8_t bits;
        };
        const Side sides[] = {
            {col + 1, row, TileFlag::Triggered | TileFlag::Skip},
            {col - 1, row, TileFlag::Triggered},
            {col, row + 1, TileFlag::Triggered | TileFlag::Skip},
            {col, row - 1, TileFlag::Triggered},
        };
        for (const Side& side : sides) {
            if (map.contains(side.col, side.row) && map.tileAt(side.col, side.row).type == type)
                map.tileDataAt(side.col, side.row).flags |= side.bits;
        }
        Break::react(map, col, row, args);
        return Block::kHandled;
    }
};

// Explodes: a bang, the explosion animation, the explode trigger on every side neighbour pointing
// away from the block, then the break that sets off the same-type neighbours.
class ExplodiumBreak : public CrumpleBreakPropagate
{
public:
    int react(TileMap& map, int col, int row, BlockReactionArgs& args) override
    {
        (void)soundPlayer().playSound("landmine", 1.0f, 0.0f);
        map.effects().spawnFrontEffect(col, row, "explosion", false, 0, 0);
        struct Side
        {
            int col;
            int row;
            int32_t away;
        };
        const Side sides[] = {
            {col, row - 1, TileDir::Up},
            {col, row + 1, TileDir::Down},
            {col - 1, row, TileDir::Left},
            {col + 1, row, TileDir::Right},
        };
        for (const Side& side : sides) {
            if (!map.contains(side.col, side.row))
                continue;
            BlockReactionArgs blast {kExplosionReach, side.away, 0};
            tileReact(map, side.col, side.row, TileTrigger::Explode, blast);
        }
        CrumpleBreakPropagate::react(map, col, row, args);
        return Block::kHandled;
    }
};

class ExplodeImpact : public Block::Reaction
{
public:
    int react(TileMap& map, int col, int row, BlockReactionArgs& args) override
    {
        // A 32-bit product that wraps rather than overflows, whatever amount a caller sends.
        const int32_t amount = int32_t(uint32_t(kExplosionImpactScale) * uint32_t(args.amount));
        BlockReactionArgs impact {amount, args.direction, args.effects};
        return tileReact(map, col, row, TileTrigger::Impact, impact);
    }
};

class ExplodeImpactHeavy : public Block::Reaction
{
public:
    int react(TileMap& map, int col, int row, BlockReactionArgs& args) override
    {
        BlockReactionArgs impact {kHeavyExplosionImpact, args.direction, args.effects};
        return tileReact(map, col, row, TileTrigger::Impact, impact);
    }
};

// Pushed away from the explosion by up to its distance, carrying a miner standing on it.
class ExplodeMove : public Block::Reaction
{
public:
    int react(TileMap& map, int col, int row, BlockReactionArgs& args) override
    {
        if (args.direction < TileDir::Right || args.direction > TileDir::Up)
            return Block::kNothing;
        const int moved = map.pushTile(col, row, args.amount, args.direction, OccupancyQuery::ObjectsAndTiles, true);
        return moved >= 1 ? Block::kHandled : Block::kNothing;
    }
};

// Takes the explosion's record as damage four times; once the tile breaks, the later calls reach
// the empty cell's behaviours.
class ExplodeRoots : public Block::Reaction
{
public:
    int react(TileMap& map, int col, int row, BlockReactionArgs& args) override
    {
        for (int i = 0; i < kRootsDamageRepeats; ++i)
            tileReact(map, col, row, TileTrigger::Damage, args);
        return Block::kHandled;
    }
};

const bool kCrumblingBlocksRegistered[] = {
    registerBlockBehaviour<CrumbleThink>("crumble_think"),
    registerBlockBehaviour<CrumbleThinkDust>("crumble_think_dust"),
    registerBlockBehaviour<CrumbleWalkFallThink>("crumble_walk_think"),
    registerBlockBehaviour<ExplodiumThink>("explodium_think"),
    registerBlockBehaviour<CrumbleFall>("crumble_fall"),
    registerBlockBehaviour<CrumbleStomp>("crumble_stomp"),
    registerBlockBehaviour<StompFlag>("stomp_flag"),
    registerBlockBehaviour<CrumbleSmash>("crumble_smash"),
    registerBlockBehaviour<CrumpleBreakPropagate>("crumble_propa_break"),
    registerBlockBehaviour<ExplodiumBreak>("explodium_break"),
    registerBlockBehaviour<SmashFlag>("smash_flag"),
    registerBlockBehaviour<ExplodeMove>("explode_move"),
    registerBlockBehaviour<ExplodeImpact>("impact_explode"),
    registerBlockBehaviour<ExplodeImpactHeavy>("impact_explode_heavy"),
    registerBlockBehaviour<ExplodeRoots>("explode_roots"),
};

} // namespace
