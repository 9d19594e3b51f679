#pragma once
// All sound of the game goes through this interface, reached with soundPlayer(): one-shot effects
// by event name, looped effects held by several owners at once, effects that play only while they
// are renewed, one music track with a volume fade and its "occlusion" parameter, and the effects
// and music volume categories. The game's one implementation is MixerSoundPlayer; the object lives
// for the whole process. GUI thread only.
//
// Event names are the events' names inside the effects group ("scrape") or the music group
// ("main_theme"); frames are 60-per-second frames.

#include "input/sound/SoundResult.h"

#include <cstdint>
#include <string>

class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;

    // Stops every effect (one-shots included) and every held loop, and forgets the loops' holders.
    virtual void stopAllLoops() = 0;
    // A one-shot effect; eventFailed or eventNotFound when nothing plays.
    virtual SoundResult playSound(const char* name, float volume, float pan) = 0;
    // Held loops: startLoop adds a holder (starting the loop for the first one), releaseLoop drops
    // one and stops the loop when none is left, adjustLoop adds a volume and pan request to a
    // running loop. The requests since the last update are averaged with the applied values.
    virtual void releaseLoop(const char* name) = 0;
    virtual void startLoop(const char* name, float volume, float pan) = 0;
    virtual void adjustLoop(const char* name, float volume, float pan) = 0;
    // Plays the effect while it is renewed: each call sets how many more frames it may last.
    virtual void sustainSound(const char* name, float frames, float volume, float pan) = 0;

    virtual void stopMusic() = 0;
    // Switches the music; nothing for a null name or the name already current.
    virtual void playMusic(const char* name) = 0;
    // Name of the current music, empty when none.
    virtual const std::string& currentMusic() const = 0;
    // A music event plays and its fade target is not 0.
    virtual bool isMusicAudible() const = 0;
    // The current music's "occlusion" parameter, 0 to 100.
    virtual void setMusicParameter(float value) = 0;
    // 0 to 100; update() moves the music's volume there at 100 per second.
    virtual void setMusicFadeTarget(float target) = 0;

    // The player's settings, as scales of the categories' own volumes (1 is unchanged).
    virtual void setSoundVolume(float scale) = 0;
    virtual void setMusicVolume(float scale) = 0;
    virtual float soundVolume() const = 0;
    virtual float musicVolume() const = 0;

    // Once per frame with the frame's time.
    virtual void update(uint64_t elapsedMicros) = 0;
    // Starts the audio output and reads the sound project; the effects' samples are decoded in the
    // background, and an effect played before its sample arrived still plays. False only when the
    // audio library cannot start (a machine without a sound device runs silently instead).
    [[nodiscard]] virtual bool init() = 0;
    virtual void shutdown() = 0;

    virtual void setSoundEnabled(bool on) = 0;
    virtual void setMusicEnabled(bool on) = 0;
    virtual bool isSoundEnabled() const = 0;
    virtual bool isMusicEnabled() const = 0;
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;
};

// The game's sound player (a MixerSoundPlayer built before main, started by the application).
SoundPlayer& soundPlayer();

// Routes soundPlayer() to another player while a test runs; null restores the game's own.
// RecordingSoundPlayer (tests/support) installs itself this way.
void setSoundPlayerForTests(SoundPlayer* player);
