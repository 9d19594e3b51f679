/*
 * Carries out tile behaviours that are looked up by name and act on one map cell at a time. A blow
 * travels as a chain of triggers on the same cell: an impact or drill reaction scales the amount
 * and sends Damage, the damage reaction lowers the health or sends BreakTile, and the break
 * reaction clears the cell. The hops go through tileReact, so a tile's definition decides which
 * class answers next. Health, flags and images live in the map's cells, while the behaviour
 * objects hold just their parameters. The registrations at the end tie the names to the classes.
 */
#include "tiles/behaviours/CoreBehaviours.h"

#include "core/GameRandom.h"
#include "input/sound/SoundPlayer.h"
#include "tiles/BlockRegistry.h"
#include "tiles/TileDefs.h"
#include "tiles/TileEffects.h"
#include "tiles/TileMap.h"
#include "tiles/TileWorld.h"

#include <algorithm>

namespace {

// The sound of a tile pushed one cell.
constexpr const char* kPushSound = "scrape";

// Set by SetTriggered and cleared by ThinkUntrigger; both leave the other bits of the flag byte as
// they were.
constexpr uint8_t kTriggeredBit = 0x01;

// The writable cell, or null outside the map (where the shared empty cell must stay untouched).
TileCell* cellIn(TileMap& map, int col, int row)
{
    return map.contains(col, row) ? &map.tileDataAt(col, row) : nullptr;
}

// One shared bit is enough: a kind of 3 tested against bits 6 gives 2, hence true.
bool anyQueryBit(int32_t kind, int32_t bits) { return (kind & bits) != 0; }

} // namespace

// RandomInit uses the same reset with its drawn image. A field left out here would keep the value
// it had before the reset.
void CoreInit::resetCell(TileCell& cell, uint8_t image)
{
    cell.health = kTileHealthFull;
    cell.flags = 0;
    cell.fallCounter = 0;
    cell.state = 0;
    cell.fillTag = 0;
    cell.state2 = 0;
    cell.image = image;
    cell.blendImage = image;
    std::fill(std::begin(cell.crust), std::end(cell.crust), uint8_t(0));
}

int CoreInit::act(TileMap& map, int col, int row)
{
    if (TileCell* cell = cellIn(map, col, row))
        resetCell(*cell, 0);
    return 0;
}

int RandomInit::act(TileMap& map, int col, int row)
{
    TileCell* cell = cellIn(map, col, row);
    if (!cell)
        return 0;
    // A definition without images draws image 0 rather than dividing by zero.
    const int images = tileImageCount(cell->type);
    // Drawn before the image count is tested, so a cell inside the map uses up one random number
    // even when its definition has no images. With 5 images, a draw of 13 gives image 3.
    const int draw = gameRand();
    CoreInit::resetCell(*cell, uint8_t(images > 0 ? draw % images : 0));
    return 0;
}

int OnLoadZeros::act(TileMap& map, int col, int row)
{
    if (TileCell* cell = cellIn(map, col, row)) {
        cell->flags = 0;
        cell->health = kTileHealthFull;
        cell->fallCounter = 0;
        cell->state = 0;
        cell->fillTag = 0;
        cell->state2 = 0;
    }
    return 0;
}

int ThinkUntrigger::act(TileMap& map, int col, int row)
{
    if (TileCell* cell = cellIn(map, col, row))
        cell->flags &= uint8_t(~kTriggeredBit);
    return 0;
}

int ImpactDiggable::react(TileMap& map, int col, int row, BlockReactionArgs& args)
{
    const int32_t amount = wrapMul(factor, args.amount);
    // A multiplier of 0 ends the blow here: the damage reaction does not run and no chunks fly.
    if (amount == 0)
        return Block::kNothing;
    // The scaled amount goes into a new record, so the caller's args keep the unscaled one.
    const int result = tileReact(map, col, row, TileTrigger::Damage, {amount, args.direction, args.effects});
    // Limited to kDamaged because a destroying blow may already have cleared the cell, and the
    // type read here would no longer be the tile's.
    if (result == Block::kDamaged && args.effects != 0 && args.direction != TileDir::None)
        map.effects().spawnTileChunks(map.tileAt(col, row).type, col, row, args.direction);
    return result;
}

int DrillImpact::react(TileMap& map, int col, int row, BlockReactionArgs& args)
{
    const TileCell& cell = map.tileAt(col, row);
    // Both effects come before the blow: `cell` refers to the live cell, which the blow may empty.
    map.effects().spawnTileChunks(cell.type, col, row, args.direction);
    map.effects().spawnTileMist(cell.type, cell.image, col, row, args.direction);
    return ImpactDiggable::react(map, col, row, args);
}

