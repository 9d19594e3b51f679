#pragma once
// Drives every Stopwatch and the world clock's frame wait by hand: each clock read moves time on
// by `step` microseconds and each frame-wait sleep by the time it asked for, so clock loops end
// at once and deterministically. Ticks are microseconds. Restores the real clock and sleep on
// destruction.

#include <cstdint>
#include <memory>

class FrameClock
{
public:
    explicit FrameClock(int64_t stepMicros = 1);
    ~FrameClock();
    FrameClock(const FrameClock&) = delete;
    FrameClock& operator=(const FrameClock&) = delete;

    void advance(int64_t micros) { *ticks += micros; }
    int64_t now() const { return *ticks; }
    // Microseconds the frame wait asked to sleep, in total.
    int64_t slept() const { return *sleptTotal; }

private:
    std::shared_ptr<int64_t> ticks;
    std::shared_ptr<int64_t> sleptTotal;
};
