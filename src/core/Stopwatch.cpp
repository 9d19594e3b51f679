#include "core/Stopwatch.h"

#include <chrono>

namespace {

// Taken while static objects are made, before main.
const std::chrono::steady_clock::time_point kProcessStart = std::chrono::steady_clock::now();

int64_t steadyNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

StopwatchClock& clockSlot()
{
    static StopwatchClock clock {steadyNow, 1'000'000'000};
    return clock;
}

} // namespace

const StopwatchClock& stopwatchClock() { return clockSlot(); }

int64_t millisecondsSinceProcessStart()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - kProcessStart)
        .count();
}

void setStopwatchClock(StopwatchClock clock)
{
    if (!clock.now) {
        clock.now = steadyNow;
        clock.frequency = 1'000'000'000;
    }
    clockSlot() = std::move(clock);
}

Stopwatch::Stopwatch()
    : frequency(stopwatchClock().frequency)
{
    const auto& clock = stopwatchClock();
    const int64_t a = clock.now();
    const int64_t b = clock.now();
    overhead = b - a;
}

void Stopwatch::start() { startTicks = stopwatchClock().now(); }
void Stopwatch::stop() { stopTicks = stopwatchClock().now(); }

int64_t Stopwatch::scaled(int64_t unitsPerSecond) const
{
    const int64_t ticks = stopTicks - overhead - startTicks;
    return ticks / frequency * unitsPerSecond + ticks % frequency * unitsPerSecond / frequency;
}

ScopeTimer::ScopeTimer(int32_t tag, int32_t* dest)
    : tagValue(tag)
    , destination(dest)
{
    inner.start();
}

void ScopeTimer::finish()
{
    inner.stop();
    if (destination)
        *destination = static_cast<int32_t>(inner.elapsedMilliseconds());
}
