/*
 * Stands in for an audio device by recording samples and voices in two vectors that grow and are
 * never trimmed, so a sample id is an index and a voice id is an index plus one. A sound passes
 * through decodeSample, then addSample, then startVoice, and the last two refuse work unless open
 * has succeeded. Stopping, freeing and closing only clear flags, which leaves old records
 * readable. The decode gate, guarded by one mutex and one condition variable, is shared by loader
 * threads and the test's thread.
 */
#include "support/FakeAudioBackend.h"

#include "core/Log.h"

#include <sys/stat.h>

namespace {

bool endsWith(const std::string& text, const std::string& suffix)
{
    // The size test comes first because the subtraction is unsigned and would wrap for a suffix
    // longer than the text. An empty suffix matches every text.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

AudioBackend::OpenResult FakeAudioBackend::open(int voiceCount)
{
    // A failed open leaves the open flag and the voice capacity as they were.
    if (openResult == OpenResult::failed)
        return openResult;
    opened = true;
    voiceCapacity = voiceCount;
    return openResult;
}

void FakeAudioBackend::close()
{
    for (auto& v : voices)
        v.playing = false;
    for (auto& s : samples)
        s.loaded = false;
    opened = false;
}

struct FakeAudioBackend::Decoded : DecodedSampleData
{
    std::string path;
    float pitch = 1.0f;
    // Refers to the backend's own counter, so decoded data must be destroyed before the backend
    // is.
    std::atomic<int>& pending;

    Decoded(std::string path, float pitch, std::atomic<int>& pending)
        : path(std::move(path))
        , pitch(pitch)
        , pending(pending)
    {
        ++pending;
    }
    ~Decoded() override { --pending; }
};

DecodedSample FakeAudioBackend::decodeSample(const std::string& path, float pitch) const
{
    {
        std::unique_lock lock(decodeLock);
        // Counted before the wait, so that waitForDecodesStarted can return while this decode is
        // still held at the gate.
        ++started;
        decodeChanged.notify_all();
        // The owner thread passes a closed gate, since a test that decodes on the thread that
        // opens the gate would otherwise block itself for good.
        if (std::this_thread::get_id() != owner)
            decodeChanged.wait(lock, [this] { return !gateClosed; });
    }
    DecodedSample out;
    // Checked after the gate: a backend closed while a decode was held gives a result with neither
    // data nor warning.
    if (!opened)
        return out;
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0) {
        out.warning = "not a readable sound";
        return out;
    }
    out.data = std::make_unique<Decoded>(path, pitch, pending);
    return out;
}

AudioBackend::SampleId FakeAudioBackend::addSample(std::unique_ptr<DecodedSampleData> data)
{
    // The cast gives null for missing data and for another backend's type. The data is destroyed
    // once the call is over, accepted or not, which lowers the pending count.
    const auto* decoded = dynamic_cast<const Decoded*>(data.get());
    if (!opened || !decoded)
        return kNoSample;
    samples.push_back({decoded->path, decoded->pitch, true});
    return SampleId(samples.size() - 1);
}

void FakeAudioBackend::closeDecodeGate()
{
    std::lock_guard lock(decodeLock);
    gateClosed = true;
}

void FakeAudioBackend::openDecodeGate()
{
    std::lock_guard lock(decodeLock);
    gateClosed = false;
    // Held decodes and waitForDecodesStarted wait on the same condition variable, so waking just
    // one waiter could miss a decode.
    decodeChanged.notify_all();
}

void FakeAudioBackend::waitForDecodesStarted(int count) const
{
    std::unique_lock lock(decodeLock);
    decodeChanged.wait(lock, [&] { return started >= count; });
}

int FakeAudioBackend::decodesStarted() const
{
    std::lock_guard lock(decodeLock);
    return started;
}

void FakeAudioBackend::freeSample(SampleId sample)
{
    if (sample < 0 || size_t(sample) >= samples.size())
        return;
    samples[size_t(sample)].loaded = false;
    for (auto& v : voices) {
        if (v.sample == sample)
            v.playing = false;
    }
}

int FakeAudioBackend::playingCount() const
{
    int n = 0;
    for (const auto& v : voices)
        n += v.playing ? 1 : 0;
    return n;
}

bool FakeAudioBackend::hasFreeVoice() const
{
    // A paused voice still counts as playing and takes up a place under this limit.
    const int limit = voiceLimit > 0 ? voiceLimit : voiceCapacity;
    return opened && playingCount() < limit;
}

AudioBackend::VoiceId FakeAudioBackend::startVoice(SampleId sample, bool loop, const AudioVoiceMix& mix)
{
    if (!hasFreeVoice() || sample < 0 || size_t(sample) >= samples.size() || !samples[size_t(sample)].loaded)
        return kNoVoice;
    Voice v;
    // With two voices recorded the next id is 3, which find maps back to index 2.
    v.id = VoiceId(voices.size() + 1);
    v.sample = sample;
    v.loop = loop;
    v.mix = mix;
    v.playing = true;
    // Growing the vector may move the records, so pointers from voice or playingVoices must not be
    // kept across a start.
    voices.push_back(v);
    return v.id;
}

FakeAudioBackend::Voice* FakeAudioBackend::find(VoiceId id)
{
    if (id == kNoVoice || id > voices.size())
        return nullptr;
    return &voices[id - 1];
}

const FakeAudioBackend::Voice* FakeAudioBackend::voice(VoiceId id) const
{
    return const_cast<FakeAudioBackend*>(this)->find(id);
}

void FakeAudioBackend::setVoiceMix(VoiceId id, const AudioVoiceMix& mix)
{
    // An ended voice keeps its last mix and its change count.
    if (Voice* v = find(id); v && v->playing) {
        v->mix = mix;
        ++v->mixChanges;
    }
}

void FakeAudioBackend::setVoicePaused(VoiceId id, bool paused)
{
    if (Voice* v = find(id); v && v->playing)
        v->paused = paused;
}

void FakeAudioBackend::stopVoice(VoiceId id)
{
    if (Voice* v = find(id))
        v->playing = false;
}

bool FakeAudioBackend::isVoicePlaying(VoiceId id) const
{
    const Voice* v = voice(id);
    return v && v->playing;
}

void FakeAudioBackend::finishVoice(VoiceId id) { stopVoice(id); }

int FakeAudioBackend::loadedSampleCount() const
{
    int n = 0;
    for (const auto& s : samples)
        n += s.loaded ? 1 : 0;
    return n;
}

std::vector<const FakeAudioBackend::Voice*> FakeAudioBackend::playingVoices() const
{
    std::vector<const Voice*> out;
    for (const auto& v : voices) {
        if (v.playing)
            out.push_back(&v);
    }
    return out;
}

const FakeAudioBackend::Voice* FakeAudioBackend::playingVoiceOf(const std::string& suffix) const
{
    for (auto it = voices.rbegin(); it != voices.rend(); ++it) {
        // The index holds even for a freed sample, because startVoice checked it and samples are
        // never erased.
        if (it->playing && endsWith(samples[size_t(it->sample)].path, suffix))
            return &*it;
    }
    return nullptr;
}

int FakeAudioBackend::playingCountOf(const std::string& suffix) const
{
    int n = 0;
    for (const auto& v : voices)
        n += (v.playing && endsWith(samples[size_t(v.sample)].path, suffix)) ? 1 : 0;
    return n;
}
