// Falling blocks: sand and loose rock that drop one cell a tick when nothing holds them, blocks
// that wait for a trigger, blocks a stomp sends down at once and bridges held by their side
// neighbours. The think and the plain fall reaction are the shared bases (tiles/BlockBases.h);
// this file adds the variants and registers the family's names.

#include "tiles/BlockBases.h"
#include "tiles/BlockRegistry.h"
#include "tiles/TileDefs.h"
#include "tiles/TileMap.h"
#include "tiles/TileWorld.h"
#include "tiles/behaviours/CoreBehaviours.h"

namespace {

// A bridge's two looks: unsupported (images 0 and 1) and held (2 and 3).
void showBridge(TileCell& cell, bool held)
{
    cell.image = held ? 2 : 0;
    cell.blendImage = held ? 3 : 1;
}

// Hangs in the air until its triggered bit is set, then shakes for its delay and falls.
class FallTriggerOnly : public FallBasic
{
public:
    using FallBasic::FallBasic;

    int react(TileMap& map, int col, int row, BlockReactionArgs& args) override
    {
        if ((map.tileAt(col, row).flags & TileFlag::Triggered) == 0)
            return FallState::Resting;
        return FallBasic::react(map, col, row, args);
    }
};

// A bridge stays up while enough of its left and right neighbours stand (the second parameter);
// a bridge stomped on by the miner standing on it falls like a plain tile.
class FallBridge : public FallBasic
{
public:
    explicit FallBridge(const BlockParams& params)
        : FallBasic(params)
        , supportsNeeded(params.second)
    {
    }

    int fallState(TileMap& map, int col, int row, BlockReactionArgs& args) override
    {
        if (!map.contains(col, row))
            return FallState::Resting;
        const bool stomped = (map.tileAt(col, row).flags & TileFlag::Stomped) != 0;
        map.tileDataAt(col, row).flags &= uint8_t(~TileFlag::Stomped);
        int state = FallBasic::fallState(map, col, row, args);
        if (stomped)
            return state;

        // The tile, miner and object questions, without the pushed marks.
        TileWorld& world = map.world();
        int32_t supports = 0;
        for (const IntPoint& side : map.neighbourCells(col, row, false, false)) {
            if (side.y != row)
                continue;
            const bool standing
                = world.isCellOccupied(map, side.x, side.y, OccupancyQuery::ObjectsAndTiles, TileDir::None, false);
            if (standing && !map.activityAt(side.x, side.y).fellOut)
                ++supports;
        }

        TileCell& cell = map.tileDataAt(col, row);
        const bool held = supports >= supportsNeeded;
        if (state != FallState::Resting) {
            if (held) {
                state = FallState::Resting;
                cell.flags &= uint8_t(~TileFlag::Landed);
            } else {
                // Marked as landed so that only a real landing plays its effects.
                cell.flags |= TileFlag::Landed;
            }
            showBridge(cell, held);
        } else if (!held) {
            showBridge(cell, false);
        }
        return state;
    }

private:
    int32_t supportsNeeded;
};

// Falls from a stomp only when the stomping miner stands right on the tile.
class FallDirectStomp : public FallStomp
{
public:
    using FallStomp::FallStomp;

    int react(TileMap& map, int col, int row, BlockReactionArgs& args) override
    {
        if (map.world().isMinerAt(col, row - 1) && args.effects == 1)
            return FallStomp::react(map, col, row, args);
        return Block::kHandled;
    }
};

// A miner stomping on a bridge it stands on marks it stomped, so it falls whatever holds it.
class BridgeStomp : public FallStomp
{
public:
    using FallStomp::FallStomp;

    int react(TileMap& map, int col, int row, BlockReactionArgs& args) override
    {
        if (map.contains(col, row) && map.world().isMinerAt(col, row - 1))
            map.tileDataAt(col, row).flags |= TileFlag::Stomped;
        FallStomp::react(map, col, row, args);
        return Block::kHandled;
    }
};

// A placed bridge starts as a fresh tile with the look its neighbours give it, asked of the world
// being edited so that the editor shows it right.
class BridgeInit : public CoreInit
{
public:
    explicit BridgeInit(const BlockParams& params)
        : supportsNeeded(params.first)
    {
    }

    int act(TileMap& map, int col, int row) override
    {
        if (!map.contains(col, row))
            return Block::kNothing;
        CoreInit::act(map, col, row);
        // The map's own world answers: the level editor's while a bridge is placed there.
        TileWorld& world = map.world();
        int32_t supports = 0;
        for (const int side : {col - 1, col + 1}) {
            if (map.contains(side, row)
                && world.isCellOccupied(map, side, row, OccupancyQuery::ObjectsAndTiles, TileDir::None, true))
                ++supports;
        }
        showBridge(map.tileDataAt(col, row), supports >= supportsNeeded);
        return Block::kNothing;
    }

private:
    int32_t supportsNeeded;
};

const bool kFallingBlocksRegistered[] = {
    registerBlockBehaviour<FallThink>("fall_think"),
    registerBlockBehaviour<BridgeInit>("init_bridge"),
    registerBlockBehaviour<FallBasic>("fall_instant"),
    registerBlockBehaviour<FallBasic>("fall_fast"),
    registerBlockBehaviour<FallBasic>("fall_slow"),
    registerBlockBehaviour<FallBridge>("fall_bridge"),
    registerBlockBehaviour<FallBridge>("fall_connector"),
    registerBlockBehaviour<FallTriggerOnly>("fall_trigger_only"),
    registerBlockBehaviour<FallStomp>("stomp_fastfall"),
    registerBlockBehaviour<FallStomp>("stomp_fastfall_diggable"),
    registerBlockBehaviour<FallDirectStomp>("stomp_direct_fall"),
    registerBlockBehaviour<BridgeStomp>("stomp_bridge"),
};

} // namespace
