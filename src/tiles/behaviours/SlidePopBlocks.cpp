// Slide tiles and poppers, which face the way their image shows (image index / 2: down, left, up,
// right). A slide tile slides one cell whenever it is stomped or rotated, pushing what is in its
// way as a piston would and stomping its neighbours after it moved, so touching slide tiles set
// each other off. A popper holds and then flings the player standing in front of it, or holds and
// then shoves the block in front. Registers the family's names.

#include "core/NameHash.h"
#include "tiles/BlockBases.h"
#include "tiles/BlockRegistry.h"
#include "tiles/TileDefs.h"
#include "tiles/TileMap.h"
#include "tiles/TileWorld.h"

namespace {

// Flag bits of a slide tile or popper besides the triggered bit.
constexpr uint8_t kMoved = 0x04; // a slide tile moved last tick; a popper holds the player
constexpr uint8_t kWait = 0x80; // a stomped or rotated slide tile waits one tick
constexpr uint8_t kBusy = TileFlag::Triggered | kMoved | kWait;
constexpr int32_t kSlidePopBlocksRiderPush = 64;
constexpr uint8_t kImageDirections = 8;
const uint32_t kCantDigSide = NameHash("cant_dig_side").value;

// The facing of the tile's image; an image of 8 or more is reset to 0 and answers None.
int32_t facingOf(TileCell& cell)
{
    static constexpr int32_t kByImage[] = {TileDir::Down, TileDir::Left, TileDir::Up, TileDir::Right};
    if (cell.image >= kImageDirections) {
        cell.image = 0;
        return TileDir::None;
    }
    return kByImage[cell.image / 2];
}

// Turns a resting tile by `turn` quarters (see RotateSlideTile) and sets its triggered and wait
// bits; a tile already set off or still moving is left alone.
int setOff(TileMap& map, int col, int row, int turn)
{
    if (!map.contains(col, row))
        return Block::kNothing;
    TileCell& cell = map.tileDataAt(col, row);
    if (cell.flags & kBusy)
        return Block::kNothing;
    if (turn != 0)
        cell.image = uint8_t(((int(cell.image) - 2 * turn) % kImageDirections + kImageDirections) % kImageDirections);
    cell.flags |= TileFlag::Triggered | kWait;
    return Block::kNothing;
}

class SlideTileStomp : public Block::Reaction
{
public:
    int react(TileMap& map, int col, int row, BlockReactionArgs&) override { return setOff(map, col, row, 0); }
};

// Turns the tile by a quarter (ccw for +1: down, right, up, left) and sets it off.
class RotateSlideTile : public Block::Reaction
{
public:
    explicit RotateSlideTile(const BlockParams& params)
        : turn(params.first)
    {
    }
    int react(TileMap& map, int col, int row, BlockReactionArgs&) override { return setOff(map, col, row, turn); }

private:
    int32_t turn;
};

// The think of a slide tile; the registration gives the push strength passed to what is in its way.
class StompAdjecentOnTrigger : public Block::Action
{
public:
    explicit StompAdjecentOnTrigger(const BlockParams& params)
        : strength(params.first)
    {
    }

