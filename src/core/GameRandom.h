#pragma once
// The game's small random generator: the classic linear congruential one with results 0..32767,
// which the game's rules (shakes, particles, script choices) assume. Seed it with gameSrand.

#include <cstdint>

constexpr int kGameRandMax = 0x7FFF;

int gameRand();
void gameSrand(uint32_t seed);
