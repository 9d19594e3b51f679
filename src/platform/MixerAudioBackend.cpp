#include "platform/MixerAudioBackend.h"

#include "core/FileUtil.h"
#include "core/Log.h"
#include "platform/WavStream.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

constexpr uint32_t packedVersion(int major, int minor, int patch)
{
    return (uint32_t(major) << 16) | (uint32_t(minor) << 8) | uint32_t(patch);
}

// The mixer calls we use (Mix_OpenAudioDevice, effects on raw chunks) need at least the library
// we were built against.
constexpr uint32_t kRequiredMixerVersion
    = packedVersion(SDL_MIXER_MAJOR_VERSION, SDL_MIXER_MINOR_VERSION, SDL_MIXER_PATCHLEVEL);

constexpr float kMinPitch = 1.0f / 16.0f;
constexpr float kMaxPitch = 16.0f;

float finiteOr(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

} // namespace

// Written by the GUI thread (targets) and read by the audio thread, which alone owns the rest.
// The GUI thread resets the audio-thread part only while the channel is idle, when the mixer runs
// no effect on it.
struct MixerAudioBackend::VoiceState
{
    std::atomic<float> targetLeft {1.0f};
    std::atomic<float> targetRight {1.0f};
    std::atomic<float> lowPassCoefficient {1.0f}; // 1: no filtering
    float left = 1.0f;
    float right = 1.0f;
    float filteredLeft = 0.0f;
    float filteredRight = 0.0f;

    void setTargets(const AudioVoiceMix& mix)
    {
        const float gain = std::max(0.0f, finiteOr(mix.gain, 0.0f));
        const float pan = std::clamp(finiteOr(mix.pan, 0.0f), -1.0f, 1.0f);
        targetLeft.store(gain * (pan > 0.0f ? 1.0f - pan : 1.0f), std::memory_order_relaxed);
        targetRight.store(gain * (pan < 0.0f ? 1.0f + pan : 1.0f), std::memory_order_relaxed);
        float coefficient = 1.0f;
        const float cutoff = finiteOr(mix.lowPassHz, 0.0f);
        if (cutoff > 0.0f) {
            const float omega = 2.0f * float(M_PI) * std::min(cutoff, float(kSampleRate) / 2.0f) / float(kSampleRate);
            coefficient = 1.0f - std::exp(-omega);
        }
        lowPassCoefficient.store(coefficient, std::memory_order_relaxed);
    }

    void restart()
    {
        left = targetLeft.load(std::memory_order_relaxed);
        right = targetRight.load(std::memory_order_relaxed);
        filteredLeft = filteredRight = 0.0f;
    }
};

namespace {

// The per-voice effect: 16-bit stereo frames in place; gains ramp linearly across the buffer so
// volume changes made once a frame do not click.
void applyVoiceEffect(int, void* stream, int length, void* data)
{
    auto& state = *static_cast<MixerAudioBackend::VoiceState*>(data);
    auto* frames = static_cast<int16_t*>(stream);
    const int count = length / int(sizeof(int16_t) * MixerAudioBackend::kOutputChannels);
    if (count <= 0)
        return;
    const float endLeft = state.targetLeft.load(std::memory_order_relaxed);
    const float endRight = state.targetRight.load(std::memory_order_relaxed);
    const float k = state.lowPassCoefficient.load(std::memory_order_relaxed);
    const float stepLeft = (endLeft - state.left) / float(count);
    const float stepRight = (endRight - state.right) / float(count);
    for (int i = 0; i < count; ++i) {
        state.left += stepLeft;
        state.right += stepRight;
        state.filteredLeft += k * (float(frames[2 * i]) - state.filteredLeft);
        state.filteredRight += k * (float(frames[2 * i + 1]) - state.filteredRight);
        frames[2 * i] = int16_t(std::clamp(state.filteredLeft * state.left, -32768.0f, 32767.0f));
        frames[2 * i + 1] = int16_t(std::clamp(state.filteredRight * state.right, -32768.0f, 32767.0f));
    }
    state.left = endLeft;
    state.right = endRight;
}

// Runs first on a streaming channel: replaces the silence the channel plays with the stream's
// next frames (silence where the stream has none ready).
void feedStream(int, void* stream, int length, void* data)
{
    static_cast<WavStream*>(data)->pull(
        static_cast<int16_t*>(stream), size_t(length) / (sizeof(int16_t) * MixerAudioBackend::kOutputChannels));
}

// Frames of a stream decoded on the caller's thread before its channel starts: two buffers, a
// fraction of a millisecond of work, so the voice is heard in the next buffer mixed.
constexpr size_t kStreamStartFrames = 2 * MixerAudioBackend::kBufferFrames;

// The silent loop a streaming channel plays: a few buffers long, so the mixer rarely wraps.
constexpr size_t kSilenceBytes = 4 * MixerAudioBackend::kBufferFrames * MixerAudioBackend::kOutputChannels * 2;

} // namespace

