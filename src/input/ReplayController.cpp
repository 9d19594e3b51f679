/*
 * Plays records through one cursor that only moves forward: update consumes them and sets the
 * masks the button queries read, and the replay ends when the cursor reaches the end.
 */
#include "input/ReplayController.h"

#include <algorithm>

ReplayController::ReplayController(std::vector<uint32_t> tickList, std::vector<uint32_t> maskList)
    : ticks(std::move(tickList))
    , recorded(std::move(maskList))
{
    const size_t count = std::min(ticks.size(), recorded.size());
    ticks.resize(count);
    recorded.resize(count);
}

uint32_t ReplayController::update(int tick)
{
    if (tick == 0)
        return masks.current;
    masks.previous = masks.current;
    while (cursor < ticks.size() && ticks[cursor] == 0)
        masks.previous = recorded[cursor++];
    if (cursor >= ticks.size())
        return 0;

    const uint32_t target = uint32_t(tick);
    if (ticks[cursor] < target) {
        masks.current = 0;
        ++cursor;
        return 0;
    }
    // With 90, 1, 2 left, an update for tick 1 passes over 90 and plays 1.
    for (; cursor < ticks.size(); ++cursor) {
        if (ticks[cursor] == target) {
            masks.current = recorded[cursor++];
            return masks.current;
        }
    }
    return 0;
}
