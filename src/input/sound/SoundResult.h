#pragma once
// The outcome of asking the sound event layer for an event, which the sound player passes on from
// SoundPlayer::playSound. The numbers are the ones callers and logs have always seen.

#include <cstdint>

enum class SoundResult : int32_t
{
    ok = 0,
    eventFailed = 83, // the event exists but cannot start now (instance limit, no free voice)
    eventNotFound = 89, // no such event in the project, or its samples could not be read
};
