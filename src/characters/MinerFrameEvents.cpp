/*
 * Ties sounds and effects to set frames of the miners' animations. Registration loads the sheets
 * and attaches a fresh callback to each listed frame of each animation set. When a frame is
 * passed, the callback gets the sprite's owner, finds its world and from there a miner, then
 * either picks a sound name from a tile's material or spawns an effect and returns null. Nothing
 * is cached between calls, so tiles, facing and story flag are read as they stand at that moment.
 */
#include "characters/MinerFrameEvents.h"

#include "characters/Miner.h"
#include "objects/FrontEffect.h"
#include "render/SpriteRegistry.h"
#include "script/NamedFlags.h"
#include "tiles/TileDefs.h"
#include "world/World.h"

#include <memory>

namespace {

// The turn's dust lies this far behind the miner's facing.
constexpr int kTurnDustOffset = -16;

// The material of the tile at a cell of the world; -1 outside the map. 64-bit cells: the
// neighbour of a miner at the edge of the integer range is outside the map, not an overflow.
int materialAt(const World& world, int64_t col, int64_t row)
{
    // This test must precede the narrowing below: once passed, both values lie within the map's
    // size and fit 32 bits.
    if (col < 0 || row < 0 || col >= world.tiles().width() || row >= world.tiles().height())
        return -1;
    return tileMaterial(world.tiles().tileAt(int32_t(col), int32_t(row)).type);
}

struct FrameEvent
{
    MinerAnim animation;
    int tick;
    // A factory and not a ready callback: the table stays constexpr, and each sheet gets its own
    // object holding its own index.
    std::shared_ptr<SoundPlayCallback> (*make)(int sheetIndex);
};

// The side is a template argument so that dig<1>, dig<3> and dig<4> are plain functions of the
// type `make` expects.
template <int Side> std::shared_ptr<SoundPlayCallback> dig(int) { return std::make_shared<DigSoundPlayCallback>(Side); }
std::shared_ptr<SoundPlayCallback> step(int) { return std::make_shared<StepSoundPlayCallback>(); }
std::shared_ptr<SoundPlayCallback> thud(int) { return std::make_shared<SimpleSoundPlayCallback>("boar_thud"); }
std::shared_ptr<SoundPlayCallback> windup(int) { return std::make_shared<SimpleSoundPlayCallback>("stomp_windup"); }
std::shared_ptr<SoundPlayCallback> dust(int sheet) { return std::make_shared<DustupCallback>(sheet); }
std::shared_ptr<SoundPlayCallback> sweat(int sheet) { return std::make_shared<SweatCallback>(sheet); }

// The dig events come first: "fast_fall" is copied from "down_dig_run" right after them.
constexpr FrameEvent kDigEvents[] = {
    {MinerAnim::SideDig, 4, dig<1>},
    {MinerAnim::UpDig, 4, dig<4>},
    {MinerAnim::DownDig, 4, dig<3>},
    {MinerAnim::SideDigRun, 4, dig<1>},
    {MinerAnim::DownDigRun, 4, dig<3>},
};
constexpr FrameEvent kOtherEvents[] = {
    {MinerAnim::CantDigSide, 11, thud},
    {MinerAnim::CantDigUp, 11, thud},
    {MinerAnim::CantDigDown, 11, thud},
    {MinerAnim::Stomp, 2, windup},
    {MinerAnim::Run, 2, step},
    {MinerAnim::JumpUp, 16, step},
    {MinerAnim::JumpDown, 14, step},
    {MinerAnim::WalkIn, 4, step},
    {MinerAnim::WalkIn, 14, step},
    {MinerAnim::WalkIn, 24, step},
    {MinerAnim::WalkOut, 4, step},
    {MinerAnim::WalkOut, 14, step},
    {MinerAnim::WalkOut, 24, step},
    {MinerAnim::WalkInElv, 2, step},
    {MinerAnim::WalkInElv, 16, step},
    {MinerAnim::PeerCancel, 16, step},
    {MinerAnim::Frolic, 16, step},
    {MinerAnim::Land, 4, step},
    {MinerAnim::Turn, 9, dust},
    {MinerAnim::HoldingUpBlockLoop, 4, sweat},
};

void registerOn(AnimationSet& set, int sheetIndex)
{
    for (const FrameEvent& e : kDigEvents)
        set.setFrameEvent(minerAnimHash(e.animation), e.tick, e.make(sheetIndex));
    set.copyAnimation(minerAnimHash(MinerAnim::DownDigRun), minerAnimName(MinerAnim::FastFall));
    for (const FrameEvent& e : kOtherEvents)
        set.setFrameEvent(minerAnimHash(e.animation), e.tick, e.make(sheetIndex));
}

} // namespace