int DrillImpactHard::react(TileMap& map, int col, int row, BlockReactionArgs& args)
{
    map.effects().spawnTileChunks(map.tileAt(col, row).type, col, row, args.direction);
    // Column 3, row 5 puts the sparks at x 112, y 144.
    map.effects().spawnSparks(float(col * 32 + 16), float(row * 32 - 16), TileDir::Left, kSparkColour, false);
    return ImpactDiggable::react(map, col, row, args);
}

int ImpactDigPushable::react(TileMap& map, int col, int row, BlockReactionArgs& args)
{
    const int below = row + 1;
    if (map.contains(col, below)) {
        TileWorld& world = map.world();
        // The occupancy query covers objects and tiles only, so a miner below needs its own test.
        const bool resting = world.isCellOccupied(map, col, below, OccupancyQuery::ObjectsAndTiles, TileDir::None, true)
            || world.isMinerAt(col, below);
        if (!resting)
            return Block::kNothing;
    }
    return ImpactDiggable::react(map, col, row, args);
}

int Damage::react(TileMap& map, int col, int row, BlockReactionArgs& args)
{
    const uint16_t health = map.tileAt(col, row).health;
    // An amount equal to the health already breaks the tile: health 100 survives a blow of 99 with
    // 1 left, but not one of 100.
    if (args.amount < int32_t(health)) {
        if (TileCell* cell = cellIn(map, col, row)) {
            TileActivity& activity = map.activityAt(col, row);
            activity.damageFlash = 1;
            activity.healthBeforeHit = health;
            cell->health = uint16_t(health - args.amount);
        }
        // Also the answer for a cell outside the map, where nothing was written.
        return Block::kDamaged;
    }
    // The break reaction gets the blow's direction and effects unchanged; its own answer is
    // dropped, and the health is not written first.
    tileReact(map, col, row, TileTrigger::BreakTile, args);
    return Block::kDestroyed;
}

int DoubleDamage::react(TileMap& map, int col, int row, BlockReactionArgs& args)
{
    // On health 50 an amount of 30 becomes 60 and breaks the tile at once.
    BlockReactionArgs doubled {wrapMul(2, args.amount), args.direction, args.effects};
    return Damage::react(map, col, row, doubled);
}

int Break::react(TileMap& map, int col, int row, BlockReactionArgs& args)
{
    if (!map.contains(col, row))
        return Block::kHandled;
    // A copy, not a reference, so type and image stay the broken tile's whatever happens to the
    // cell afterwards.
    const TileCell cell = map.tileAt(col, row);
    map.effects().spawnTileMist(cell.type, cell.image, col, row, args.direction);
    map.effects().spawnTileCrumble(cell.type, cell.image, col, row, args.direction);
    map.clearTile(col, row);
    return Block::kHandled;
}

int StompDiggable::react(TileMap& map, int col, int row, BlockReactionArgs&)
{
    map.effects().spawnStompMist(map.tileAt(col, row).type, col, row);
    return Block::kNothing;
}

int Push::canPush(TileMap& map, int col, int row, int direction)
{
    if (direction != TileDir::Right && direction != TileDir::Left)
        return 0;
    // The bottom row has no cell below to ask about, so the standing test is skipped there.
    if (!inAir && map.contains(col, row + 1)) {
        TileWorld& world = map.world();
        const bool standing
            = world.isCellOccupied(map, col, row + 1, OccupancyQuery::ObjectsAndTiles, TileDir::None, true)
            || world.isCellOccupied(map, col, row + 1, OccupancyQuery::Characters, TileDir::None, true);
        if (!standing)
            return 0;
    }
    if (map.canPushTile(col, row, direction) < 1)
        return 0;
    return direction == TileDir::Right ? 1 : -1;
}

int Push::react(TileMap& map, int col, int row, BlockReactionArgs& args)
{
    // Tested before the duration, so a push that cannot succeed is refused from its first tick.
    // The call is virtual: a derived class can change the rule, and only zero or non-zero matters
    // here.
    if (canPush(map, col, row, args.direction) == 0)
        return Block::kNothing;
    if (args.amount <= kAcceptOnlyTicks)
        return Block::kHandled;
    // A stack of pushable tiles moves from the top.
    if (map.contains(col, row - 1))
        tileReact(map, col, row - 1, TileTrigger::Push, args);
    // Must follow the push of the tile above: that tile may need this one beneath it to pass its
    // own canPush. The upper tile's answer is ignored, so a stuck one does not hold this one back.
    if (map.pushTile(col, row, 1, args.direction, OccupancyQuery::ObjectsAndTiles, true) <= 0)
        return Block::kNothing;
    (void)soundPlayer().playSound(kPushSound, 1.0f, 0.0f);
    // Here kDamaged means the tile moved; its health is untouched.
    return Block::kDamaged;
}

