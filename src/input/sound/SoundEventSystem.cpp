/*
 * Turns named sound events into backend voices. getEvent checks the limits, makes sure the event
 * has samples and hands out a handle; start picks a sample and claims a voice; update then moves
 * fades on and retires what has ended. Volume, pan, category and occlusion changes go through
 * mixOf and applyMix, which tell the backend only about real differences. Instances refer to
 * events by index, so the event list changes only when a project is loaded or cleared, and samples
 * are kept while an instance or a preload needs them.
 */
#include "input/sound/SoundEventSystem.h"

#include "core/Log.h"

#include <algorithm>
#include <cmath>

SoundEventSystem::SoundEventSystem(AudioBackend& backend)
    : backend(backend)
    , loader([&backend](const std::string& path, float pitch) { return backend.decodeSample(path, pitch); },
          [&backend] { backend.endDecodeThread(); })
{
}

SoundEventSystem::~SoundEventSystem() { close(); }

bool SoundEventSystem::open(int voices)
{
    if (opened)
        return true;
    switch (backend.open(voices)) {
    case AudioBackend::OpenResult::failed:
        return false;
    case AudioBackend::OpenResult::silent:
        logMessage("sound: no audio device; running silently (driver " + backend.driverName() + ")");
        break;
    case AudioBackend::OpenResult::device:
        logMessage("sound: audio output through " + backend.driverName());
        break;
    }
    opened = true;
    return true;
}

void SoundEventSystem::close()
{
    if (!opened)
        return;
    // The loader decodes through the backend, so it ends first.
    loader.stop();
    // Runs while the backend is still open, because it stops voices and frees samples there.
    clearProject();
    backend.close();
    opened = false;
}

void SoundEventSystem::clearProject()
{
    // Voices stop before their samples are freed. nextHandle is not reset, so a handle kept from
    // the old project cannot match an instance of the next one.
    for (auto& [handle, instance] : instances)
        backend.stopVoice(instance.voice);
    instances.clear();
    for (auto& event : events)
        releaseSamples(event);
    events.clear();
    eventsByPath.clear();
    categories.clear();
}

void SoundEventSystem::loadProject(SoundManifest manifest, const std::string& projectFolder)
{
    clearProject();
    folder = projectFolder;
    // Categories go in first because findCategory searches them for the events below.
    for (const auto& category : manifest.categories)
        categories.push_back({category.name, category.volume, false});
    for (auto& def : manifest.events) {
        const int category = findCategory(def.category);
        if (category < 0 || eventsByPath.count(def.path))
            continue; // checkSoundManifest has warned
        // The index is the place push_back is about to fill, and the path is copied before def is
        // moved away.
        eventsByPath.emplace(def.path, events.size());
        Event event;
        event.def = std::move(def);
        event.category = category;
        events.push_back(std::move(event));
    }
}

template <typename F> void SoundEventSystem::forEachOfGroup(std::string_view group, F&& f)
{
    // Matches direct children only: for "kestrune/sfx" it accepts "kestrune/sfx/scrape" but not
    // "kestrune/sfx2/scrape" or "kestrune/sfx/rock/scrape". The size test comes first so that
    // path[group.size()] lies inside the path.
    for (auto& event : events) {
        const std::string_view path = event.def.path;
        if (path.size() > group.size() && path.substr(0, group.size()) == group && path[group.size()] == '/'
            && path.find('/', group.size() + 1) == std::string_view::npos)
            f(event);
    }
}

int SoundEventSystem::groupEventCount(std::string_view group) const
{
    int count = 0;
    const_cast<SoundEventSystem*>(this)->forEachOfGroup(group, [&](Event&) { ++count; });
    return count;
}

void SoundEventSystem::loadGroupData(std::string_view group)
{
    forEachOfGroup(group, [&](Event& event) {
        event.preloaded = true;
        queueSamples(event);
    });
}

void SoundEventSystem::queueSamples(Event& event)
{
    // Skips events that already have samples, have failed or are queued; a second batch of tickets
    // would no longer match the files one to one.
    if (!opened || event.decoded || event.unreadable || !event.loading.empty())
        return;
    for (const auto& file : event.def.files)
        event.loading.push_back(loader.submit(folder + "/" + file, event.def.pitch));
    // Counts events, not files: an event with three files adds one here, and decode or
    // releaseSamples takes one off.
    eventsLoading += event.loading.empty() ? 0 : 1;
}

