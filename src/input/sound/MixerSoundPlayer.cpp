/*
 * Plays named effects and music through the event layer and merges the requests made between two
 * frames. init opens the output and reads the project; startLoop and sustainSound then start an
 * event or fold their volume and pan into a running average, which update applies. update also
 * moves the music fade and ends sustained effects that were not renewed. Settings act on the
 * category volumes and the fade on the music event, so neither overwrites the other.
 */
#include "input/sound/MixerSoundPlayer.h"

#include "core/Log.h"
#include "platform/AudioBackend.h"

#include <algorithm>

// events is built from the object behind backend, so backend must stay declared before it: members
// are initialised in declaration order and destroyed in reverse.
MixerSoundPlayer::MixerSoundPlayer(std::unique_ptr<AudioBackend> backendToUse, std::string project)
    : backend(std::move(backendToUse))
    , events(*backend)
    , projectPath(std::move(project))
{
}

MixerSoundPlayer::~MixerSoundPlayer() { shutdown(); }

bool MixerSoundPlayer::init()
{
    if (events.isOpen())
        return true;
    if (!events.open(kVoices))
        return false;
    const size_t slash = projectPath.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : projectPath.substr(0, slash);
    events.loadProject(loadSoundManifest(projectPath), folder);
    for (const char* group : {kEffectsGroup, kMusicGroup}) {
        if (events.groupEventCount(group) == 0)
            logWarning(projectPath + ": the group \"" + group + "\" has no events");
    }
    musicCategory = events.findCategory(kMusicCategory);
    effectsCategory = events.findCategory(kEffectsCategory);
    for (const char* category : {kMusicCategory, kEffectsCategory}) {
        if (events.findCategory(category) < 0)
            logWarning(projectPath + ": no category \"" + category + "\"; its volume settings have no effect");
    }
    // Kept as the project's own levels. The settings multiply these and not the current volume, so
    // with a base of 0.8 a scale of 0.5 gives 0.4 however often it is set.
    baseMusicVolume = musicCategory >= 0 ? events.categoryVolume(musicCategory) : 1.0f;
    baseEffectsVolume = effectsCategory >= 0 ? events.categoryVolume(effectsCategory) : 1.0f;
    events.loadGroupData(kEffectsGroup);
    return true;
}

void MixerSoundPlayer::shutdown()
{
    if (!events.isOpen())
        return;
    events.freeGroupData(kEffectsGroup);
    events.close();
    // Every handle died with the output.
    music = SoundEventSystem::kNoEvent;
    musicHasOcclusion = false;
    loops.clear();
    sustains.clear();
    musicCategory = effectsCategory = -1;
}

// out stays kNoEvent unless the event really started. Pan and volume go in before start, so the
// event begins at the requested levels.
SoundResult MixerSoundPlayer::startEffect(const char* name, float volume, float pan, SoundEventHandle& out)
{
    out = SoundEventSystem::kNoEvent;
    if (!name)
        return SoundResult::eventNotFound;
    SoundEventHandle event;
    const SoundResult result = events.getEvent(kEffectsGroup, name, event);
    if (result != SoundResult::ok)
        return result;
    events.setPan(event, pan);
    events.setVolume(event, volume);
    if (!events.start(event))
        return SoundResult::eventFailed;
    out = event;
    return SoundResult::ok;
}

SoundResult MixerSoundPlayer::playSound(const char* name, float volume, float pan)
{
    SoundEventHandle event;
    return startEffect(name, volume, pan, event);
}

bool MixerSoundPlayer::isPlaying(const HeldSound& sound) const
{
    return sound.event != SoundEventSystem::kNoEvent && events.isAlive(sound.event);
}

// Running mean weighted by samples: from an applied 0.4 with samples 1, a request of 0.8 gives
// 0.6, and a further 0.9 gives (0.6 * 2 + 0.9) / 3 = 0.7.
void MixerSoundPlayer::addSample(HeldSound& sound, float volume, float pan)
{
    const float n = float(sound.samples);
    sound.volume = (sound.volume * n + volume) / (n + 1.0f);
    sound.pan = (sound.pan * n + pan) / (n + 1.0f);
    sound.samples += 1;
}

