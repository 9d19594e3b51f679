#pragma once
// All sound of the game goes through this interface, reached with soundPlayer(): one-shot effects
// by event name, looped effects held by several owners at once, effects that play only while they
// are renewed, one music track with a volume fade and its "occlusion" parameter, and the effects
// and music volume categories. The application builds the game's player (a MixerSoundPlayer over
// the audio backend it chooses) and installs it as `Current<SoundPlayer>` for its own lifetime;
// until then, and in tests and tools that install none, a silent player answers. GUI thread only.
//
// Event names are the events' names inside the effects group ("scrape") or the music group
// ("main_theme"); frames are 60-per-second frames.

#include "core/Current.h"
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

// Plays nothing and keeps nothing: every effect and music event is not found, no music is current,
// the volumes stay 1 and sound and music stay enabled.
class SilentSoundPlayer final : public SoundPlayer
{
public:
    void stopAllLoops() override { }
    SoundResult playSound(const char*, float, float) override { return SoundResult::eventNotFound; }
    void releaseLoop(const char*) override { }
    void startLoop(const char*, float, float) override { }
    void adjustLoop(const char*, float, float) override { }
    void sustainSound(const char*, float, float, float) override { }
    void stopMusic() override { }
    void playMusic(const char*) override { }
    const std::string& currentMusic() const override { return none; }
    bool isMusicAudible() const override { return false; }
    void setMusicParameter(float) override { }
    void setMusicFadeTarget(float) override { }
    void setSoundVolume(float) override { }
    void setMusicVolume(float) override { }
    float soundVolume() const override { return 1.0f; }
    float musicVolume() const override { return 1.0f; }
    void update(uint64_t) override { }
    [[nodiscard]] bool init() override { return true; }
    void shutdown() override { }
    void setSoundEnabled(bool) override { }
    void setMusicEnabled(bool) override { }
    bool isSoundEnabled() const override { return true; }
    bool isMusicEnabled() const override { return true; }
    void pauseAll() override { }
    void resumeAll() override { }

private:
    const std::string none;
};

// The stand-in is a shared SilentSoundPlayer.
template <> SoundPlayer& Current<SoundPlayer>::standIn();

// The installed player (`Current<SoundPlayer>::Scope`), or the silent one.
inline SoundPlayer& soundPlayer() { return Current<SoundPlayer>::get(); }
