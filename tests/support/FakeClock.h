#pragma once
// A hand-driven clock under every Stopwatch for the lifetime of the object. Ticks are microseconds.
// A read may cost ticks of its own (setReadCost), as a real counter query does.

#include "core/Stopwatch.h"

class FakeClock final : public StopwatchClock
{
public:
    FakeClock() = default;
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    int64_t read() override
    {
        const int64_t read = ticks;
        ticks += readCost;
        return read;
    }
    int64_t frequency() const override { return 1'000'000; }

    void advance(int64_t micros) { ticks += micros; }
    void set(int64_t micros) { ticks = micros; }
    int64_t now() const { return ticks; }
    // Every read after this moves the clock on by `micros` once it has been read.
    void setReadCost(int64_t micros) { readCost = micros; }

private:
    int64_t ticks = 0;
    int64_t readCost = 0;
    const Current<StopwatchClock>::Scope installed {*this};
};
