#pragma once
// AudioBackend that plays nothing: it keeps every sample and voice as a record that tests read
// back (what plays, at which gain, pan and filter), and lets a test end a voice as if its sample
// had run out or make the output fail to open. A sample "loads" when its file exists and is not
// empty, so loaders can be tested with files on disk, and a test can hold decoding at a gate to
// catch a background loader mid-file. Owned by whoever builds the event layer under test; GUI
// thread only, except decodeSample (any thread, as the interface allows).

#include "platform/AudioBackend.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class FakeAudioBackend : public AudioBackend
{
public:
    struct Sample
    {
        std::string path;
        float pitch = 1.0f;
        bool loaded = false;
    };

    struct Voice
    {
        VoiceId id = kNoVoice;
        SampleId sample = kNoSample;
        bool loop = false;
        AudioVoiceMix mix;
        bool paused = false;
        bool playing = false;
        int mixChanges = 0; // setVoiceMix calls while playing
    };

    // What the next open() answers.
    OpenResult openResult = OpenResult::device;
    // How many voices may play at once; 0 means as many as open() was asked for.
    int voiceLimit = 0;

    [[nodiscard]] OpenResult open(int voiceCount) override;
    void close() override;
    std::string driverName() const override { return opened ? "fake" : ""; }

    [[nodiscard]] DecodedSample decodeSample(const std::string& path, float pitch) const override;
    [[nodiscard]] SampleId addSample(std::unique_ptr<DecodedSampleData> sample) override;
    void freeSample(SampleId sample) override;

    bool hasFreeVoice() const override;
    [[nodiscard]] VoiceId startVoice(SampleId sample, bool loop, const AudioVoiceMix& mix) override;
    void setVoiceMix(VoiceId voice, const AudioVoiceMix& mix) override;
    void setVoicePaused(VoiceId voice, bool paused) override;
    void stopVoice(VoiceId voice) override;
    bool isVoicePlaying(VoiceId voice) const override;

    // Test controls and read-back.
    bool isOpen() const { return opened; }
    int openedVoices() const { return voiceCapacity; }
    // While closed, every decodeSample on a thread other than the one that made the backend waits
    // at the gate (after counting itself as started): a loader thread can be held mid-file while
    // the test's own thread goes on.
    void closeDecodeGate();
    void openDecodeGate();
    // Blocks until `count` decodes have started (and so wait at a closed gate).
    void waitForDecodesStarted(int count) const;
    int decodesStarted() const;
    // Decoded samples that exist and were not added: held by a loader, or leaked.
    int decodedPending() const { return pending.load(); }
    // Ends a voice as if its sample had played out.
    void finishVoice(VoiceId voice);
    const Voice* voice(VoiceId id) const;
    const std::vector<Sample>& allSamples() const { return samples; }
    // Samples currently loaded (not freed).
    int loadedSampleCount() const;
    // Voices still playing, oldest first.
    std::vector<const Voice*> playingVoices() const;
    // The newest playing voice whose sample came from a file whose path ends with `suffix`.
    const Voice* playingVoiceOf(const std::string& suffix) const;
    int playingCountOf(const std::string& suffix) const;

private:
    Voice* find(VoiceId id);
    int playingCount() const;

    struct Decoded;

    std::atomic<bool> opened {false}; // read by decodeSample on any thread
    int voiceCapacity = 0;
    const std::thread::id owner = std::this_thread::get_id();
    mutable std::mutex decodeLock;
    mutable std::condition_variable decodeChanged;
    bool gateClosed = false;
    mutable int started = 0;
    mutable std::atomic<int> pending {0};
    std::vector<Sample> samples;
    std::vector<Voice> voices;
};