World* worldOfOwner(AnimationOwner* owner)
{
    // The cast gives null both for a null owner and for one that is no WorldMember, so callers
    // have a single case to test.
    const auto* member = dynamic_cast<const WorldMember*>(owner);
    return member ? member->world() : nullptr;
}

const char* DigSoundPlayCallback::soundName(AnimationOwner* owner)
{
    World* world = worldOfOwner(owner);
    // Element 0 is used whichever miner's sprite passed the frame.
    Miner* player = world ? world->miners().at(0) : nullptr;
    if (!player)
        return nullptr;
    // Widened before the step to the neighbour, so the sum cannot overflow. From column 5, row 7,
    // facing right, side 1 gives (6, 7), side 3 gives (5, 8) and side 4 gives (5, 6).
    int64_t col = player->col();
    int64_t row = player->row();
    if (side == 3)
        ++row;
    else if (side == 4)
        --row;
    else
        col += player->facing() == TileDir::Right ? 1 : player->facing() == TileDir::Left ? -1 : 0;
    switch (materialAt(*world, col, row)) {
    case TileMaterial::Wood:
    case TileMaterial::Stone:
    case TileMaterial::Metal:
        return "dig_stone";
    default:
        return "dig_dirt";
    }
}

const char* StepSoundPlayCallback::soundName(AnimationOwner* owner)
{
    World* world = worldOfOwner(owner);
    Miner* player = world ? world->miners().at(0) : nullptr;
    if (!player)
        return nullptr;
    switch (materialAt(*world, player->col(), int64_t(player->row()) + 1)) {
    case TileMaterial::Sand:
        return "step_sand";
    case TileMaterial::Wood:
        return "step_wood";
    case TileMaterial::Stone:
        return "step_stone";
    case TileMaterial::Metal:
        return "step_metal";
    default:
        return "step_dirt";
    }
}

Miner* minerOfSheet(World* world, int sheetIndex)
{
    if (!world)
        return nullptr;
    const int32_t character = getNamedFlag(world, "$character");
    const bool players = (sheetIndex == kBoarSheet && character == 0) || (sheetIndex == kHildiSheet && character == 1);
    // With "$character" at 1, a "hildi" event goes to miner 0 and a "boar" event to miner 1;
    // "sboar" matches neither test and goes to miner 1 whatever the flag.
    return world->miners().at(players ? 0 : 1);
}

const char* DustupCallback::soundName(AnimationOwner* owner)
{
    // The puff is a side effect of asking for the name; the null result means there is nothing to
    // play.
    if (Miner* miner = minerOfSheet(worldOfOwner(owner), sheetIndex))
        miner->runDust(kTurnDustOffset);
    return nullptr;
}

bool sweatFlipped(int sheetIndex, int facing)
{
    return facing == (sheetIndex == kHildiSheet ? TileDir::Right : TileDir::Left);
}

const char* SweatCallback::soundName(AnimationOwner* owner)
{
    World* world = worldOfOwner(owner);
    // A miner is found only when the world is non-null, so this one test also covers the
    // dereference of `world`.
    if (Miner* miner = minerOfSheet(world, sheetIndex))
        (void)spawnFrontEffect(*world, miner->col(), miner->row(),
            EffectSpec {"sweat_drips", sweatFlipped(sheetIndex, miner->facing()), 0, 0});
    return nullptr;
}

void Miner::registerFrameEvents()
{
    SpriteRegistry& registry = getSpriteRegistry();
    // Loading comes before registration, which copies "down_dig_run" and so needs the sheet's
    // animations in place.
    for (const char* name : {"boar", "sboar", "hildi"})
        registry.load(name);
    registerOn(registry.getOrCreateAnimationSet("boar"), kBoarSheet);
    registerOn(registry.getOrCreateAnimationSet("hildi"), kHildiSheet);
    registerOn(registry.getOrCreateAnimationSet("sboar"), kSboarSheet);
}
