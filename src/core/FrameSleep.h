#pragma once
// How a frame wait gives the rest of its frame away: sleeps about `micros` microseconds. Installed
// as `Current<FrameSleep>`; the stand-in sleeps the calling thread, which is what the game does.
// Tests install one that moves a hand-driven clock instead, so clock loops end at once.

#include "core/Current.h"

#include <cstdint>

class FrameSleep
{
public:
    virtual ~FrameSleep() = default;
    virtual void sleep(int64_t micros) = 0;
};

template <> FrameSleep& Current<FrameSleep>::standIn();
