#pragma once
// Installs a hand-driven clock under every Stopwatch for the lifetime of the object. Ticks are
// microseconds. A read may cost ticks of its own (setReadCost), as a real counter query does.

#include "core/Stopwatch.h"

#include <memory>

class FakeClock
{
public:
    FakeClock()
        : ticks(std::make_shared<int64_t>(0))
        , readCost(std::make_shared<int64_t>(0))
    {
        auto t = ticks;
        auto cost = readCost;
        setStopwatchClock({[t, cost] {
                               const int64_t read = *t;
                               *t += *cost;
                               return read;
                           },
            1'000'000});
    }
    ~FakeClock() { setStopwatchClock({}); }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    void advance(int64_t micros) { *ticks += micros; }
    void set(int64_t micros) { *ticks = micros; }
    int64_t now() const { return *ticks; }
    // Every read after this moves the clock on by `micros` once it has been read.
    void setReadCost(int64_t micros) { *readCost = micros; }

private:
    std::shared_ptr<int64_t> ticks;
    std::shared_ptr<int64_t> readCost;
};
