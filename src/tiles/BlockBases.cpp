/*
 * Carries out the falling rule of tiles and splits phase-block behaviour into a solid and an open
 * step. FallThink::act sends the Fall trigger to its tile; FallBasic::react decides the state,
 * moves the tile and pulls the one above, and act then plays the effects that fit the answer. The
 * two sides share the cell's fallCounter, the carried copy of a moving tile and the fellOut marks
 * of this tick and the previous one. The reaction runs before the effects, so after a fall act
 * finds the counter in the cell below.
 */
#include "tiles/BlockBases.h"

#include "input/sound/SoundPlayer.h"
#include "tiles/PhaseBlocks.h"
#include "tiles/TileDefs.h"
#include "tiles/TileEffects.h"
#include "tiles/TileMap.h"
#include "tiles/TileWorld.h"

#include <algorithm>

namespace {

// A landing tile whose tile below stands taller drops its dust this far, onto that tile's top.
constexpr float kDustRaiseOnTallerTile = -6.0f;
constexpr int kLandingChunkBursts = 3;

// Sticks at the maximum, because a wrap to 0 would make a long fall look like none and act would
// skip the landing.
uint8_t countedUp(uint8_t counter) { return counter < kFallCounterMax ? uint8_t(counter + 1) : counter; }

bool landsSoftly(uint16_t type)
{
    const int32_t material = tileMaterial(type);
    return material == TileMaterial::Dirt || material == TileMaterial::Sand || material == TileMaterial::Vegetation;
}

// Sound, chunks, dust, the landing hook and the mist of a tile that has come to rest.
void playLanding(FallThink& think, TileMap& map, int col, int row)
{
    TileEffects& effects = map.effects();
    // Held by value, so the mist played after onLanded still shows the tile that landed even if
    // the hook changes the cell.
    const TileCell cell = map.tileAt(col, row);
    (void)soundPlayer().playSound(landsSoftly(cell.type) ? "step_sand" : "blockfall", 1.0f, 0.0f);

    float dustY = 0.0f;
    if (map.contains(col, row + 1) && tileHeight(map.tileAt(col, row + 1).type) > tileHeight(cell.type))
        dustY = kDustRaiseOnTallerTile;
    for (int i = 0; i < kLandingChunkBursts; ++i)
        effects.spawnTileChunks(cell.type, col, row, TileDir::Down);

    const bool left = map.isOccupied(col - 1, row, OccupancyQuery::ObjectsAndTiles, TileDir::None);
    const bool right = map.isOccupied(col + 1, row, OccupancyQuery::ObjectsAndTiles, TileDir::None);
    const char* dust = nullptr;
    if (!left && !right)
        dust = "block_dust_center";
    else if (left && !right)
        dust = "block_dust_right";
    else if (!left && right)
        dust = "block_dust_left";
    // Dust blows towards the free side; with both sides occupied the name stays null and none is
    // raised.
    if (dust)
        effects.spawnFrontEffect(col, row, dust, false, 0, int(dustY));

    // The hook gets the full count of the fall, so it has to run before the counter is cleared
    // below.
    BlockReactionArgs landed {cell.fallCounter, TileDir::Down, 1};
    think.onLanded(map, col, row, landed);
    effects.spawnTileMistHigh(cell.type, cell.image, col, row, TileDir::None);

    // Clearing the counter keeps the next resting tick from playing the landing again, and Landed
    // does the same for a tile that goes on resting on a miner.
    TileCell& live = map.tileDataAt(col, row);
    live.fallCounter = 0;
    live.flags |= TileFlag::Landed;
}

} // namespace

