// Pistons: a triggered piston works in two alternating phases, holding the block in front of it on
// even logic ticks and pushing on odd ones. The first push phase that sees a block arms it, the
// next pushes the row in front (at most five movable blocks; a stable one stops it all) and the
// piston goes idle; with nothing in front it waits one push phase and stops. Idle, it is a falling
// block. Blocks that only fall once something started their fall counter belong here too, as a
// downward push does that. Registers the family's names.

#include "tiles/BlockBases.h"
#include "tiles/BlockRegistry.h"
#include "tiles/TileDefs.h"
#include "tiles/TileMap.h"
#include "tiles/TileWorld.h"

namespace {

// Bits of a piston's state byte (byte 9); the others are left as they are.
namespace PistonBit {
constexpr uint8_t Active = 0x01;
constexpr uint8_t TriggeredThisTick = 0x02;
constexpr uint8_t Armed = 0x04; // a block was seen in front on the previous push phase
constexpr uint8_t Waiting = 0x10; // one push phase passed without effect
constexpr uint8_t All = Active | TriggeredThisTick | Armed | Waiting;
} // namespace PistonBit

// Flag bit 7 of a piston: it has had its first idle tick, on which it does not fall.
constexpr uint8_t kIdleSeen = 0x80;
// How many movable blocks one push moves.
constexpr int32_t kPushReach = 5;
// A sideways push takes the block standing on the pushed one with this strength.
constexpr int32_t kRiderPush = 64;
// A block pushed down starts falling at once.
constexpr uint8_t kPushedDownFallCounter = 13;
// An idle piston whose column fell away this tick slows by this much.
constexpr uint8_t kFollowSlowdown = 4;

struct Step
{
    int dx, dy;
    int32_t direction;
};

// A piston faces by its image: 1 down, 2 left, 3 right, anything else up.
Step facingOf(uint8_t image)
{
    switch (image) {
    case 1:
        return {0, 1, TileDir::Down};
    case 2:
        return {-1, 0, TileDir::Left};
    case 3:
        return {1, 0, TileDir::Right};
    default:
        return {0, -1, TileDir::Up};
    }
}

class PistonThink : public FallThink
{
public:
    int act(TileMap& map, int col, int row) override
    {
        if (!map.contains(col, row))
            return FallThink::act(map, col, row);
        TileCell& cell = map.tileDataAt(col, row);
        if (cell.flags & TileFlag::Triggered) {
            cell.state2 |= PistonBit::Active | PistonBit::TriggeredThisTick;
            cell.flags &= uint8_t(~TileFlag::Triggered);
        }
        const Step facing = facingOf(cell.image);
        const int fc = col + facing.dx;
        const int fr = row + facing.dy;

        if (cell.state2 & PistonBit::Active) {
            if (map.world().tickCount() % 2 != 0) {
                if (pushPhase(map, col, row, fc, fr, facing))
                    return Block::kHandled;
            } else if (facing.direction != TileDir::Up) {
                // The hold phase: the block in front neither starts nor goes on with a fall.
                holdFall(map, fc, fr);
            }
        }

        if ((map.tileAt(col, row).state2 & PistonBit::All) == 0)
            return idle(map, col, row);
        map.tileDataAt(col, row).state2 &= uint8_t(~PistonBit::TriggeredThisTick);
        return Block::kNothing;
    }

private:
    // True when the row in front moved.
    static bool pushPhase(TileMap& map, int col, int row, int fc, int fr, const Step& facing)
    {
        if (!map.contains(fc, fr)) {
            map.tileDataAt(col, row).state2 &= uint8_t(~PistonBit::All);
            return false;
        }
        stopArrivingFall(map, fc, fr);
        uint8_t state = map.tileAt(col, row).state2;
        if (map.tileAt(fc, fr).type == 0) {
            state &= uint8_t(~PistonBit::Armed);
            if (state & PistonBit::Waiting)
                state &= uint8_t(~PistonBit::All);
            else
                state |= PistonBit::Waiting;
        } else if (state & PistonBit::Armed) {
            const int answer = tileReact(map, fc, fr, TileTrigger::Piston, {kPushReach, facing.direction, 0});
            if (answer > 0) {
                TileCell& piston = map.tileDataAt(col, row);
                piston.state2 &= uint8_t(~(PistonBit::Active | PistonBit::TriggeredThisTick | PistonBit::Armed));
                piston.fallCounter = 0;
                map.activityAt(fc, fr).pushed = 1;
                if (facing.direction == TileDir::Left || facing.direction == TileDir::Right) {
                    if (map.contains(fc, fr - 1))
                        tileReact(map, fc, fr - 1, TileTrigger::Fall, {1, TileDir::Down, 0});
                }
                return true;
            }
            if (state & PistonBit::Waiting)
                state &= uint8_t(~(PistonBit::Active | PistonBit::TriggeredThisTick | PistonBit::Armed));
            state |= PistonBit::Waiting;
        } else {
            state |= PistonBit::Armed;
        }
        map.tileDataAt(col, row).state2 = state;
        return false;
    }