// One thread that tops up the ring of every playing stream. A ring holds about 0.7 s, so waking
// every few milliseconds keeps it far ahead of the audio thread; a new stream is filled before its
// channel starts and needs no wake-up.
class MixerAudioBackend::StreamFeeder
{
public:
    static constexpr auto kPeriod = std::chrono::milliseconds(10);

    StreamFeeder()
    {
        worker = std::thread([this] { run(); });
    }
    ~StreamFeeder()
    {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_one();
        worker.join();
    }
    StreamFeeder(const StreamFeeder&) = delete;
    StreamFeeder& operator=(const StreamFeeder&) = delete;

    void add(std::shared_ptr<WavStream> stream)
    {
        std::lock_guard lock(mutex);
        streams.push_back(std::move(stream));
    }
    void remove(const WavStream* stream)
    {
        std::lock_guard lock(mutex);
        std::erase_if(streams, [&](const auto& s) { return s.get() == stream; });
    }

private:
    void run()
    {
        std::vector<std::shared_ptr<WavStream>> batch;
        std::unique_lock lock(mutex);
        while (!stopping) {
            batch = streams;
            lock.unlock();
            for (const auto& stream : batch)
                stream->refill();
            batch.clear(); // a stream removed meanwhile dies here, off the GUI thread's lock
            lock.lock();
            wake.wait_for(lock, kPeriod, [this] { return stopping; });
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::vector<std::shared_ptr<WavStream>> streams;
    bool stopping = false;
    std::thread worker;
};

MixerAudioBackend::MixerAudioBackend() = default;

MixerAudioBackend::~MixerAudioBackend() { close(); }

bool MixerAudioBackend::startOutput(const char* driver)
{
    if (driver) {
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
        forcedDriver = true;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logWarning(std::string("sound: audio driver ") + (driver ? driver : "(default)")
            + " did not start: " + SDL_GetError());
        return false;
    }
    if (Mix_OpenAudioDevice(kSampleRate, AUDIO_S16SYS, kOutputChannels, kBufferFrames, nullptr, 0) != 0) {
        logWarning(std::string("sound: no audio output on ") + (driver ? driver : "the default driver") + ": "
            + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

AudioBackend::OpenResult MixerAudioBackend::open(int voiceCount)
{
    if (opened)
        return OpenResult::device;
    const SDL_version* linked = Mix_Linked_Version();
    const uint32_t found = packedVersion(linked->major, linked->minor, linked->patch);
    if (found < kRequiredMixerVersion) {
        std::printf("Error!  You are using an old version of SDL_mixer %08x.  This program requires %08x\n", found,
            kRequiredMixerVersion);
        return OpenResult::failed;
    }
    OpenResult result = OpenResult::device;
    if (!startOutput(nullptr)) {
        if (!startOutput("dummy")) {
            logError("sound: the audio library could not start");
            SDL_ResetHint(SDL_HINT_AUDIODRIVER);
            forcedDriver = false;
            return OpenResult::failed;
        }
        result = OpenResult::silent;
    } else if (std::strcmp(driverName().c_str(), "dummy") == 0) {
        result = OpenResult::silent;
    }
    opened = true;
    voiceTotal = std::clamp(voiceCount, 1, 0xffff); // the channel must fit the low half of a VoiceId
    Mix_AllocateChannels(voiceTotal);
    generations.assign(size_t(voiceTotal), 0);
    voiceStates = std::make_unique<VoiceState[]>(size_t(voiceTotal));
    channelStreams.assign(size_t(voiceTotal), nullptr);
    channelSamples.assign(size_t(voiceTotal), kNoSample);
    silenceBytes.assign(kSilenceBytes, 0);
    silence = Mix_QuickLoad_RAW(silenceBytes.data(), Uint32(silenceBytes.size()));
    if (!silence)
        logWarning(std::string("sound: long files will not play: ") + Mix_GetError());
    return result;
}

void MixerAudioBackend::close()
{
    if (!opened)
        return;
    Mix_HaltChannel(-1);
    channelStreams.clear();
    channelSamples.clear();
    feeder.reset();
    for (auto& sample : samples) {
        if (sample.chunk)
            Mix_FreeChunk(sample.chunk);
    }
    samples.clear();
    if (silence)
        Mix_FreeChunk(silence);
    silence = nullptr;
    silenceBytes = {};
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (forcedDriver) {
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        forcedDriver = false;
    }
    opened = false;
    voiceTotal = 0;
    generations.clear();
    voiceStates.reset();
}

std::string MixerAudioBackend::driverName() const
{
    if (!opened)
        return {};
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "";
}

// A sample decoded off the GUI thread. Until the backend adopts it, it owns its chunk.
struct MixerAudioBackend::DecodedData : DecodedSampleData
{
    Sample sample;

    ~DecodedData() override
    {
        // Never played, so no channel holds it; the mixer's own free takes the audio lock only.
        if (sample.chunk)
            Mix_FreeChunk(sample.chunk);
    }
};

DecodedSample MixerAudioBackend::decodeSample(const std::string& path, float pitch) const
{
    // Reads only what open() fixed (the output format) and calls what SDL and the mixer make safe
    // on any thread: file reading, WAV decoding and format conversion into fresh buffers.
    DecodedSample out;
    if (!opened)
        return out;
    pitch = std::clamp(finiteOr(pitch, 1.0f), kMinPitch, kMaxPitch);
    auto decoded = std::make_unique<DecodedData>();
    Sample& sample = decoded->sample;
    const auto layout = WavStream::probe(path, out.warning);
    if (layout && layout->dataBytes > kStreamMinBytes) {
        sample.streamPath = path;
        sample.pitch = pitch;
        out.data = std::move(decoded);
        return out;
    }
    out.warning.clear(); // a file too short to stream is decoded whole; the probe's remark is moot
    // The mixer's decoders of other formats load their library on first use without a guard, so
    // those decode one at a time; WAV decoding shares nothing and runs on several threads at once.
    std::unique_lock<std::mutex> otherFormat;
    if (!layout)
        otherFormat = std::unique_lock(otherFormatLock);
    // Only a regular file is handed to the decoder: a FIFO or device would hold the load for ever.
    std::FILE* file = openRegularFileStream(path);
    if (!file) {
        out.warning = "not a readable sound: it is no regular file that can be opened";
        return out;
    }
    Mix_Chunk* loaded = Mix_LoadWAV_RW(SDL_RWFromFP(file, SDL_TRUE), 1);
    if (!loaded) {
        out.warning = std::string("not a readable sound: ") + Mix_GetError();
        return out;
    }
    // The mixer keeps its converter's worst-case buffer, zero-filled: several times the sound's
    // size (8 MB for the demo's 2.2 MB of effects), every page of it a fresh fault. An exact copy
    // costs one memcpy, and the large buffer is freed while it is still warm for the next file.
    sample.pcm.assign(loaded->abuf, loaded->abuf + loaded->alen);
    Mix_FreeChunk(loaded);
    if (std::fabs(pitch - 1.0f) > 1e-4f) {
        // Played `pitch` times faster: treat the decoded data as if it had that much higher a
        // rate and convert it back to the output rate.
        SDL_AudioCVT cvt;
        const int sourceRate = std::max(1, int(std::lround(kSampleRate * double(pitch))));
        if (SDL_BuildAudioCVT(
                &cvt, AUDIO_S16SYS, kOutputChannels, sourceRate, AUDIO_S16SYS, kOutputChannels, kSampleRate)
            < 0) {
            out.warning = std::string("cannot change its pitch: ") + SDL_GetError();
            return out;
        }
        std::vector<uint8_t> converted(sample.pcm.size() * size_t(std::max(1, cvt.len_mult)));
        std::memcpy(converted.data(), sample.pcm.data(), sample.pcm.size());
        cvt.buf = converted.data();
        cvt.len = int(sample.pcm.size());
        if (SDL_ConvertAudio(&cvt) != 0) {
            out.warning = std::string("cannot change its pitch: ") + SDL_GetError();
            return out;
        }
        const size_t frameBytes = sizeof(int16_t) * kOutputChannels;
        sample.pcm.assign(
            converted.begin(), converted.begin() + ptrdiff_t(size_t(cvt.len_cvt) / frameBytes * frameBytes));
    }
    // The chunk only points into `pcm`, whose buffer moves along with the vector.
    sample.chunk = Mix_QuickLoad_RAW(sample.pcm.data(), Uint32(sample.pcm.size()));
    if (!sample.chunk) {
        out.warning = Mix_GetError();
        return out;
    }
    out.data = std::move(decoded);
    return out;
}

void MixerAudioBackend::endDecodeThread() const { SDL_TLSCleanup(); }

AudioBackend::SampleId MixerAudioBackend::addSample(std::unique_ptr<DecodedSampleData> data)
{
    auto* decoded = dynamic_cast<DecodedData*>(data.get());
    if (!opened || !decoded || !decoded->sample.live())
        return kNoSample;
    samples.push_back(std::move(decoded->sample));
    decoded->sample = Sample {};
    return SampleId(samples.size() - 1);
}

void MixerAudioBackend::freeSample(SampleId id)
{
    if (id < 0 || size_t(id) >= samples.size() || !samples[size_t(id)].live())
        return;
    Sample& sample = samples[size_t(id)];
    if (sample.chunk)
        Mix_FreeChunk(sample.chunk); // halts the channels that play it
    for (int channel = 0; channel < voiceTotal; ++channel) {
        if (channelStreams[size_t(channel)] && channelSamples[size_t(channel)] == id)
            haltChannel(channel);
    }
    sample = Sample {};
}

bool MixerAudioBackend::channelBusy(int channel) const
{
    const auto& stream = channelStreams[size_t(channel)];
    return Mix_Playing(channel) && !(stream && stream->drained());
}

void MixerAudioBackend::haltChannel(int channel)
{
    Mix_HaltChannel(channel); // under the audio lock: the channel's effects have run for the last time
    if (auto& stream = channelStreams[size_t(channel)]) {
        feeder->remove(stream.get());
        stream.reset();
    }
}

bool MixerAudioBackend::hasFreeVoice() const
{
    for (int channel = 0; channel < voiceTotal; ++channel) {
        if (!channelBusy(channel))
            return true;
    }
    return false;
}

AudioBackend::VoiceId MixerAudioBackend::startVoice(SampleId id, bool loop, const AudioVoiceMix& mix)
{
    if (id < 0 || size_t(id) >= samples.size() || !samples[size_t(id)].live())
        return kNoVoice;
    int channel = 0;
    while (channel < voiceTotal && channelBusy(channel))
        ++channel;
    if (channel == voiceTotal)
        return kNoVoice;
    if (channelStreams[size_t(channel)])
        haltChannel(channel); // a stream that played to its end still holds the channel
    const Sample& sample = samples[size_t(id)];
    std::shared_ptr<WavStream> stream;
    if (!sample.streamPath.empty()) {
        if (!silence)
            return kNoVoice;
        stream = WavStream::open(sample.streamPath, sample.pitch, loop, kSampleRate);
        if (!stream)
            return kNoVoice;
        // The first buffers are decoded before the channel starts; the feeder does the rest.
        stream->refill(kStreamStartFrames);
    }
    VoiceState& state = voiceStates[size_t(channel)];
    state.setTargets(mix);
    state.restart();
    // Registered before the channel starts, so the very first buffer is already fed and shaped.
    if ((stream && !Mix_RegisterEffect(channel, feedStream, nullptr, stream.get()))
        || !Mix_RegisterEffect(channel, applyVoiceEffect, nullptr, &state)) {
        logWarning(std::string("sound: ") + Mix_GetError());
        Mix_UnregisterAllEffects(channel);
        return kNoVoice;
    }
    Mix_Volume(channel, MIX_MAX_VOLUME);
    // A stream's channel loops its silence until it is halted; the stream decides what is heard.
    if (Mix_PlayChannel(channel, stream ? silence : sample.chunk, loop || stream ? -1 : 0) < 0) {
        Mix_UnregisterAllEffects(channel);
        return kNoVoice;
    }
    channelSamples[size_t(channel)] = id;
    if (stream) {
        if (!feeder)
            feeder = std::make_unique<StreamFeeder>();
        feeder->add(stream);
        channelStreams[size_t(channel)] = std::move(stream);
    }
    uint16_t& generation = generations[size_t(channel)];
    generation = uint16_t(generation + 1);
    if (generation == 0)
        generation = 1;
    return (VoiceId(generation) << 16) | VoiceId(channel + 1);
}

int MixerAudioBackend::channelOf(VoiceId voice) const
{
    const int channel = int(voice & 0xffff) - 1;
    if (channel < 0 || channel >= voiceTotal || generations[size_t(channel)] != (voice >> 16))
        return -1;
    return channel;
}

void MixerAudioBackend::setVoiceMix(VoiceId voice, const AudioVoiceMix& mix)
{
    const int channel = channelOf(voice);
    if (channel >= 0 && Mix_Playing(channel))
        voiceStates[size_t(channel)].setTargets(mix);
}

void MixerAudioBackend::setVoicePaused(VoiceId voice, bool paused)
{
    const int channel = channelOf(voice);
    if (channel < 0 || !Mix_Playing(channel))
        return;
    if (paused)
        Mix_Pause(channel);
    else
        Mix_Resume(channel);
}

void MixerAudioBackend::stopVoice(VoiceId voice)
{
    const int channel = channelOf(voice);
    if (channel >= 0)
        haltChannel(channel);
}

bool MixerAudioBackend::isVoicePlaying(VoiceId voice) const
{
    const int channel = channelOf(voice);
    return channel >= 0 && channelBusy(channel);
}
