/*
 * Creates per-type counters on demand and restarts everything by assigning a default-built state.
 */
#include "tiles/TileStageState.h"

void TileStageState::reset() { *this = TileStageState(); }

uint32_t& TileStageState::tickCounter(uint16_t type, uint32_t start)
{
    if (type >= counters.size())
        counters.resize(std::size_t(type) + 1);
    Counter& counter = counters[type];
    // The flag marks first use, so a counter back at 0 is not restarted.
    if (!counter.started) {
        counter.started = true;
        counter.value = start;
    }
    return counter.value;
}
