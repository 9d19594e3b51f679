#include "characters/MinerFrameEvents.h"

#include "characters/Miner.h"
#include "core/NameHash.h"
#include "objects/FrontEffect.h"
#include "render/SpriteRegistry.h"
#include "script/NamedFlags.h"
#include "tiles/TileDefs.h"
#include "world/CurrentWorld.h"
#include "world/World.h"

#include <memory>

namespace {

// The turn's dust lies this far behind the miner's facing.
constexpr int kTurnDustOffset = -16;

// The material of the tile at a cell of the current world; -1 outside the map. 64-bit cells: the
// neighbour of a miner at the edge of the integer range is outside the map, not an overflow.
int materialAt(const World& world, int64_t col, int64_t row)
{
    if (col < 0 || row < 0 || col >= world.tiles.width() || row >= world.tiles.height())
        return -1;
    return tileMaterial(world.tiles.tileAt(int32_t(col), int32_t(row)).type);
}

struct FrameEvent
{
    const char* animation;
    int tick;
    std::shared_ptr<SoundPlayCallback> (*make)(int sheetIndex);
};

template <int Side> std::shared_ptr<SoundPlayCallback> dig(int) { return std::make_shared<DigSoundPlayCallback>(Side); }
std::shared_ptr<SoundPlayCallback> step(int) { return std::make_shared<StepSoundPlayCallback>(); }
std::shared_ptr<SoundPlayCallback> thud(int) { return std::make_shared<SimpleSoundPlayCallback>("boar_thud"); }
std::shared_ptr<SoundPlayCallback> windup(int) { return std::make_shared<SimpleSoundPlayCallback>("stomp_windup"); }
std::shared_ptr<SoundPlayCallback> dust(int sheet) { return std::make_shared<DustupCallback>(sheet); }
std::shared_ptr<SoundPlayCallback> sweat(int sheet) { return std::make_shared<SweatCallback>(sheet); }

// The dig events come first: "fast_fall" is copied from "down_dig_run" right after them.
constexpr FrameEvent kDigEvents[] = {
    {"side_dig", 4, dig<1>},
    {"up_dig", 4, dig<4>},
    {"down_dig", 4, dig<3>},
    {"side_dig_run", 4, dig<1>},
    {"down_dig_run", 4, dig<3>},
};
constexpr FrameEvent kOtherEvents[] = {
    {"cant_dig_side", 11, thud},
    {"cant_dig_up", 11, thud},
    {"cant_dig_down", 11, thud},
    {"stomp", 2, windup},
    {"run", 2, step},
    {"jump_up", 16, step},
    {"jump_down", 14, step},
    {"walk_in", 4, step},
    {"walk_in", 14, step},
    {"walk_in", 24, step},
    {"walk_out", 4, step},
    {"walk_out", 14, step},
    {"walk_out", 24, step},
    {"walk_in_elv", 2, step},
    {"walk_in_elv", 16, step},
    {"peer_cancel", 16, step},
    {"frolic", 16, step},
    {"land", 4, step},
    {"turn", 9, dust},
    {"holding_up_block_loop", 4, sweat},
};

void registerOn(AnimationSet& set, int sheetIndex)
{
    for (const FrameEvent& e : kDigEvents)
        set.setFrameEvent(NameHash(e.animation).value, e.tick, e.make(sheetIndex));
    set.copyAnimation(NameHash("down_dig_run").value, "fast_fall");
    for (const FrameEvent& e : kOtherEvents)
        set.setFrameEvent(NameHash(e.animation).value, e.tick, e.make(sheetIndex));
}

} // namespace

const char* DigSoundPlayCallback::soundName()
{
    World* world = currentWorld();
    Miner* player = world ? world->miners().at(0) : nullptr;
    if (!player)
        return nullptr;
    int64_t col = player->col();
    int64_t row = player->row();
    if (side == 3)
        ++row;
    else if (side == 4)
        --row;
    else
        col += player->facing() == Miner::kFacingRight ? 1 : player->facing() == Miner::kFacingLeft ? -1 : 0;
    switch (materialAt(*world, col, row)) {
    case TileMaterial::Wood:
    case TileMaterial::Stone:
    case TileMaterial::Metal:
        return "dig_stone";
    default:
        return "dig_dirt";
    }
}

const char* StepSoundPlayCallback::soundName()
{
    World* world = currentWorld();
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

Miner* minerOfSheet(int sheetIndex)
{
    World* world = currentWorld();
    if (!world)
        return nullptr;
    const int32_t character = getNamedFlag("$character");
    const bool players = (sheetIndex == kBoarSheet && character == 0) || (sheetIndex == kHildiSheet && character == 1);
    return world->miners().at(players ? 0 : 1);
}

const char* DustupCallback::soundName()
{
    if (Miner* miner = minerOfSheet(sheetIndex))
        miner->runDust(kTurnDustOffset);
    return nullptr;
}

bool sweatFlipped(int sheetIndex, int facing)
{
    return facing == (sheetIndex == kHildiSheet ? Miner::kFacingRight : Miner::kFacingLeft);
}

const char* SweatCallback::soundName()
{
    if (Miner* miner = minerOfSheet(sheetIndex))
        spawnFrontEffect(
            miner->col(), miner->row(), EffectSpec {"sweat_drips", sweatFlipped(sheetIndex, miner->facing()), 0, 0});
    return nullptr;
}

void Miner::registerFrameEvents()
{
    SpriteRegistry& registry = getSpriteRegistry();
    for (const char* name : {"boar", "sboar", "hildi"})
        registry.load(name);
    registerOn(registry.getOrCreateAnimationSet("boar"), kBoarSheet);
    registerOn(registry.getOrCreateAnimationSet("hildi"), kHildiSheet);
    registerOn(registry.getOrCreateAnimationSet("sboar"), kSboarSheet);
}