int SoundEventSystem::samplesLoading() const
{
    int count = 0;
    for (const auto& event : events)
        count += int(event.loading.size());
    return count;
}

void SoundEventSystem::takeLoadedSamples()
{
    const uint64_t finished = loader.finishedCount();
    // Called on every update, so it walks the events only when some are waiting and the loader has
    // finished another file since the last walk.
    if (eventsLoading == 0 || finished == loaderFinishedSeen)
        return;
    loaderFinishedSeen = finished;
    for (auto& event : events) {
        // An event with two of three files done is left for a later update; taking it now could
        // block on the third.
        if (!event.loading.empty()
            && std::all_of(event.loading.begin(), event.loading.end(),
                [&](SampleLoader::Ticket ticket) { return loader.isDone(ticket); }))
            decode(event);
    }
}

void SoundEventSystem::freeGroupData(std::string_view group)
{
    forEachOfGroup(group, [&](Event& event) {
        event.preloaded = false;
        if (event.instances == 0)
            releaseSamples(event);
    });
}

// Gets an event's samples into the backend, from the loader's tickets if it was queued and
// otherwise by decoding here on the calling thread. Files that yield no sample are skipped, so an
// event with one good file out of three still plays. Tickets were submitted in file order, so
// loading[i] belongs to files[i].
bool SoundEventSystem::decode(Event& event)
{
    if (event.decoded)
        return !event.samples.empty();
    if (event.unreadable || !opened)
        return false;
    for (size_t i = 0; i < event.def.files.size(); ++i) {
        const std::string path = folder + "/" + event.def.files[i];
        DecodedSample decoded
            = event.loading.empty() ? backend.decodeSample(path, event.def.pitch) : loader.take(event.loading[i]);
        if (!decoded.warning.empty())
            logWarning(path + ": " + decoded.warning);
        const AudioBackend::SampleId sample = backend.addSample(std::move(decoded.data));
        if (sample != AudioBackend::kNoSample)
            event.samples.push_back(sample);
    }
    if (!event.loading.empty()) {
        event.loading.clear();
        --eventsLoading;
    }
    event.decoded = true;
    if (event.samples.empty()) {
        // Warned once; the event stays unplayable for the rest of the run.
        logWarning("sound: event \"" + event.def.path + "\" has no readable sample; it stays silent");
        // Makes later calls return early and queueSamples pass the event over, so its files are
        // not tried again.
        event.unreadable = true;
        event.decoded = false;
        return false;
    }
    return true;
}

void SoundEventSystem::releaseSamples(Event& event)
{
    if (!event.loading.empty()) {
        for (const auto ticket : event.loading)
            loader.cancel(ticket);
        event.loading.clear();
        --eventsLoading;
    }
    for (const auto sample : event.samples)
        backend.freeSample(sample);
    event.samples.clear();
    event.decoded = false;
}

SoundResult SoundEventSystem::getEvent(std::string_view group, std::string_view name, SoundEventHandle& out)
{
    out = kNoEvent;
    std::string path;
    path.reserve(group.size() + 1 + name.size());
    path.append(group).append("/").append(name);
    const auto found = eventsByPath.find(path);
    if (found == eventsByPath.end())
        return SoundResult::eventNotFound;
    Event& event = events[found->second];
    // Zero means no limit. Instances that were got but not started count too, and the test
    // precedes decoding so that a refused call costs no file work.
    if (event.def.maxInstances > 0 && event.instances >= event.def.maxInstances)
        return SoundResult::eventFailed;
    if (!decode(event)) {
        return SoundResult::eventNotFound;
    }
    if (!backend.hasFreeVoice()) {
        // Lets go of samples decoded just for this call, unless another instance or a preload
        // still needs them.
        if (event.instances == 0 && !event.preloaded)
            releaseSamples(event);
        return SoundResult::eventFailed;
    }
    Instance instance;
    instance.event = found->second;
    ++event.instances;
    out = nextHandle++;
    instances.emplace(out, instance);
    return SoundResult::ok;
}

