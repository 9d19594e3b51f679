#pragma once
// How animation frame events reach the sound player. The renderer's layer cannot include the
// sound player's, so it declares this service and the application implements it over the sound
// player and installs it at start-up. Until then, and in tests that do not install one, frame
// events play nothing. GUI thread only.

#include "core/Current.h"

class AnimationSoundHost
{
public:
    virtual ~AnimationSoundHost() = default;
    // A one-shot sound event; volume 0..1, pan -1..1.
    virtual void playOneShot(const char* name, float volume, float pan) = 0;
};

// The stand-in plays nothing.
template <> AnimationSoundHost& Current<AnimationSoundHost>::standIn();

// The installed host (`Current<AnimationSoundHost>::Scope`), or the silent one.
inline AnimationSoundHost& animationSoundHost() { return Current<AnimationSoundHost>::get(); }
