#pragma once
// Our sound event layer: the events of a sound project grouped by path ("kestrune/sfx/scrape" is
// the event "scrape" of the group "kestrune/sfx"), their volume categories, event instances with
// volume, pan, fades and the "occlusion" parameter, and the instance limits, played through an
// AudioBackend. Owned by MixerSoundPlayer; GUI thread only. Its sample loader decodes the files of
// preloaded groups on a thread of its own (see SampleLoader.h for the locking); that thread calls
// nothing but the backend's decodeSample and is stopped before the backend closes.
//
// An instance is got (getEvent), then started; it lives until it is stopped (after its fade-out)
// or its non-looping sample ends. Handles of ended instances stay harmless: every call ignores
// them and isAlive says false.

#include "input/sound/SampleLoader.h"
#include "input/sound/SoundManifest.h"
#include "input/sound/SoundResult.h"
#include "platform/AudioBackend.h"

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

using SoundEventHandle = uint64_t; // 0: none

class SoundEventSystem
{
public:
    static constexpr SoundEventHandle kNoEvent = 0;
    static constexpr std::string_view kOcclusionParameter = "occlusion";
    static constexpr float kOcclusionMax = 100.0f;
    // The cut-off that counts as "no filtering" at the open end of the occlusion sweep.
    static constexpr float kOpenCutoffHz = 22050.0f;

    explicit SoundEventSystem(AudioBackend& backend);
    ~SoundEventSystem();
    SoundEventSystem(const SoundEventSystem&) = delete;
    SoundEventSystem& operator=(const SoundEventSystem&) = delete;

    // Opens the output (a silent one when no device opens). False only when the audio library
    // cannot start.
    [[nodiscard]] bool open(int voices);
    bool isOpen() const { return opened; }
    // Stops everything, frees every sample and closes the output; the project is forgotten. While
    // samples are still loading it waits for the file being decoded, at most, and drops the rest.
    void close();

    // Replaces the project (stopping whatever plays). Sample paths are relative to `folder`.
    void loadProject(SoundManifest manifest, const std::string& folder);
    // Number of events whose path lies in the group.
    int groupEventCount(std::string_view group) const;
    // Queues every sample of the group for the loader thread and returns at once; update() takes
    // in what it has decoded, and the samples stay until freeGroupData. An event got before its
    // samples arrived gets them at once: the ones not begun are decoded on the caller's thread, the
    // one being decoded is waited for. Other events decode their samples when first got and drop
    // them when their last instance ends.
    void loadGroupData(std::string_view group);
    void freeGroupData(std::string_view group);
    // Sample files queued by loadGroupData and not yet taken in.
    int samplesLoading() const;

    // An instance of group/name, not yet started. eventNotFound when there is no such event or
    // none of its samples can be read; eventFailed when its instance limit is reached or no voice
    // is free.
    SoundResult getEvent(std::string_view group, std::string_view name, SoundEventHandle& out);
    // Starts a got instance; false (and the instance is gone) when no voice would take it.
    [[nodiscard]] bool start(SoundEventHandle event);
    // Immediately, or after the event's fade-out.
    void stop(SoundEventHandle event, bool immediately);
    // Got and not yet ended (a fading-out instance is still alive).
    bool isAlive(SoundEventHandle event) const;
    void setVolume(SoundEventHandle event, float volume);
    void setPan(SoundEventHandle event, float pan);
    bool hasParameter(SoundEventHandle event, std::string_view name) const;
    // Value 0 to kOcclusionMax (clamped).
    void setParameter(SoundEventHandle event, std::string_view name, float value);

    // -1 when the project has no such category.
    int findCategory(std::string_view name) const;
    float categoryVolume(int category) const;
    void setCategoryVolume(int category, float volume);
    // Stops every instance of the category at once.
    void stopCategory(int category);
    void setCategoryPaused(int category, bool paused);

    // Advances fades, retires ended instances and takes in the samples the loader has finished.
    void update(uint64_t elapsedMicros);

    // Read-back for the log and tests.
    int aliveCount(std::string_view path) const;

private:
    enum class State
    {
        ready,
        playing,
        stopping,
    };

    struct Event
    {
        SoundEventDef def;
        int category = 0;
        std::vector<AudioBackend::SampleId> samples; // the readable ones, once decoded
        std::vector<SampleLoader::Ticket> loading; // one a file, while the loader has them
        bool decoded = false;
        bool preloaded = false; // its group's data is loaded: keep the samples
        bool unreadable = false; // no sample could be read (warned once)
        int instances = 0;
    };

    struct Instance
    {
        size_t event = 0;
        State state = State::ready;
        AudioBackend::VoiceId voice = AudioBackend::kNoVoice;
        float volume = 1.0f;
        float pan = 0.0f;
        float parameter = 0.0f;
        float fade = 1.0f;
        AudioVoiceMix applied;
    };

    struct Category
    {
        std::string name;
        float volume = 1.0f;
        bool paused = false;
    };

    // Stops every instance and forgets the events and categories.
    void clearProject();
    Instance* find(SoundEventHandle event);
    const Instance* find(SoundEventHandle event) const;
    AudioVoiceMix mixOf(const Instance& instance) const;
    void applyMix(Instance& instance);
    bool decode(Event& event);
    void queueSamples(Event& event);
    // Takes in every event whose queued files have all been decoded.
    void takeLoadedSamples();
    void releaseSamples(Event& event);
    // Drops the instance; its samples go too when nothing else needs them.
    void retire(std::map<SoundEventHandle, Instance>::iterator it);
    template <typename F> void forEachOfGroup(std::string_view group, F&& f);

    AudioBackend& backend;
    SampleLoader loader;
    uint64_t loaderFinishedSeen = 0;
    int eventsLoading = 0;
    bool opened = false;
    std::string folder;
    std::vector<Event> events;
    std::unordered_map<std::string, size_t> eventsByPath;
    std::vector<Category> categories;
    std::map<SoundEventHandle, Instance> instances; // ordered by age
    SoundEventHandle nextHandle = 1;
    std::minstd_rand variation; // picks among an event's samples; never the game's own generator
};
