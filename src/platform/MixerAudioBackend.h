#pragma once
// AudioBackend over SDL2 and SDL2_mixer: one mixer channel per voice, each with our own effect
// that applies gain, pan and low-pass in the mixer's audio thread. Starts only SDL's audio
// subsystem (never video); when no output device opens it opens SDL's "dummy" driver instead, so
// the game runs silently. WAV files longer than kStreamMinBytes (music) are not decoded when
// loaded: each voice that plays one streams it from disk, decoded ahead by a feeder thread of the
// backend's own. Owned by the sound event layer; called on the GUI thread only, except
// decodeSample, which any thread may call while the output is open.

#include "platform/AudioBackend.h"

#include <memory>
#include <mutex>
#include <vector>

struct Mix_Chunk;
class WavStream;

class MixerAudioBackend : public AudioBackend
{
public:
    // Output format asked of the device; SDL converts when the device differs.
    static constexpr int kSampleRate = 44100;
    static constexpr int kOutputChannels = 2;
    static constexpr int kBufferFrames = 1024;
    // WAV files whose samples are larger than this stream from disk instead of being decoded whole
    // (a second of CD audio is 172 KiB): decoding minutes of music at once would stall a frame.
    static constexpr uint64_t kStreamMinBytes = uint64_t(1) << 20;

    MixerAudioBackend();
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    [[nodiscard]] OpenResult open(int voiceCount) override;
    void close() override;
    std::string driverName() const override;

    [[nodiscard]] DecodedSample decodeSample(const std::string& path, float pitch) const override;
    // SDL keeps a thread's error text until the thread ends only for threads SDL started.
    void endDecodeThread() const override;
    [[nodiscard]] SampleId addSample(std::unique_ptr<DecodedSampleData> sample) override;
    void freeSample(SampleId sample) override;

    bool hasFreeVoice() const override;
    [[nodiscard]] VoiceId startVoice(SampleId sample, bool loop, const AudioVoiceMix& mix) override;
    void setVoiceMix(VoiceId voice, const AudioVoiceMix& mix) override;
    void setVoicePaused(VoiceId voice, bool paused) override;
    void stopVoice(VoiceId voice) override;
    bool isVoicePlaying(VoiceId voice) const override;

    // State the audio thread reads; defined in the .cpp.
    struct VoiceState;
    // Keeps the streams of playing voices decoded ahead; defined in the .cpp.
    class StreamFeeder;
    // A decoded sample waiting to be added; defined in the .cpp.
    struct DecodedData;

private:
    struct Sample
    {
        Mix_Chunk* chunk = nullptr; // null for a streamed sample and for a freed slot
        std::vector<uint8_t> pcm; // the chunk's data, in the output's format, exactly its size
        std::string streamPath; // set for a streamed sample
        float pitch = 1.0f;
        bool live() const { return chunk || !streamPath.empty(); }
    };

    // Starts SDL audio with the given driver (null: SDL's choice) and opens the mixer on it.
    bool startOutput(const char* driver);
    int channelOf(VoiceId voice) const; // -1 when the id is stale or invalid
    // Playing and not a stream that has played its last frame.
    bool channelBusy(int channel) const;
    // Halts the channel and lets go of its stream.
    void haltChannel(int channel);
    VoiceId startStreamVoice(int channel, const Sample& sample, bool loop);

    bool opened = false;
    bool forcedDriver = false;
    int voiceTotal = 0;
    std::vector<Sample> samples; // indexed by SampleId; freed slots keep a null chunk
    std::vector<uint16_t> generations;
    std::unique_ptr<VoiceState[]> voiceStates;
    std::vector<std::shared_ptr<WavStream>> channelStreams; // the stream each channel plays, if any
    std::vector<SampleId> channelSamples; // the sample each channel last started
    Mix_Chunk* silence = nullptr; // what a streaming channel plays; its effect writes the stream
    std::vector<uint8_t> silenceBytes;
    std::unique_ptr<StreamFeeder> feeder;
    mutable std::mutex otherFormatLock; // see decodeSample
};
