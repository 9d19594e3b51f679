/*
 * Keeps the single game stream that the three free functions share.
 */
#include "core/GameRandom.h"

namespace {
GameRandomStream gStream;
}

int gameRand() { return gStream.next(); }

void gameSrand(uint32_t seed) { gStream.seed(seed); }

uint32_t gameRandState() { return gStream.state; }
