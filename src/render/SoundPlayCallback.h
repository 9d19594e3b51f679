#pragma once
// How an animation frame plays a sound: the animation set keeps one callback per (animation,
// tick) and plays the event it names. Implementations belong to whoever registers the event.

class SoundPlayCallback
{
public:
    virtual ~SoundPlayCallback() = default;
    // The sound event to play, or null for none.
    virtual const char* soundName() = 0;
};
