#pragma once
// The game's small random generator: the classic linear congruential one with results 0..32767,
// which the game's rules (shakes, particles, script choices) assume. Seed it with gameSrand.

#include <cstdint>

constexpr int kGameRandMax = 0x7FFF;
// The state the generator has when the program starts, before anything seeds it.
constexpr uint32_t kGameRandStartSeed = 1;

// One stream of the generator with its own state, for effects that must not move the game's stream
// (particles run once per drawn frame, so their draws would change what a replay sees).
struct GameRandomStream
{
    uint32_t state = kGameRandStartSeed;

    int next()
    {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFFu);
    }
    void seed(uint32_t value) { state = value; }
};

int gameRand();
void gameSrand(uint32_t seed);
// The game stream's state now: what the next draw follows from (a replay's state hash reads it).
uint32_t gameRandState();
