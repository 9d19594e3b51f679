// Lasers and generators. A laser is a slow falling block that, while its charge byte is above 0,
// stays put and fires a beam each tick: the beam runs through free cells, deals a third of a fresh
// tile's health to the first occupied one and activates it (charging another laser to 12, so
// lasers relay each other). A generator powers its four neighbours every tick; a limited one wears
// out and breaks after 21 powering ticks. Registers the family's names.

#include "input/sound/SoundPlayer.h"
#include "tiles/BlockBases.h"
#include "tiles/BlockRegistry.h"
#include "tiles/TileDefs.h"
#include "tiles/TileEffects.h"
#include "tiles/TileMap.h"
#include "tiles/TileWorld.h"
#include "tiles/behaviours/CoreBehaviours.h"

namespace {

constexpr uint32_t kBeamColour = 0xff7fb0ff;
// A beam hit takes a third of an undamaged tile's health, so the ordinary tile breaks on the
// third tick of being hit.
constexpr int32_t kBeamDamage = 0x5555;
// What an activate reaction from a beam or a generator carries: a laser's charge.
constexpr int32_t kChargeGiven = 12;
constexpr float kLaserLoopFrames = 20.0f;
constexpr int kBeamParticles = 10;
// What a firing think answers.
constexpr int kFired = 42;
constexpr int kCell = 32;
constexpr int kHalfCell = 16;

// The beam by direction code (1 right, 2 left, 3 down, 4 up).
struct BeamGeometry
{
    int dx, dy;
    // Muzzle point: cell origin plus this offset.
    int muzzleX, muzzleY;
    int muzzleSparks; // the sparks fly back against the beam
    int image;
    // Where in the hit cell the beam ends.
    int hitX, hitY;
};

const BeamGeometry& beamGeometry(int32_t direction)
{
    static const BeamGeometry kBeams[] = {
        {+1, 0, kCell, kHalfCell, TileDir::Left, 97, 0, kHalfCell},
        {-1, 0, 0, kHalfCell, TileDir::Right, 97, kCell, kHalfCell},
        {0, +1, kHalfCell, kCell, TileDir::Up, 96, kHalfCell, 0},
        {0, -1, kHalfCell, 0, TileDir::Down, 96, kHalfCell, kCell},
    };
    const int index = direction >= TileDir::Right && direction <= TileDir::Up ? direction - 1 : 3;
    return kBeams[index];
}

bool charged(const TileMap& map, int col, int row) { return map.tileAt(col, row).state2 != 0; }

// Fires while charged; an uncharged laser is an ordinary falling block.
class LaserThink : public FallThink
{
public:
    explicit LaserThink(const BlockParams& params)
        : direction(params.first)
    {
    }

    int act(TileMap& map, int col, int row) override
    {
        if (!map.contains(col, row) || !charged(map, col, row))
            return FallThink::act(map, col, row);
        soundPlayer().sustainSound("laser_loop", kLaserLoopFrames, 1.0f, 0.0f);

        const BeamGeometry& beam = beamGeometry(direction);
        TileEffects& effects = map.effects();
        effects.spawnSparks(float(col * kCell + beam.muzzleX), float(row * kCell + beam.muzzleY), beam.muzzleSparks,
            kBeamColour, false);

        TileWorld& world = map.world();
        for (int c = col + beam.dx, r = row + beam.dy; map.contains(c, r); c += beam.dx, r += beam.dy) {
            if (world.isCellOccupied(map, c, r, OccupancyQuery::ObjectsAndTiles, direction, true)) {
                // The chunks are of the tile hit, even when this hit broke it.
                const uint16_t type = map.tileAt(c, r).type;
                const int damage = tileReact(map, c, r, TileTrigger::Damage, {kBeamDamage, direction, 0});
                if (damage != Block::kEnterable) {
                    if (tileReact(map, c, r, TileTrigger::Activate, {kChargeGiven, direction, 0}) == Block::kNothing)
                        effects.spawnTileChunks(type, c, r, direction);
                    effects.spawnSparks(
                        float(c * kCell + beam.hitX), float(r * kCell + beam.hitY), direction, kBeamColour, false);
                    break;
                }
            }
            effects.spawnEffect(beam.image, c, r, float(beam.dy) * 0.5f, float(beam.dx) * 0.5f, kBeamParticles);
        }

        map.tileDataAt(col, row).state2 -= 1;
        return kFired;
    }

private:
    int32_t direction;
};

// Powers its neighbours; shows its wear through the image (2 fresh, 1 worn, 0 about to break).
class GeneratorThink : public FallThink
{
public:
    explicit GeneratorThink(const BlockParams& params)
        : charge(params.first)
    {
    }
    static constexpr uint8_t kWornFrom = 11;
    static constexpr uint8_t kAlmostGoneFrom = 16;
    static constexpr uint8_t kPoweringTicks = 21;

