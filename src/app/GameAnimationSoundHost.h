#pragma once
// How animation frame events reach the game's sound player: the renderer's layer cannot include
// the sound player's, so the application installs this at start-up (MyApp owns it). GUI thread
// only.

#include "render/AnimationSoundHost.h"

class GameAnimationSoundHost final : public AnimationSoundHost
{
public:
    // A one-shot through soundPlayer(); what the player answers is of no use to an animation.
    void playOneShot(const char* name, float volume, float pan) override;
};
