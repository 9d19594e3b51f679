#pragma once
// A sound player that plays nothing and records every call, for the tests of code that makes
// sounds. While it lives it is the current SoundPlayer. It keeps the state callers read back (current
// music, fade target, volumes, enabled flags) with the rules of the game's player, so code that
// asks isMusicAudible() or currentMusic() behaves as it would in the game. It also stands in as the
// host of animation frame events, which it records as the playSound calls the game makes for them.

#include "input/sound/SoundPlayer.h"
#include "render/AnimationSoundHost.h"

#include <string>
#include <vector>

class RecordingSoundPlayer : public SoundPlayer, public AnimationSoundHost
{
public:
    struct Call
    {
        std::string operation; // "playSound", "startLoop", ... (the member function's name)
        std::string name; // the event name, empty for calls without one (or a null name)
        std::vector<float> values; // the float arguments in order (frames, volume, pan, ...)
    };

    RecordingSoundPlayer();
    ~RecordingSoundPlayer() override;
    RecordingSoundPlayer(const RecordingSoundPlayer&) = delete;
    RecordingSoundPlayer& operator=(const RecordingSoundPlayer&) = delete;

    // What playSound answers.
    SoundResult playResult = SoundResult::ok;
    // What init answers.
    bool initResult = true;

    const std::vector<Call>& calls() const { return log; }
    // Calls of one operation, in order.
    std::vector<Call> callsOf(const std::string& operation) const;
    // Event names passed to one operation, in order.
    std::vector<std::string> namesOf(const std::string& operation) const;
    // Every call as "operation name v1 v2" lines, handy in failure messages.
    std::string transcript() const;
    void clear() { log.clear(); }
    float musicFadeTarget() const { return fadeTarget; }
    float musicParameter() const { return parameter; }
    bool paused() const { return isPaused; }

    void stopAllLoops() override;
    SoundResult playSound(const char* name, float volume, float pan) override;
    void releaseLoop(const char* name) override;
    void startLoop(const char* name, float volume, float pan) override;
    void adjustLoop(const char* name, float volume, float pan) override;
    void sustainSound(const char* name, float frames, float volume, float pan) override;
    void stopMusic() override;
    void playMusic(const char* name) override;
    const std::string& currentMusic() const override { return music; }
    bool isMusicAudible() const override { return musicPlaying && fadeTarget != 0.0f; }
    void setMusicParameter(float value) override;
    void setMusicFadeTarget(float target) override;
    void setSoundVolume(float scale) override;
    void setMusicVolume(float scale) override;
    float soundVolume() const override { return soundScale; }
    float musicVolume() const override { return musicScale; }
    void update(uint64_t elapsedMicros) override;
    [[nodiscard]] bool init() override;
    void shutdown() override;
    void setSoundEnabled(bool on) override;
    void setMusicEnabled(bool on) override;
    bool isSoundEnabled() const override { return soundOn; }
    bool isMusicEnabled() const override { return musicOn; }
    void pauseAll() override;
    void resumeAll() override;
    void playOneShot(const char* name, float volume, float pan) override { (void)playSound(name, volume, pan); }

private:
    void record(const char* operation, const char* name, std::vector<float> values = {});

    std::vector<Call> log;
    std::string music;
    bool musicPlaying = false;
    float fadeTarget = 100.0f;
    float parameter = 0.0f;
    float soundScale = 1.0f;
    float musicScale = 1.0f;
    bool soundOn = true;
    bool musicOn = true;
    bool isPaused = false;

    // Last, so the player is whole before it is installed; it is removed before anything goes.
    Current<SoundPlayer>::Scope asPlayer {*this};
    Current<AnimationSoundHost>::Scope asAnimationHost {*this};
};
