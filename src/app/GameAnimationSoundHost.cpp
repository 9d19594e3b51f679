/*
 * Passes animation one-shots unchanged to the sound player, fetched on each call.
 */
#include "app/GameAnimationSoundHost.h"

#include "input/sound/SoundPlayer.h"

void GameAnimationSoundHost::playOneShot(const char* name, float volume, float pan)
{
    (void)soundPlayer().playSound(name, volume, pan);
}
