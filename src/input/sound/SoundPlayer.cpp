#include "input/sound/SoundPlayer.h"

#include "input/sound/MixerSoundPlayer.h"
#include "platform/MixerAudioBackend.h"

namespace {

SoundPlayer* testPlayer = nullptr;

// Built on first use (no audio call happens before init), destroyed at process exit.
MixerSoundPlayer& gSoundPlayer()
{
    static MixerSoundPlayer player(std::make_unique<MixerAudioBackend>());
    return player;
}

// The player exists before main, like the game's other services, even though nothing plays yet.
[[maybe_unused]] const bool playerBuilt = (gSoundPlayer(), true);

} // namespace

SoundPlayer& soundPlayer() { return testPlayer ? *testPlayer : gSoundPlayer(); }

void setSoundPlayerForTests(SoundPlayer* player) { testPlayer = player; }
