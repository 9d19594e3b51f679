#include "core/GameRandom.h"

namespace {
uint32_t gState = kGameRandStartSeed;
}

int gameRand()
{
    gState = gState * 214013u + 2531011u;
    return static_cast<int>((gState >> 16) & 0x7FFFu);
}

void gameSrand(uint32_t seed) { gState = seed; }