SoundEventSystem::Instance* SoundEventSystem::find(SoundEventHandle event)
{
    const auto it = instances.find(event);
    return it == instances.end() ? nullptr : &it->second;
}

const SoundEventSystem::Instance* SoundEventSystem::find(SoundEventHandle event) const
{
    const auto it = instances.find(event);
    return it == instances.end() ? nullptr : &it->second;
}

AudioVoiceMix SoundEventSystem::mixOf(const Instance& instance) const
{
    const Event& event = events[instance.event];
    AudioVoiceMix mix;
    float occlusionGain = 1.0f;
    if (event.def.occlusion) {
        const float t = std::clamp(instance.parameter, 0.0f, kOcclusionMax) / kOcclusionMax;
        occlusionGain = 1.0f + t * (event.def.occlusion->duck - 1.0f);
        const float cutoff = event.def.occlusion->lowPassHz;
        // Interpolates logarithmically, so equal parameter steps change the cut-off by equal
        // ratios: from 22050 Hz towards 882 Hz, t = 0.5 gives 4410 Hz, a fifth of the start and
        // five times the end.
        if (t > 0.0f && cutoff > 0.0f)
            mix.lowPassHz = std::exp(std::log(kOpenCutoffHz) + t * (std::log(cutoff) - std::log(kOpenCutoffHz)));
    }
    mix.gain = event.def.volume * instance.volume * categories[size_t(event.category)].volume * instance.fade
        * occlusionGain;
    mix.pan = std::clamp(instance.pan, -1.0f, 1.0f);
    return mix;
}

void SoundEventSystem::applyMix(Instance& instance)
{
    // A ready instance has no voice yet; start computes its mix from the values stored so far.
    if (instance.state == State::ready)
        return;
    const AudioVoiceMix mix = mixOf(instance);
    if (mix == instance.applied)
        return;
    instance.applied = mix;
    backend.setVoiceMix(instance.voice, mix);
}

bool SoundEventSystem::start(SoundEventHandle handle)
{
    const auto it = instances.find(handle);
    if (it == instances.end() || it->second.state != State::ready)
        return false;
    Instance& instance = it->second;
    const Event& event = events[instance.event];
    // The list is not empty here: getEvent succeeds only with samples, and they are kept while an
    // instance exists. A single sample is taken without drawing a random number.
    const AudioBackend::SampleId sample = event.samples.size() == 1
        ? event.samples.front()
        : event.samples[std::uniform_int_distribution<size_t>(0, event.samples.size() - 1)(variation)];
    // Set before mixOf so that a voice with a fade-in starts at zero gain, not with a burst at
    // full volume.
    instance.fade = event.def.fadeInSeconds > 0.0f ? 0.0f : 1.0f;
    instance.applied = mixOf(instance);
    instance.voice = backend.startVoice(sample, event.def.loop, instance.applied);
    if (instance.voice == AudioBackend::kNoVoice) {
        retire(it);
        return false;
    }
    instance.state = State::playing;
    // A category paused earlier must also hold voices started since, which setCategoryPaused could
    // not reach.
    if (categories[size_t(event.category)].paused)
        backend.setVoicePaused(instance.voice, true);
    return true;
}

void SoundEventSystem::retire(std::map<SoundEventHandle, Instance>::iterator it)
{
    backend.stopVoice(it->second.voice);
    // Fetched before the erase, which invalidates the iterator.
    Event& event = events[it->second.event];
    --event.instances;
    instances.erase(it);
    if (event.instances == 0 && !event.preloaded)
        releaseSamples(event);
}

void SoundEventSystem::stop(SoundEventHandle handle, bool immediately)
{
    const auto it = instances.find(handle);
    if (it == instances.end())
        return;
    Instance& instance = it->second;
    // A ready instance has nothing to fade. A zero fade-out also ends here, which keeps update
    // from dividing by zero.
    if (instance.state == State::ready || immediately || events[instance.event].def.fadeOutSeconds <= 0.0f)
        retire(it);
    else
        instance.state = State::stopping;
}

bool SoundEventSystem::isAlive(SoundEventHandle handle) const { return find(handle) != nullptr; }

