#pragma once
// Drives every Stopwatch and the world clock's frame wait by hand: each clock read moves time on
// by `step` microseconds and each frame-wait sleep by the time it asked for, so clock loops end
// at once and deterministically. Ticks are microseconds. The real clock and sleep are back when
// it goes. `oversleepMicros` lengthens every sleep beyond what was asked, as on a machine too slow
// for the game's sixty frames a second: a test that plays minutes of a stage draws fewer frames
// for each logic tick (the world clock credits a frame with at most kMaxFrameCredit).

#include "core/FrameSleep.h"
#include "core/Stopwatch.h"

#include <cstdint>

class FrameClock final : public StopwatchClock, public FrameSleep
{
public:
    explicit FrameClock(int64_t stepMicros = 1, int64_t oversleepMicros = 0)
        : step(stepMicros)
        , oversleep(oversleepMicros)
    {
    }
    FrameClock(const FrameClock&) = delete;
    FrameClock& operator=(const FrameClock&) = delete;

    int64_t read() override { return ticks += step; }
    int64_t frequency() const override { return 1'000'000; }
    void sleep(int64_t micros) override
    {
        ticks += micros + oversleep;
        sleptTotal += micros;
    }

    void advance(int64_t micros) { ticks += micros; }
    int64_t now() const { return ticks; }
    // Microseconds the frame wait asked to sleep, in total.
    int64_t slept() const { return sleptTotal; }

private:
    int64_t step;
    int64_t oversleep;
    int64_t ticks = 0;
    int64_t sleptTotal = 0;
    const Current<StopwatchClock>::Scope asClock {*this};
    const Current<FrameSleep>::Scope asSleep {*this};
};