void MixerSoundPlayer::applyHeld(HeldSound& sound)
{
    events.setPan(sound.event, sound.pan);
    events.setVolume(sound.event, sound.volume);
    // Back to 1, not 0, so the applied value counts as one sample in the next average: after 0.6,
    // a single request of 1.0 gives 0.8.
    sound.samples = 1;
}

void MixerSoundPlayer::startLoop(const char* name, float volume, float pan)
{
    if (!name)
        return;
    HeldSound& loop = loops[NameHash(name)];
    if (isPlaying(loop)) {
        loop.count += 1;
        addSample(loop, volume, pan);
        return;
    }
    SoundEventHandle event;
    // A loop that ran out by itself keeps its holder count, so restarting it with two holders left
    // gives 3. If the start fails, a new entry has no event and releaseLoop ignores it.
    if (startEffect(name, volume, pan, event) == SoundResult::ok)
        loop = {event, loop.count + 1, 0.0f, volume, pan, 1};
}

void MixerSoundPlayer::adjustLoop(const char* name, float volume, float pan)
{
    if (!name)
        return;
    const auto it = loops.find(NameHash(name));
    if (it != loops.end() && isPlaying(it->second))
        addSample(it->second, volume, pan);
}

void MixerSoundPlayer::releaseLoop(const char* name)
{
    if (!name)
        return;
    const auto it = loops.find(NameHash(name));
    // A loop whose sample ran out by itself still counts its holders, so the last release clears it.
    if (it == loops.end() || it->second.event == SoundEventSystem::kNoEvent)
        return;
    HeldSound& loop = it->second;
    loop.count -= 1;
    if (loop.count <= 0) {
        events.stop(loop.event, false);
        loop.event = SoundEventSystem::kNoEvent;
        loop.count = 0;
    }
}

// Stopping the category also ends one-shot and sustained effects that belong to it; the pass over
// the loops still stops them when the category is missing. Clearing drops the holder counts, so a
// former holder's release does nothing unless the loop was started again.
void MixerSoundPlayer::stopAllLoops()
{
    if (effectsCategory >= 0)
        events.stopCategory(effectsCategory);
    for (auto& [hash, loop] : loops)
        events.stop(loop.event, false);
    loops.clear();
}

void MixerSoundPlayer::sustainSound(const char* name, float frames, float volume, float pan)
{
    if (!name)
        return;
    HeldSound& sound = sustains[NameHash(name)];
    if (isPlaying(sound)) {
        // Replaced, not added: renewing with 10 every frame keeps the effect alive, and it ends
        // about 10 frames after the last call.
        sound.framesLeft = frames;
        addSample(sound, volume, pan);
        return;
    }
    SoundEventHandle event;
    if (startEffect(name, volume, pan, event) == SoundResult::ok)
        sound = {event, 0, frames, volume, pan, 1};
}

void MixerSoundPlayer::stopMusic()
{
    events.stop(music, false);
    music = SoundEventSystem::kNoEvent;
    musicHasOcclusion = false;
    // Without this, playMusic would take the same name as already current and return at once.
    musicName.clear();
}

void MixerSoundPlayer::playMusic(const char* name)
{
    if (!name || musicName == name)
        return;
    // The old track stops before the lookup, so an unknown name leaves silence and not the
    // previous music.
    events.stop(music, false);
    music = SoundEventSystem::kNoEvent;
    musicHasOcclusion = false;
    SoundEventHandle event;
    const SoundResult result = events.getEvent(kMusicGroup, name, event);
    if (result != SoundResult::ok) {
        // The old name stays current, so asking for it again changes nothing until another plays.
        if (result == SoundResult::eventFailed)
            logWarning(std::string("sound: music \"") + name + "\" cannot start now");
        return;
    }
    musicHasOcclusion = events.hasParameter(event, SoundEventSystem::kOcclusionParameter);
    musicName = name;
    // The new track starts at the fade's current level, the level every other track gets.
    events.setVolume(event, musicFade / kFullFade);
    if (!events.start(event)) {
        logWarning(std::string("sound: music \"") + name + "\" found no free voice");
        musicHasOcclusion = false;
        return;
    }
    music = event;
}

