/*
 * Load reset and timer arithmetic; a start later than the tick shows 0, never a wrapped value.
 */
#include "world/StageHud.h"

void StageHud::startLoad()
{
    gemHolders = 0;
    timerValue = 0;
    collectedGems = 0;
    timerStart = 0;
    bannerSuppressed = false;
}

void StageHud::updateTimer(int32_t tick)
{
    if (timerRunning)
        timerValue = tick < timerStart ? 0 : uint32_t(tick - timerStart);
}
