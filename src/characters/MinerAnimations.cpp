#include "characters/MinerAnimations.h"

#include "core/NameHash.h"

namespace {

constexpr std::array<std::string_view, kMinerAnimationCount> kNames = {"standing", "breathe_stand", "sit", "turn",
    "run", "fall_start", "fall_loop", "hit_above", "push", "cant_dig_side", "cant_dig_up", "cant_dig_down", "side_dig",
    "down_dig", "up_dig", "down_dig_run", "side_dig_run", "look_up", "jump_up", "jump_down", "oh_shit_start",
    "oh_shit_loop", "oh_shit_run", "holdupboar_start", "holdupboar_loop", "holding_up_block", "holding_up_block_loop",
    "skid", "sniff", "prance", "frolic", "psych_hover_start", "walk_out", "walk_in", "walk_in_elv", "curious", "sleep",
    "stare", "land", "frolic_leap", "peer", "peer_cancel", "peer_jump", "charred", "shock", "bunted", "bag_relic",
    "stomp", "sit_talk", "item_get_start", "item_get_end", "fast_fall"};

// Computed at compile time, so the hashes exist before the first miner is made.
constexpr std::array<uint32_t, kMinerAnimationCount> kHashes = [] {
    std::array<uint32_t, kMinerAnimationCount> hashes {};
    for (size_t i = 0; i < kNames.size(); ++i)
        hashes[i] = NameHash(kNames[i]).value;
    return hashes;
}();

} // namespace

const std::array<std::string_view, kMinerAnimationCount>& minerAnimationNames() { return kNames; }

const std::array<uint32_t, kMinerAnimationCount>& animationNameHashes() { return kHashes; }