    int act(TileMap& map, int col, int row) override
    {
        if (!map.contains(col, row))
            return FallThink::act(map, col, row);
        TileCell& cell = map.tileDataAt(col, row);
        cell.image = cell.state < kWornFrom ? 2 : cell.state < kAlmostGoneFrom ? 1 : 0;

        int took = 0;
        const int sides[4][2] = {{col + 1, row}, {col - 1, row}, {col, row + 1}, {col, row - 1}};
        for (const auto& side : sides) {
            if (map.contains(side[0], side[1]))
                took |= tileReact(map, side[0], side[1], TileTrigger::Activate, {kChargeGiven, TileDir::None, 0});
        }
        if (took == 0) {
            map.tileDataAt(col, row).state2 = 0;
            return FallThink::act(map, col, row);
        }

        // A neighbour's reaction may have changed this cell; read it afresh.
        const uint16_t type = map.tileAt(col, row).type;
        if (charge > 0) {
            TileCell& worn = map.tileDataAt(col, row);
            worn.state = uint8_t(worn.state + 1);
            if (worn.state >= kPoweringTicks)
                tileReact(map, col, row, TileTrigger::BreakTile, {kTileHealthFull, TileDir::None, 0});
        }
        (void)soundPlayer().playSound("generator_loop", 1.0f, 0.0f);
        // A generator that has just broken leaves its cell as the break made it.
        if (map.tileAt(col, row).type == type)
            map.tileDataAt(col, row).state2 = uint8_t(charge);
        return Block::kNothing;
    }

private:
    int32_t charge;
};

// Sets the charge to the low byte of the amount.
class LaserCharge : public Block::Reaction
{
public:
    int react(TileMap& map, int col, int row, BlockReactionArgs& args) override
    {
        if (!map.contains(col, row))
            return Block::kNothing;
        map.tileDataAt(col, row).state2 = uint8_t(args.amount & 0xff);
        return Block::kHandled;
    }
};

// A firing laser is not pushed, stomped down or made to fall: the base reaction runs only at
// charge 0.
template <class Base> class Uncharged : public Base
{
public:
    using Base::Base;
    int react(TileMap& map, int col, int row, BlockReactionArgs& args) override
    {
        if (charged(map, col, row))
            return Block::kNothing;
        return Base::react(map, col, row, args);
    }
};

using LaserPush = Uncharged<Push>;
using LaserStomp = Uncharged<FallStomp>;
using LaserFall = Uncharged<FallBasic>;

const bool kLaserBlocksRegistered[] = {
    registerBlockBehaviour<LaserThink>("laser_think_up"),
    registerBlockBehaviour<LaserThink>("laser_think_down"),
    registerBlockBehaviour<LaserThink>("laser_think_left"),
    registerBlockBehaviour<LaserThink>("laser_think_right"),
    registerBlockBehaviour<GeneratorThink>("generator_think"),
    registerBlockBehaviour<GeneratorThink>("generator_think_inf"),
    registerBlockBehaviour<LaserCharge>("laser_charge"),
    registerBlockBehaviour<LaserPush>("laser_push"),
    registerBlockBehaviour<LaserStomp>("laser_stomp"),
    registerBlockBehaviour<LaserFall>("laser_fall"),
};

} // namespace