// Judged by the fade target, so it turns false as soon as a fade to 0 is asked for, even while the
// level is still falling.
bool MixerSoundPlayer::isMusicAudible() const { return music != SoundEventSystem::kNoEvent && musicTarget != 0.0f; }

void MixerSoundPlayer::setMusicParameter(float value)
{
    if (music != SoundEventSystem::kNoEvent && musicHasOcclusion)
        events.setParameter(music, SoundEventSystem::kOcclusionParameter, value);
}

// A NaN would pass through clamp unchanged and update could never reach it, so a target that is
// not finite becomes full; 250 becomes 100.
void MixerSoundPlayer::setMusicFadeTarget(float target)
{
    // Level files carry the target as a byte; anything past full would only distort.
    musicTarget = std::isfinite(target) ? std::clamp(target, 0.0f, kFullFade) : kFullFade;
}

void MixerSoundPlayer::setSoundVolume(float scale)
{
    events.setCategoryVolume(effectsCategory, baseEffectsVolume * scale);
    effectsScale = scale;
}

void MixerSoundPlayer::setMusicVolume(float scale)
{
    events.setCategoryVolume(musicCategory, baseMusicVolume * scale);
    musicScale = scale;
}

void MixerSoundPlayer::setSoundEnabled(bool on)
{
    events.setCategoryVolume(effectsCategory, on ? baseEffectsVolume * effectsScale : 0.0f);
    effectsEnabled = on;
}

void MixerSoundPlayer::setMusicEnabled(bool on)
{
    events.setCategoryVolume(musicCategory, on ? musicScale * baseMusicVolume : 0.0f);
    musicEnabled = on;
}

void MixerSoundPlayer::pauseAll()
{
    events.setCategoryPaused(musicCategory, true);
    events.setCategoryPaused(effectsCategory, true);
}

void MixerSoundPlayer::resumeAll()
{
    events.setCategoryPaused(musicCategory, false);
    events.setCategoryPaused(effectsCategory, false);
}

void MixerSoundPlayer::update(uint64_t elapsedMicros)
{
    events.update(elapsedMicros);

    // 33333 microseconds count as 2 frames and 3.33 fade units, so a fade from 0 to 100 takes
    // about a second at whatever update rate.
    const float frames = float(elapsedMicros) / kMicrosPerFrame;
    const float step = frames * kFadePerFrame;
    if (musicTarget != musicFade) {
        // min and max make the last step land exactly on the target (99 plus 1.67 becomes 100),
        // which ends the fade.
        if (musicTarget > musicFade)
            musicFade = std::min(musicFade + step, musicTarget);
        else
            musicFade = std::max(musicFade - step, musicTarget);
        events.setVolume(music, musicFade / kFullFade);
    }

    for (auto& [hash, loop] : loops) {
        if (isPlaying(loop))
            applyHeld(loop);
    }

    for (auto& [hash, sound] : sustains) {
        if (!isPlaying(sound)) {
            sound.event = SoundEventSystem::kNoEvent;
            continue;
        }
        sound.framesLeft -= frames;
        if (sound.framesLeft <= 0.0f) {
            events.stop(sound.event, false);
            sound.event = SoundEventSystem::kNoEvent;
        } else {
            applyHeld(sound);
        }
    }
}

// The pointer refers into the map and dies when stopAllLoops or shutdown clears it; an entry can
// exist with nothing playing.
const MixerSoundPlayer::HeldSound* MixerSoundPlayer::heldLoop(const char* name) const
{
    const auto it = loops.find(NameHash(name));
    return it == loops.end() ? nullptr : &it->second;
}

const MixerSoundPlayer::HeldSound* MixerSoundPlayer::sustained(const char* name) const
{
    const auto it = sustains.find(NameHash(name));
    return it == sustains.end() ? nullptr : &it->second;
}
