#pragma once
// The miner's animation names: the 52 names the miner's code plays, with their NameHash values
// computed once before any miner exists. GUI thread only after start-up.

#include <array>
#include <cstdint>
#include <string_view>

constexpr size_t kMinerAnimationCount = 52;

// The names in table order ("standing" first, "fast_fall" last).
const std::array<std::string_view, kMinerAnimationCount>& minerAnimationNames();
// NameHash of each name, in the same order.
const std::array<uint32_t, kMinerAnimationCount>& animationNameHashes();