void SoundEventSystem::setVolume(SoundEventHandle handle, float volume)
{
    if (Instance* instance = find(handle)) {
        instance->volume = std::isfinite(volume) ? std::max(0.0f, volume) : 0.0f;
        applyMix(*instance);
    }
}

void SoundEventSystem::setPan(SoundEventHandle handle, float pan)
{
    if (Instance* instance = find(handle)) {
        instance->pan = std::isfinite(pan) ? pan : 0.0f;
        applyMix(*instance);
    }
}

bool SoundEventSystem::hasParameter(SoundEventHandle handle, std::string_view name) const
{
    const Instance* instance = find(handle);
    return instance && name == kOcclusionParameter && events[instance->event].def.occlusion.has_value();
}

void SoundEventSystem::setParameter(SoundEventHandle handle, std::string_view name, float value)
{
    if (!hasParameter(handle, name))
        return;
    Instance& instance = *find(handle);
    instance.parameter = std::isfinite(value) ? std::clamp(value, 0.0f, kOcclusionMax) : 0.0f;
    applyMix(instance);
}

int SoundEventSystem::findCategory(std::string_view name) const
{
    for (size_t i = 0; i < categories.size(); ++i) {
        if (categories[i].name == name)
            return int(i);
    }
    return -1;
}

float SoundEventSystem::categoryVolume(int category) const
{
    if (category < 0 || size_t(category) >= categories.size())
        return 0.0f;
    return categories[size_t(category)].volume;
}

void SoundEventSystem::setCategoryVolume(int category, float volume)
{
    if (category < 0 || size_t(category) >= categories.size())
        return;
    categories[size_t(category)].volume = std::isfinite(volume) ? std::max(0.0f, volume) : 0.0f;
    for (auto& [handle, instance] : instances) {
        if (events[instance.event].category == category)
            applyMix(instance);
    }
}

void SoundEventSystem::stopCategory(int category)
{
    for (auto it = instances.begin(); it != instances.end();) {
        // The next iterator is fetched first because retire erases the current entry; iterators to
        // other map entries stay valid.
        auto next = std::next(it);
        if (events[it->second.event].category == category)
            retire(it);
        it = next;
    }
}

void SoundEventSystem::setCategoryPaused(int category, bool paused)
{
    if (category < 0 || size_t(category) >= categories.size())
        return;
    categories[size_t(category)].paused = paused;
    for (auto& [handle, instance] : instances) {
        if (events[instance.event].category == category && instance.state != State::ready)
            backend.setVoicePaused(instance.voice, paused);
    }
}

void SoundEventSystem::update(uint64_t elapsedMicros)
{
    takeLoadedSamples();
    const float seconds = float(double(elapsedMicros) / 1e6);
    for (auto it = instances.begin(); it != instances.end();) {
        auto next = std::next(it);
        Instance& instance = it->second;
        const SoundEventDef& def = events[instance.event].def;
        // Checked before isVoicePlaying, since an instance without a voice could be taken for a
        // finished one.
        if (instance.state == State::ready) {
            it = next;
            continue;
        }
        if (!backend.isVoicePlaying(instance.voice)) {
            retire(it);
            it = next;
            continue;
        }
        // A paused category holds its fades as well as its voices.
        if (!categories[size_t(events[instance.event].category)].paused) {
            if (instance.state == State::stopping) {
                // Continues from the current level: stopped at fade 0.5 with a two-second
                // fade-out, it reaches zero after one second.
                instance.fade -= seconds / def.fadeOutSeconds;
                if (instance.fade <= 0.0f) {
                    retire(it);
                    it = next;
                    continue;
                }
            } else if (instance.fade < 1.0f) {
                // With a two-second fade-in, an update of 500000 microseconds adds 0.25.
                instance.fade = std::min(1.0f, instance.fade + seconds / std::max(def.fadeInSeconds, 1e-6f));
            }
        }
        applyMix(instance);
        it = next;
    }
}

int SoundEventSystem::aliveCount(std::string_view path) const
{
    const auto found = eventsByPath.find(std::string(path));
    // Includes instances got but not started and those fading out.
    return found == eventsByPath.end() ? 0 : events[found->second].instances;
}
