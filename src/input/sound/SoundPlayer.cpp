/*
 * Provides the one silent player shared while none is installed.
 */
#include "input/sound/SoundPlayer.h"

template <> SoundPlayer& Current<SoundPlayer>::standIn()
{
    static SilentSoundPlayer silent;
    return silent;
}
