/*
 * Hands out references to the header's compile-time tables, so nothing is copied.
 */
#include "characters/MinerAnimations.h"

const std::array<std::string_view, kMinerAnimationCount>& minerAnimationNames() { return kMinerAnimationNames; }

const std::array<uint32_t, kMinerAnimationCount>& animationNameHashes() { return kMinerAnimationHashes; }