int FallThink::act(TileMap& map, int col, int row)
{
    if (!map.contains(col, row))
        return FallState::Resting;
    // The amount of 0 is what allows FallBasic to answer Shaking; a pull or a stomp asks with 1.
    BlockReactionArgs ask {0, TileDir::Down, 0};
    const int state = tileReact(map, col, row, TileTrigger::Fall, ask);
    switch (state) {
    case FallState::Resting:
    case FallState::RestingOnMiner: {
        // Resting on a miner plays the landing once, even without a fall behind it.
        const TileCell& cell = map.tileAt(col, row);
        const bool forced = state == FallState::RestingOnMiner && (cell.flags & TileFlag::Landed) == 0;
        if (cell.fallCounter > 0 || forced)
            playLanding(*this, map, col, row);
        break;
    }
    case FallState::Falling:
    case FallState::FollowingColumn: {
        // The reaction has moved the tile into the cell below; its counter travels in the carried copy.
        map.tileDataAt(col, row).flags &= uint8_t(~TileFlag::Landed);
        if (!map.contains(col, row + 1))
            break;
        TileCell& carried = map.activityAt(col, row + 1).carried;
        // Tested before the count goes up, so mist shows on odd counts only: a carried counter of
        // 2 gives none, 3 gives a puff.
        if (carried.fallCounter & 1)
            map.effects().spawnTileMistHigh(carried.type, carried.image, col, row, TileDir::None);
        carried.fallCounter = countedUp(carried.fallCounter);
        break;
    }
    case FallState::Shaking: {
        TileCell& cell = map.tileDataAt(col, row);
        map.effects().spawnTileChunks(cell.type, col, row, TileDir::Up);
        cell.fallCounter = countedUp(cell.fallCounter);
        break;
    }
    default:
        break;
    }
    return state;
}

void FallThink::onLanded(TileMap&, int, int, BlockReactionArgs&) { }

int FallBasic::react(TileMap& map, int col, int row, BlockReactionArgs& args)
{
    // Reached outside the map only when a definition file gives the empty type a fall reaction.
    if (!map.contains(col, row))
        return FallState::Resting;
    const int state = fallState(map, col, row, args);
    if (state == FallState::Resting) {
        if (map.contains(col, row + 1)) {
            // The counter still holds the whole fall here, as playLanding clears it only after
            // this reaction returns. With a delay of 12, a counter of 15 smashes with 3; a tile
            // that has not outlasted its delay still sends the trigger, with 0.
            const int32_t counter = map.tileAt(col, row).fallCounter;
            BlockReactionArgs smash {counter > delay ? counter - delay : 0, TileDir::None, 0};
            tileReact(map, col, row + 1, TileTrigger::Smash, smash);
        }
    } else if (state == FallState::RestingOnMiner) {
        onRestingOnMiner(map, col, row, args);
    } else if (state == FallState::Falling || state == FallState::FollowingColumn) {
        // Marked before the tile above is pulled, since that tile's fallState reads this flag to
        // tell a falling column from a lone stomped tile.
        map.activityAt(col, row).fellOut = 1;
        (void)map.pushTile(col, row, 1, TileDir::Down, 0, false);
        // The tile above follows in the same tick, so a column falls as one.
        int32_t x0, x1, y0, y1;
        map.activeRegion(x0, x1, y0, y1);
        // Bounds the upward chain of pulls: with y0 at 4, a tile in row 6 pulls the one in row 5,
        // but a tile in row 5 pulls nothing.
        if (row - 1 > y0) {
            BlockReactionArgs pull {1, TileDir::Down, 0};
            tileReact(map, col, row - 1, TileTrigger::Fall, pull);
        }
    }
    return state;
}

