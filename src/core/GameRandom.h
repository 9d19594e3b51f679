#pragma once
// The game's small random generator: the classic linear congruential one with results 0..32767,
// which the game's rules (shakes, particles, script choices) assume. Seed it with gameSrand.

#include <cstdint>

constexpr int kGameRandMax = 0x7FFF;
// The state the generator has when the program starts, before anything seeds it.
constexpr uint32_t kGameRandStartSeed = 1;

int gameRand();
void gameSrand(uint32_t seed);
