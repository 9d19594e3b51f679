#pragma once
// Installs a hand-driven clock under every Stopwatch for the lifetime of the object. Ticks are
// microseconds.

#include "core/Stopwatch.h"

#include <memory>

class FakeClock
{
public:
    FakeClock()
        : ticks(std::make_shared<int64_t>(0))
    {
        auto t = ticks;
        setStopwatchClock({[t] { return *t; }, 1'000'000});
    }
    ~FakeClock() { setStopwatchClock({}); }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    void advance(int64_t micros) { *ticks += micros; }
    void set(int64_t micros) { *ticks = micros; }
    int64_t now() const { return *ticks; }

private:
    std::shared_ptr<int64_t> ticks;
};
