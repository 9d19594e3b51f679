#pragma once
// The game's SoundPlayer: plays the events of the sound project "./sound/kestrune.json" through
// our event layer (SoundEventSystem) over an AudioBackend (SDL_mixer in the game, a fake in tests).
// It keeps the held loops and sustained effects by the NameHash of their names, the one music
// event with its fade, and the effects and music categories' volumes. The game's instance is a
// static object built before main without touching the audio library; init() starts it. GUI
// thread only.
//
// Threads under it, none of which calls back into game code:
// - the GUI thread makes every call here, and alone changes the event layer and the backend's
//   tables of samples and voices;
// - the sample loader (SampleLoader, started by init) decodes the effects' files through the
//   backend's decodeSample, sharing only its job table with the GUI thread, under its own mutex.
//   init() returns once the output is open and the project read; an effect played before its file
//   arrived is decoded on the spot (or, when the loader is inside that very file, waited for), so
//   no request is lost and none waits behind other files. shutdown() stops the loader first
//   (waiting at most for the file in hand) and frees whatever it decoded;
// - the audio library's mixing thread and the backend's stream feeder read only what the backend
//   hands them under the audio lock or through atomics (MixerAudioBackend.cpp).

#include "core/NameHash.h"
#include "input/sound/SoundEventSystem.h"
#include "input/sound/SoundPlayer.h"

#include <map>
#include <memory>
#include <string>

class AudioBackend;

class MixerSoundPlayer : public SoundPlayer
{
public:
    static constexpr const char* kProjectPath = "./sound/kestrune.json";
    static constexpr const char* kEffectsGroup = "kestrune/sfx";
    static constexpr const char* kMusicGroup = "kestrune/music";
    static constexpr const char* kMusicCategory = "music";
    static constexpr const char* kEffectsCategory = "sfx";
    static constexpr int kVoices = 256;
    // Frames are 60 a second; the music fade moves 100 a second.
    static constexpr float kMicrosPerFrame = 16666.6f;
    static constexpr float kFadePerFrame = 1.6666666f;
    static constexpr float kFullFade = 100.0f;

    // One held loop or sustained effect.
    struct HeldSound
    {
        SoundEventHandle event = SoundEventSystem::kNoEvent; // none when not playing
        int32_t count = 0; // holders (loops only)
        float framesLeft = 0.0f; // sustained effects only
        float volume = 0.0f;
        float pan = 0.0f;
        int32_t samples = 0; // requests averaged since the last update, counting the applied value
    };

    explicit MixerSoundPlayer(std::unique_ptr<AudioBackend> backend, std::string projectPath = kProjectPath);
    ~MixerSoundPlayer() override;
    MixerSoundPlayer(const MixerSoundPlayer&) = delete;
    MixerSoundPlayer& operator=(const MixerSoundPlayer&) = delete;

    void stopAllLoops() override;
    SoundResult playSound(const char* name, float volume, float pan) override;
    void releaseLoop(const char* name) override;
    void startLoop(const char* name, float volume, float pan) override;
    void adjustLoop(const char* name, float volume, float pan) override;
    void sustainSound(const char* name, float frames, float volume, float pan) override;

    void stopMusic() override;
    void playMusic(const char* name) override;
    const std::string& currentMusic() const override { return musicName; }
    bool isMusicAudible() const override;
    void setMusicParameter(float value) override;
    void setMusicFadeTarget(float target) override;

    void setSoundVolume(float scale) override;
    void setMusicVolume(float scale) override;
    float soundVolume() const override { return effectsScale; }
    float musicVolume() const override { return musicScale; }

    void update(uint64_t elapsedMicros) override;
    [[nodiscard]] bool init() override;
    void shutdown() override;

    void setSoundEnabled(bool on) override;
    void setMusicEnabled(bool on) override;
    bool isSoundEnabled() const override { return effectsEnabled; }
    bool isMusicEnabled() const override { return musicEnabled; }
    void pauseAll() override;
    void resumeAll() override;

    // Read-back for tests and diagnostics.
    const SoundEventSystem& eventSystem() const { return events; }
    const HeldSound* heldLoop(const char* name) const;
    const HeldSound* sustained(const char* name) const;
    float musicFadeValue() const { return musicFade; }
    float musicFadeTarget() const { return musicTarget; }
    SoundEventHandle musicEvent() const { return music; }

private:
    // Gets and starts an effect with its volume and pan; none when it cannot play.
    SoundResult startEffect(const char* name, float volume, float pan, SoundEventHandle& out);
    bool isPlaying(const HeldSound& sound) const;
    void applyHeld(HeldSound& sound);
    static void addSample(HeldSound& sound, float volume, float pan);

    std::unique_ptr<AudioBackend> backend;
    SoundEventSystem events;
    std::string projectPath;
    std::string musicName;
    SoundEventHandle music = SoundEventSystem::kNoEvent;
    bool musicHasOcclusion = false;
    float musicTarget = kFullFade;
    float musicFade = kFullFade;
    int musicCategory = -1;
    int effectsCategory = -1;
    bool musicEnabled = true;
    bool effectsEnabled = true;
    float baseMusicVolume = 1.0f;
    float baseEffectsVolume = 1.0f;
    float musicScale = 1.0f;
    float effectsScale = 1.0f;
    std::map<NameHash, HeldSound> loops;
    std::map<NameHash, HeldSound> sustains;
};