    int act(TileMap& map, int col, int row) override
    {
        if (!map.contains(col, row))
            return Block::kNothing;
        TileCell& cell = map.tileDataAt(col, row);
        if (cell.flags & kWait) {
            cell.flags &= uint8_t(~kWait);
            return Block::kNothing;
        }
        if (cell.flags & TileFlag::Triggered) {
            cell.flags &= uint8_t(~TileFlag::Triggered);
            const int32_t direction = facingOf(cell);
            if (direction == TileDir::None)
                return Block::kNothing;
            const IntPoint step = TileDir::step(direction);
            const int tc = col + step.x;
            const int tr = row + step.y;
            if (!map.contains(tc, tr) || strength <= 0)
                return Block::kNothing;
            if (tileReact(map, tc, tr, TileTrigger::Piston, {strength, direction, 0}) == -1) {
                map.tileDataAt(col, row).flags &= uint8_t(~kBusy);
                return Block::kNothing;
            }
            if ((direction == TileDir::Left || direction == TileDir::Right) && map.contains(col, row - 1))
                tileReact(map, col, row - 1, TileTrigger::Push, {kSlidePopBlocksRiderPush, direction, 0});
            TileCell& moving = map.tileDataAt(col, row);
            moving.flags = uint8_t((moving.flags & ~kWait) | kMoved);
            map.pushTile(col, row, 1, direction, OccupancyQuery::ObjectsAndTiles, true);
            return Block::kHandled;
        }
        if (cell.flags & kMoved) {
            cell.flags &= uint8_t(~kMoved);
            for (const IntPoint& n : map.neighbourCells(col, row, false, false))
                tileReact(map, n.x, n.y, TileTrigger::Stomp, {0, TileDir::None, 0});
            return Block::kHandled;
        }
        return Block::kNothing;
    }

private:
    int32_t strength;
};

// The registration gives the reach: how far a player is flung and a block shoved.
class PopThingsThink : public Block::Action
{
public:
    explicit PopThingsThink(const BlockParams& params)
        : reach(params.first)
    {
    }

    int act(TileMap& map, int col, int row) override
    {
        if (!map.contains(col, row))
            return Block::kNothing;
        const int32_t direction = facingOf(map.tileDataAt(col, row));
        if (direction == TileDir::None)
            return Block::kNothing;
        const IntPoint step = TileDir::step(direction);
        const int fc = col + step.x;
        const int fr = row + step.y;
        TileWorld& world = map.world();
        if (world.isMinerAt(fc, fr)) {
            flingMiner(map, col, row, world.findMinerNear(fc, fr), step, direction);
            return Block::kNothing;
        }
        if (!map.isOccupied(fc, fr, OccupancyQuery::ObjectsAndTiles, TileDir::None))
            return Block::kNothing;
        TileCell& cell = map.tileDataAt(col, row);
        if (cell.flags & TileFlag::Triggered) {
            cell.flags &= uint8_t(~TileFlag::Triggered);
            map.pushTile(fc, fr, reach, direction, OccupancyQuery::ObjectsAndTiles, true);
        } else {
            // Hold the block in front: it neither starts nor goes on with a fall.
            holdFall(map, fc, fr);
            cell.flags |= TileFlag::Triggered;
        }
        return Block::kNothing;
    }

private:
    // The first tick holds the miner; the next flings it to the last free cell before the first
    // occupied one within the reach. A cell outside the map counts as occupied, so the miner never
    // lands outside it; with every cell free it lands at the reach.
    void flingMiner(TileMap& map, int col, int row, TileWorld::MinerId miner, IntPoint step, int32_t direction)
    {
        TileWorld& world = map.world();
        TileCell& cell = map.tileDataAt(col, row);
        if ((cell.flags & kMoved) == 0) {
            world.forceButton(miner, 1);
            cell.flags |= kMoved;
            return;
        }
        cell.flags &= uint8_t(~kMoved);
        int32_t landing = reach;
        bool blocked = false;
        for (int32_t d = 1; d <= reach; ++d) {
            const int c = col + step.x * d;
            const int r = row + step.y * d;
            if (!map.contains(c, r) || map.isOccupied(c, r, OccupancyQuery::Characters, TileDir::None)) {
                landing = d - 1;
                blocked = true;
                break;
            }
        }
        if (landing <= 1)
            return;
        world.forceButton(miner, 1);
        world.setDirection(miner, direction);
        if (blocked)
            world.playAnimation(miner, false, kCantDigSide);
        world.setCol(miner, col + step.x * landing);
        world.setRow(miner, row + step.y * landing);
    }

    int32_t reach;
};

const bool kSlidePopBlocksRegistered[] = {
    registerBlockBehaviour<SlideTileStomp>("slide_stomp"),
    registerBlockBehaviour<RotateSlideTile>("rotate_slide_tile_ccw"),
    registerBlockBehaviour<RotateSlideTile>("rotate_slide_tile_cw"),
    registerBlockBehaviour<StompAdjecentOnTrigger>("stomp_adjc_on_trigger"),
    registerBlockBehaviour<PopThingsThink>("pop_things_think"),
};

} // namespace
