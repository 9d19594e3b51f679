#pragma once
// The miner's animations: the 52 the miner's code plays, named by `MinerAnim` over one compile-time
// table of their names and NameHash values, so that no name is hashed while the game runs and a
// misspelt animation does not compile. Constant after compilation; any thread.

#include "core/NameHash.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

constexpr size_t kMinerAnimationCount = 52;

// In table order ("standing" first, "fast_fall" last).
enum class MinerAnim : uint8_t
{
    Standing,
    BreatheStand,
    Sit,
    Turn,
    Run,
    FallStart,
    FallLoop,
    HitAbove,
    Push,
    CantDigSide,
    CantDigUp,
    CantDigDown,
    SideDig,
    DownDig,
    UpDig,
    DownDigRun,
    SideDigRun,
    LookUp,
    JumpUp,
    JumpDown,
    OhShitStart,
    OhShitLoop,
    OhShitRun,
    HoldupboarStart,
    HoldupboarLoop,
    HoldingUpBlock,
    HoldingUpBlockLoop,
    Skid,
    Sniff,
    Prance,
    Frolic,
    PsychHoverStart,
    WalkOut,
    WalkIn,
    WalkInElv,
    Curious,
    Sleep,
    Stare,
    Land,
    FrolicLeap,
    Peer,
    PeerCancel,
    PeerJump,
    Charred,
    Shock,
    Bunted,
    BagRelic,
    Stomp,
    SitTalk,
    ItemGetStart,
    ItemGetEnd,
    FastFall,
};

// The names in table order.
inline constexpr std::array<std::string_view, kMinerAnimationCount> kMinerAnimationNames = {"standing", "breathe_stand",
    "sit", "turn", "run", "fall_start", "fall_loop", "hit_above", "push", "cant_dig_side", "cant_dig_up",
    "cant_dig_down", "side_dig", "down_dig", "up_dig", "down_dig_run", "side_dig_run", "look_up", "jump_up",
    "jump_down", "oh_shit_start", "oh_shit_loop", "oh_shit_run", "holdupboar_start", "holdupboar_loop",
    "holding_up_block", "holding_up_block_loop", "skid", "sniff", "prance", "frolic", "psych_hover_start", "walk_out",
    "walk_in", "walk_in_elv", "curious", "sleep", "stare", "land", "frolic_leap", "peer", "peer_cancel", "peer_jump",
    "charred", "shock", "bunted", "bag_relic", "stomp", "sit_talk", "item_get_start", "item_get_end", "fast_fall"};

// NameHash of each name, in the same order.
inline constexpr std::array<uint32_t, kMinerAnimationCount> kMinerAnimationHashes = [] {
    std::array<uint32_t, kMinerAnimationCount> hashes {};
    for (size_t i = 0; i < kMinerAnimationNames.size(); ++i)
        hashes[i] = NameHash(kMinerAnimationNames[i]).value;
    return hashes;
}();

static_assert(size_t(MinerAnim::FastFall) + 1 == kMinerAnimationCount);

constexpr std::string_view minerAnimName(MinerAnim animation) { return kMinerAnimationNames[size_t(animation)]; }
// The hash the animation sets know the animation by.
constexpr uint32_t minerAnimHash(MinerAnim animation) { return kMinerAnimationHashes[size_t(animation)]; }

// The tables as a whole, for the sheet checks.
const std::array<std::string_view, kMinerAnimationCount>& minerAnimationNames();
const std::array<uint32_t, kMinerAnimationCount>& animationNameHashes();
