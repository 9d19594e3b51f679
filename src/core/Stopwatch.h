#pragma once
// High-resolution timer in counter ticks of a monotonic clock. The clock is a current service so
// tests can drive time by hand; the game uses the steady clock.

#include "core/Current.h"

#include <cstdint>

// The counter every Stopwatch reads: ticks and ticks per second. Installed as
// `Current<StopwatchClock>`; the stand-in reads std::chrono::steady_clock in nanoseconds, which is
// what the game runs on. Any thread may read it.
class StopwatchClock
{
public:
    virtual ~StopwatchClock() = default;
    virtual int64_t read() = 0;
    virtual int64_t frequency() const = 0;
};

template <> StopwatchClock& Current<StopwatchClock>::standIn();

// Milliseconds of the steady clock since this program's static objects were made, before main:
// what start-up times (the first picture) are measured from.
int64_t millisecondsSinceProcessStart();

class Stopwatch
{
public:
    Stopwatch();

    void start();
    void stop();

    int64_t elapsedTicks() const { return stopTicks - startTicks; }
    int64_t stopCount() const { return stopTicks; }
    int64_t elapsedMicroseconds() const { return scaled(1'000'000); }
    int64_t elapsedMilliseconds() const { return scaled(1'000); }
    int64_t elapsedNanoseconds() const { return scaled(1'000'000'000); }
    double elapsedSeconds() const { return double(stopTicks - startTicks) / double(frequency); }

    int64_t frequencyTicks() const { return frequency; }

private:
    // (stop - overhead - start) * unitsPerSecond / frequency, truncating, without 64-bit overflow
    // for spans of any realistic length.
    int64_t scaled(int64_t unitsPerSecond) const;

    int64_t frequency;
    int64_t overhead;
    int64_t startTicks = 0;
    int64_t stopTicks = 0;
};

// Two stopwatches, a tag and an optional destination: finishing stores the elapsed milliseconds.
class ScopeTimer
{
public:
    ScopeTimer(int32_t tag, int32_t* destination = nullptr);
    void finish();
    int32_t tag() const { return tagValue; }

private:
    Stopwatch outer;
    Stopwatch inner;
    int32_t tagValue;
    int32_t* destination;
};