// The order of the tests decides the state: the region's limit and an occupied cell below come
// before the miner, and all support comes before the counter, so a supported tile never falls
// however high its counter is.
int FallBasic::fallState(TileMap& map, int col, int row, BlockReactionArgs& args)
{
    int32_t x0, x1, y0, y1;
    map.activeRegion(x0, x1, y0, y1);
    if (!map.contains(col, row))
        return FallState::Resting;
    // Nothing falls into the region's bottom row: the commit of the next tick stops short of it.
    if (row + 1 >= y1)
        return FallState::Resting;
    TileWorld& world = map.world();
    if (world.isCellOccupied(map, col, row + 1, OccupancyQuery::ObjectsAndTiles, TileDir::None, true))
        return FallState::Resting;
    if (world.isMinerAt(col, row + 1))
        return FallState::RestingOnMiner;
    TileCell& cell = map.tileDataAt(col, row);
    // With a delay of 6 and a counter of 0, the think is told to shake six times, raising the
    // counter to 6, and the seventh ask answers Falling.
    if (cell.fallCounter >= delay)
        return FallState::Falling;
    if (map.prevActivityAt(col, row).fellOut)
        return FallState::FollowingColumn;
    if (args.amount == 0)
        return FallState::Shaking;
    // Pulled by the tile below or stomped: no shaking. A stomped tile takes its full delay as
    // fallen, unless the tile below is falling out right now.
    if ((cell.flags & TileFlag::Triggered) && !map.activityAt(col, row + 1).fellOut)
        cell.fallCounter = uint8_t(std::clamp<int32_t>(delay, 0, kFallCounterMax));
    // Raising the counter to the delay keeps the later smash in step with the cells fallen. With a
    // delay of 12, a tile stomped at 4 starts from 12, and landing at 15 smashes with 3; left at 4
    // it would land at 7 and smash with 0.
    return FallState::Falling;
}

void FallBasic::onRestingOnMiner(TileMap&, int, int, BlockReactionArgs&) { }

int FallStomp::react(TileMap& map, int col, int row, BlockReactionArgs&)
{
    if (!map.contains(col, row))
        return Block::kNothing;
    TileCell& cell = map.tileDataAt(col, row);
    if (mist)
        map.effects().spawnTileMistHigh(cell.type, cell.image, col, row, TileDir::Up);
    // Has to be set before the Fall trigger below, because fallState looks at it in that same
    // call.
    cell.flags |= TileFlag::Triggered;
    BlockReactionArgs stomp {1, TileDir::Down, 1};
    tileReact(map, col, row, TileTrigger::Fall, stomp);
    return Block::kNothing;
}

PhaseAction::PhaseAction(const BlockParams& params)
    : colourIndex(params.first)
{
    (void)phaseColourSlot(colourIndex);
}

int PhaseAction::act(TileMap& map, int col, int row)
{
    // Asked anew on every call, as one object serves all tiles of the definition and cannot
    // remember the state of any of them.
    return isPhaseSolid(map, col, row, colourIndex) ? actSolid(map, col, row) : actOpen(map, col, row);
}

// Both steps default to nothing, so a derived block overrides only the side it cares about.
int PhaseAction::actSolid(TileMap&, int, int) { return Block::kNothing; }

int PhaseAction::actOpen(TileMap&, int, int) { return Block::kNothing; }

PhaseReaction::PhaseReaction(const BlockParams& params)
    : colourIndex(params.first)
{
    (void)phaseColourSlot(colourIndex);
}

int PhaseReaction::react(TileMap& map, int col, int row, BlockReactionArgs& args)
{
    return isPhaseSolid(map, col, row, colourIndex) ? reactSolid(map, col, row, args) : reactOpen(map, col, row, args);
}

int PhaseReaction::reactSolid(TileMap&, int, int, BlockReactionArgs&) { return Block::kNothing; }

int PhaseReaction::reactOpen(TileMap&, int, int, BlockReactionArgs&) { return Block::kNothing; }

void stopArrivingFall(TileMap& map, int col, int row)
{
    if (!map.contains(col, row))
        return;
    // An arriving tile exists only as the carried copy in this tick's record, so its counter is
    // cleared there and not in the front cell.
    TileActivity& arriving = map.activityAt(col, row);
    if (arriving.arrival) {
        arriving.carried.fallCounter = 0;
        arriving.fellOut = 0;
    }
}

void holdFall(TileMap& map, int col, int row)
{
    if (!map.contains(col, row))
        return;
    stopArrivingFall(map, col, row);
    // Both traces must go: a counter left at the delay would answer Falling, and last tick's
    // fellOut would answer FollowingColumn. An empty cell has neither to clear.
    if (map.tileAt(col, row).type != 0) {
        map.tileDataAt(col, row).fallCounter = 0;
        map.prevActivityAt(col, row).fellOut = 0;
    }
}
