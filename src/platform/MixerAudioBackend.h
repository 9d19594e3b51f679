#pragma once
// AudioBackend over SDL2 and SDL2_mixer: one mixer channel per voice, each with our own effect
// that applies gain, pan and low-pass in the mixer's audio thread. Starts only SDL's audio
// subsystem (never video); when no output device opens it opens SDL's "dummy" driver instead, so
// the game runs silently. Owned by the sound event layer; called on the GUI thread only.

#include "platform/AudioBackend.h"

#include <memory>
#include <vector>

struct Mix_Chunk;

class MixerAudioBackend : public AudioBackend
{
public:
    // Output format asked of the device; SDL converts when the device differs.
    static constexpr int kSampleRate = 44100;
    static constexpr int kOutputChannels = 2;
    static constexpr int kBufferFrames = 1024;

    MixerAudioBackend();
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    [[nodiscard]] OpenResult open(int voiceCount) override;
    void close() override;
    std::string driverName() const override;

    [[nodiscard]] SampleId loadSample(const std::string& path, float pitch) override;
    void freeSample(SampleId sample) override;

    bool hasFreeVoice() const override;
    [[nodiscard]] VoiceId startVoice(SampleId sample, bool loop, const AudioVoiceMix& mix) override;
    void setVoiceMix(VoiceId voice, const AudioVoiceMix& mix) override;
    void setVoicePaused(VoiceId voice, bool paused) override;
    void stopVoice(VoiceId voice) override;
    bool isVoicePlaying(VoiceId voice) const override;

    // State the audio thread reads; defined in the .cpp.
    struct VoiceState;

private:
    struct Sample
    {
        Mix_Chunk* chunk = nullptr;
        std::vector<uint8_t> resampled; // owns the chunk's data when the sample was re-pitched
    };

    // Starts SDL audio with the given driver (null: SDL's choice) and opens the mixer on it.
    bool startOutput(const char* driver);
    int channelOf(VoiceId voice) const; // -1 when the id is stale or invalid

    bool opened = false;
    bool forcedDriver = false;
    int voiceTotal = 0;
    std::vector<Sample> samples; // indexed by SampleId; freed slots keep a null chunk
    std::vector<uint16_t> generations;
    std::unique_ptr<VoiceState[]> voiceStates;
};