int CoreOccupied::react(TileMap&, int, int, BlockReactionArgs& args)
{
    constexpr int32_t kEveryKind
        = OccupancyQuery::ObjectsAndTiles | OccupancyQuery::Characters | OccupancyQuery::TilePile;
    // In an occupancy query the amount carries the kind bits, not a strength.
    return anyQueryBit(args.amount, kEveryKind) ? Block::kHandled : Block::kNothing;
}

int TrussOccupied::react(TileMap& map, int col, int row, BlockReactionArgs& args)
{
    const int32_t kind = args.amount;
    if (anyQueryBit(kind, OccupancyQuery::ObjectsAndTiles | OccupancyQuery::TilePile))
        return Block::kHandled;
    if (!anyQueryBit(kind, OccupancyQuery::Characters))
        return Block::kNothing;
    // In a column of two trusses the upper one is solid to characters from every direction, the
    // lower one only to a character moving down. The bounds test keeps the cell past the bottom
    // edge out of the comparison.
    if (map.contains(col, row + 1) && map.tileAt(col, row + 1).type == map.tileAt(col, row).type)
        return Block::kHandled;
    return args.direction == TileDir::Down ? Block::kHandled : Block::kNothing;
}

int ImpactTruss::react(TileMap& map, int col, int row, BlockReactionArgs&)
{
    return map.world().isMinerAt(col, row) ? Block::kNothing : Block::kEnterable;
}

int DrillGameOver::react(TileMap& map, int, int, BlockReactionArgs&)
{
    // The position is unused: whichever tile has this behaviour, the same flag is set, and
    // repeating it changes nothing.
    map.world().setNamedFlag(kFlag, 1);
    return Block::kNothing;
}

int SetTriggered::react(TileMap& map, int col, int row, BlockReactionArgs&)
{
    if (TileCell* cell = cellIn(map, col, row))
        cell->flags |= kTriggeredBit;
    // The answer is the same whether or not a cell was there to mark.
    return answer;
}

namespace {

// The constant exists so that its initialiser runs the registrations during static initialisation.
const bool kCoreBehavioursRegistered = [] {
    registerBlockBehaviour<CoreInit>("core_init");
    registerBlockBehaviour<RandomInit>("random_var_init");
    registerBlockBehaviour<ThinkUntrigger>("untrigger");
    registerBlockBehaviour<OnLoadZeros>("default_on_load");
    for (const char* name : {"impact_default", "impact_default_hard", "impact_loose", "impact_widget", "impact_mech",
             "impact_hard", "impact_really_hard"})
        registerBlockBehaviour<ImpactDiggable>(name);
    for (const char* name : {"drill_default", "drill_loose", "drill_widget"})
        registerBlockBehaviour<DrillImpact>(name);
    for (const char* name : {"drill_mech", "drill_hard", "drill_really_hard"})
        registerBlockBehaviour<DrillImpactHard>(name);
    registerBlockBehaviour<DrillGameOver>("drill_game_over");
    registerBlockBehaviour<ImpactTruss>("impact_truss");
    registerBlockBehaviour<ImpactDigPushable>("impact_crate");
    registerBlockBehaviour<ImpactDigPushable>("impact_crate_weak");
    registerBlockBehaviour<Damage>("core_damage");
    registerBlockBehaviour<DoubleDamage>("core_damage_double");
    registerBlockBehaviour<Break>("core_break");
    registerBlockBehaviour<StompDiggable>("stomp_diggable");
    registerBlockBehaviour<CoreOccupied>("core_occupied");
    registerBlockBehaviour<TrussOccupied>("occupied_truss");
    registerBlockBehaviour<Push>("push");
    // Same class as "push"; the two can differ only through the BlockParams their objects are
    // built with, as can the "set_triggered" pair.
    registerBlockBehaviour<Push>("push_inair");
    registerBlockBehaviour<SetTriggered>("set_triggered_ret0");
    registerBlockBehaviour<SetTriggered>("set_triggered_ret1");
    return true;
}();

} // namespace