    int idle(TileMap& map, int col, int row)
    {
        TileCell& cell = map.tileDataAt(col, row);
        if ((cell.flags & kIdleSeen) == 0) {
            cell.flags |= kIdleSeen;
            return Block::kNothing;
        }
        FallThink::act(map, col, row);
        if (map.contains(col, row + 1)) {
            TileActivity& below = map.activityAt(col, row + 1);
            if (below.fellOut == 1) {
                below.carried.fallCounter = uint8_t(below.carried.fallCounter - kFollowSlowdown);
                below.fellOut = 0;
                below.carried.state2 = 0;
                below.carried.flags &= uint8_t(~kIdleSeen);
            }
        }
        map.tileDataAt(col, row).state2 &= uint8_t(~PistonBit::TriggeredThisTick);
        return Block::kNothing;
    }
};

// Starts the piston (bound to a triggering reaction of the piston tile).
class PistonCharge : public Block::Reaction
{
public:
    int react(TileMap& map, int col, int row, BlockReactionArgs&) override
    {
        if (!map.contains(col, row))
            return Block::kNothing;
        TileCell& cell = map.tileDataAt(col, row);
        cell.state2 |= PistonBit::TriggeredThisTick | PistonBit::Active;
        cell.flags &= uint8_t(~kIdleSeen);
        cell.fallCounter = 0;
        return Block::kNothing;
    }
};

// A pushed block passes the push on to the one beyond it, so the farthest moves first; the amount
// counts how many more blocks the push may move.
class PistonVictum : public Block::Reaction
{
public:
    int react(TileMap& map, int col, int row, BlockReactionArgs& args) override
    {
        // Any code but the four directions pushes up.
        const IntPoint step = TileDir::step(TileDir::isStraight(args.direction) ? args.direction : TileDir::Up);
        const int nc = col + step.x;
        const int nr = row + step.y;
        if (!map.contains(nc, nr))
            return Block::kHandled;
        if (args.amount == 0 || !map.contains(col, row))
            return -1;
        BlockReactionArgs onward {args.amount - 1, args.direction, args.effects};
        if (tileReact(map, nc, nr, TileTrigger::Piston, onward) == -1)
            return -1;
        map.tileDataAt(col, row).fallCounter = args.direction == TileDir::Down ? kPushedDownFallCounter : 0;
        if ((args.direction == TileDir::Right || args.direction == TileDir::Left) && map.contains(col, row - 1))
            tileReact(map, col, row - 1, TileTrigger::Push, {kRiderPush, args.direction, 0});
        if (map.pushTile(col, row, 1, args.direction, 0, true) <= 0)
            return -1;
        return Block::kHandled;
    }
};

// A block that stops the whole push.
class PistonVictumNope : public Block::Reaction
{
public:
    int react(TileMap&, int, int, BlockReactionArgs&) override { return -1; }
};

// Stays where it is, supported or not, until its fall counter runs.
class FallNeverThink : public FallThink
{
public:
    int act(TileMap& map, int col, int row) override
    {
        if (map.tileAt(col, row).fallCounter > 0)
            return FallThink::act(map, col, row);
        return Block::kNothing;
    }
};

const bool kPistonBlocksRegistered[] = {
    registerBlockBehaviour<PistonThink>("piston_think"),
    registerBlockBehaviour<PistonCharge>("piston_charge"),
    registerBlockBehaviour<PistonVictum>("piston_vict_move"),
    registerBlockBehaviour<PistonVictumNope>("piston_vict_stable"),
    registerBlockBehaviour<FallNeverThink>("fall_never_think"),
};

} // namespace
