/*
 * Times a span by reading the current clock at start and stop, and converts the tick difference to
 * integer units after taking off the measured cost of a read.
 */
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

class SteadyClock final : public StopwatchClock
{
public:
    int64_t read() override { return steadyNow(); }
    int64_t frequency() const override { return 1'000'000'000; }
};

StopwatchClock& stopwatchClock() { return Current<StopwatchClock>::get(); }

} // namespace

template <> StopwatchClock& Current<StopwatchClock>::standIn()
{
    static SteadyClock steady;
    return steady;
}

int64_t millisecondsSinceProcessStart()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - kProcessStart)
        .count();
}

Stopwatch::Stopwatch()
    : frequency(stopwatchClock().frequency())
{
    // Two reads back to back give the ticks that one read costs; scaled() subtracts them from the
    // span.
    StopwatchClock& clock = stopwatchClock();
    const int64_t a = clock.read();
    const int64_t b = clock.read();
    overhead = b - a;
}

void Stopwatch::start() { startTicks = stopwatchClock().read(); }
void Stopwatch::stop() { stopTicks = stopwatchClock().read(); }

int64_t Stopwatch::scaled(int64_t unitsPerSecond) const
{
    const int64_t ticks = stopTicks - overhead - startTicks;
    // Whole seconds and the remainder are scaled apart to keep the products small: 2,500,000,000
    // ticks at 1,000,000,000 per second, in milliseconds, give 2 * 1000 + 500,000,000 * 1000 /
    // 1,000,000,000 = 2500.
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
