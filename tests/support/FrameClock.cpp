/*
 * Installs a stopwatch clock and a frame sleep that move one shared counter, kept alive by the
 * callbacks' own references, and replaces both with empty ones on destruction.
 */
#include "support/FrameClock.h"

#include "core/Stopwatch.h"
#include "world/World.h"

FrameClock::FrameClock(int64_t stepMicros)
    : ticks(std::make_shared<int64_t>(0))
    , sleptTotal(std::make_shared<int64_t>(0))
{
    auto t = ticks;
    auto s = sleptTotal;
    setStopwatchClock({[t, stepMicros] { return *t += stepMicros; }, 1'000'000});
    World::setFrameSleep([t, s](int64_t micros) {
        *t += micros;
        *s += micros;
    });
}

FrameClock::~FrameClock()
{
    World::setFrameSleep({});
    setStopwatchClock({});
}
