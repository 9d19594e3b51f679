#pragma once
// How animation frame events reach the sound player. The renderer's layer cannot include the
// sound player's, so it declares this service and the application implements it over the sound
// player and installs it at start-up. Until then, and in tests that do not install one, frame
// events play nothing. GUI thread only.

class AnimationSoundHost
{
public:
    virtual ~AnimationSoundHost() = default;
    // A one-shot sound event; volume 0..1, pan -1..1.
    virtual void playOneShot(const char* name, float volume, float pan) = 0;
};

// The installed host, or a silent one when none is installed.
AnimationSoundHost& animationSoundHost();
// Installs the host frame events play through; null restores the silent one. The host must stay
// alive until it is uninstalled.
void setAnimationSoundHost(AnimationSoundHost* host);
