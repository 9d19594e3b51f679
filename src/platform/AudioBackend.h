#pragma once
// The mixer under the sound event layer: it opens the audio output, decodes sample files, plays
// them on a fixed set of voices and sets each voice's gain, pan and low-pass. The event layer
// (SoundEventSystem) owns one and is its only user; GUI thread only, except decodeSample, which the
// event layer's sample loader calls on its own thread. The real implementation mixes on the audio
// library's own thread, which never calls back into game code.

#include <cstdint>
#include <memory>
#include <string>

// What a voice sounds like right now. The mixer moves to new values smoothly within one buffer.
struct AudioVoiceMix
{
    float gain = 1.0f; // linear, 0 silent; values above 1 may clip
    float pan = 0.0f; // -1 left only, 0 both sides at full level, +1 right only
    float lowPassHz = 0.0f; // cut-off of a one-pole low-pass; 0 or less: no filter

    bool operator==(const AudioVoiceMix&) const = default;
};

// A backend's decoded sample data, owned by whoever holds it until the backend adopts it; each
// backend derives its own. Destroying one that was never added frees it (before close()).
class DecodedSampleData
{
public:
    virtual ~DecodedSampleData() = default;
};

// What decoding a sample file gave: the data, or null and the reason in `warning`.
struct DecodedSample
{
    std::unique_ptr<DecodedSampleData> data;
    std::string warning;
};

class AudioBackend
{
public:
    enum class OpenResult
    {
        device, // a real output device plays the mix
        silent, // no device would open; a null output mixes and discards
        failed, // the audio library itself could not start
    };

    using SampleId = int32_t;
    using VoiceId = uint32_t;
    static constexpr SampleId kNoSample = -1;
    static constexpr VoiceId kNoVoice = 0;

    virtual ~AudioBackend() = default;

    // Starts the library and the output with `voiceCount` voices. Falls back to a null output
    // when no device opens; `failed` only when the library cannot start at all.
    [[nodiscard]] virtual OpenResult open(int voiceCount) = 0;
    // Stops every voice, frees every sample and closes the output. Safe when not open.
    virtual void close() = 0;
    // The name of the output driver in use (for the log), empty when not open.
    virtual std::string driverName() const = 0;

    // Decodes a sample file, resampled so that it plays `pitch` times faster and higher: the file
    // is read and converted by decodeSample on the caller's thread, then handed to the mixer by
    // addSample. kNoSample (after logging why) when the file is missing or not a readable sound.
    [[nodiscard]] SampleId loadSample(const std::string& path, float pitch);
    // The file decoded and converted to the output's format, not yet known to the mixer. Any
    // thread, several at once, between open() and close(): it touches no state of the backend's
    // that open/close do not fix, and logs nothing (its warning goes back to the caller). A null
    // sample when the file is unreadable; a warning may come with a readable one too.
    [[nodiscard]] virtual DecodedSample decodeSample(const std::string& path, float pitch) const = 0;
    // Frees what decoding left in the calling thread's own storage (the audio library's per-thread
    // error text). A thread of ours other than the GUI thread calls it before it ends, once it has
    // called decodeSample.
    virtual void endDecodeThread() const { }
    // GUI thread: makes a decoded sample playable; cheap (no file or conversion work). kNoSample
    // for a null sample or one another backend decoded.
    [[nodiscard]] virtual SampleId addSample(std::unique_ptr<DecodedSampleData> sample) = 0;
    // Stops the voices that play the sample, then frees it.
    virtual void freeSample(SampleId sample) = 0;

    // Whether startVoice would find a voice now.
    virtual bool hasFreeVoice() const = 0;
    // Starts the sample on a free voice, from its first frame, with `mix` in effect from the very
    // first sample mixed. kNoVoice when every voice is busy or the sample is unknown.
    [[nodiscard]] virtual VoiceId startVoice(SampleId sample, bool loop, const AudioVoiceMix& mix) = 0;
    // The calls below ignore a voice that has ended (its id is never reused for another sound).
    virtual void setVoiceMix(VoiceId voice, const AudioVoiceMix& mix) = 0;
    virtual void setVoicePaused(VoiceId voice, bool paused) = 0;
    virtual void stopVoice(VoiceId voice) = 0;
    // False once the voice was stopped or its (non-looping) sample played to its end.
    virtual bool isVoicePlaying(VoiceId voice) const = 0;
};
