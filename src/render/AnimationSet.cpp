/*
 * Keeps one record per animation hash and converts the set to and from .anm bytes. Queries by hash
 * go through findAnimation, which adds nothing, while the setters and the loader index the map and
 * so create a missing record. The has flags tell which parts of a record are present. loadAnm
 * hands a file's bytes to readAnm, and encodeAnm writes what readAnm accepts, but only for hashes
 * that also have an entry in names. Frame events are looked up by tick and end in playEvent, which
 * passes the name to the sound host.
 */
#include "render/AnimationSet.h"

#include "core/FileUtil.h"
#include "core/Log.h"
#include "core/NameHash.h"
#include "render/AnimationSoundHost.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

// Both defaults have static storage because getFrames and getInfo return references that outlive
// the call.
const AnimationSet::FrameList kNoFrames;
const AnimationInfo kDefaultInfo;

// Asks the callback for a name and plays it. The callback is held for the call, so one that
// replaces its own event while it runs is not destroyed under itself.
// NOLINTNEXTLINE(performance-unnecessary-value-param): the copy is what keeps the callback alive.
void playEvent(std::shared_ptr<SoundPlayCallback> callback, AnimationOwner* owner)
{
    if (!callback)
        return;
    if (const char* name = callback->soundName(owner))
        animationSoundHost().playOneShot(name, 1.0f, 0.0f);
}

std::string hex(uint32_t value)
{
    // Two characters for 0x, eight hex digits and the terminating zero make 11.
    char text[11];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

} // namespace

const AnimationSet::Animation* AnimationSet::findAnimation(uint32_t hash) const
{
    // Uses find rather than operator[], so asking about an unknown hash leaves the map unchanged.
    const auto it = animations.find(hash);
    return it != animations.end() ? &it->second : nullptr;
}

bool AnimationSet::hasAnimation(uint32_t hash) const
{
    const Animation* a = findAnimation(hash);
    // A record alone is not enough: setFrameEvent or setNextAnimation may have created it without
    // frames.
    return a && a->hasFrames;
}

const AnimationSet::FrameList& AnimationSet::getFrames(uint32_t hash) const
{
    const Animation* a = findAnimation(hash);
    // hasFrames needs no test here, since a reload empties the list whenever it clears the flag.
    return a ? a->frames : kNoFrames;
}

const AnimationInfo& AnimationSet::getInfo(uint32_t hash) const
{
    const Animation* a = findAnimation(hash);
    // Both branches are const lvalues of the same type, so the result refers to a lasting object
    // and not to a temporary.
    return a && a->hasInfo ? a->info : kDefaultInfo;
}

bool AnimationSet::getNextAnimation(uint32_t hash, uint32_t& next) const
{
    const Animation* a = findAnimation(hash);
    if (!a || !a->hasNext)
        return false;
    next = a->next;
    return true;
}

void AnimationSet::setNextAnimation(uint32_t hash, uint32_t next)
{
    // An unknown hash gets a record here with hasFrames still false, so hasAnimation and
    // animationCount do not change.
    Animation& a = animations[hash];
    a.next = next;
    a.hasNext = true;
}

size_t AnimationSet::animationCount() const
{
    size_t count = 0;
    for (const auto& [hash, a] : animations)
        count += a.hasFrames ? 1 : 0;
    return count;
}

void AnimationSet::setFrameEvent(uint32_t hash, int tick, std::shared_ptr<SoundPlayCallback> callback)
{
    // Works before any file names the animation; a later readAnm fills the same record and leaves
    // its events alone.
    animations[hash].events[tick] = std::move(callback);
}

bool AnimationSet::fireFrameEvent(uint32_t hash, int tick) const
{
    const Animation* a = findAnimation(hash);
    if (!a)
        return false;
    const auto event = a->events.find(tick);
    if (event == a->events.end())
        return false;
    // No sprite is involved on this path, so the callback receives a null owner.
    playEvent(event->second, nullptr);
    return true;
}

bool AnimationSet::fireFrameEvents(uint32_t hash, int afterTick, int upToTick) const
{
    const Animation* a = findAnimation(hash);
    return a && fireFrameEvents(*a, afterTick, upToTick);
}

bool AnimationSet::fireFrameEvents(
    const Animation& animation, int afterTick, int upToTick, FrameEvents which, AnimationOwner* owner)
{
    if (upToTick <= afterTick || animation.events.empty())
        return false;
    bool fired = false;
    // upper_bound skips afterTick itself, so back-to-back ranges fire an event once: with one at
    // tick 5, (0, 5] plays it and (5, 9] does not. Map iterators survive insertion, so a callback
    // may add events during the walk; one added at a later tick within the range fires in this
    // same call.
    for (auto it = animation.events.upper_bound(afterTick); it != animation.events.end() && it->first <= upToTick;
         ++it) {
        // A null callback counts as a sound, not a game change; playEvent then ignores it.
        const bool game = it->second && it->second->changesGame();
        if (which == FrameEvents::All || (which == FrameEvents::SoundsOnly && !game)
            || (which == FrameEvents::GameOnly && game))
            playEvent(it->second, owner);
        // Set outside the filter, so a SoundsOnly call that meets only a game event plays nothing
        // and still answers true.
        fired = true;
    }
    return fired;
}

void AnimationSet::copyAnimation(uint32_t sourceHash, std::string_view name)
{
    // The source is found or created first, so a missing source exists afterwards with the
    // defaults and an empty frame list.
    Animation& source = animations[sourceHash];
    if (!source.hasInfo) {
        source.info = AnimationInfo {};
        source.hasInfo = true;
    }
    source.hasFrames = true;
    // Info and frames are copied out before the target is looked up. If name hashes to sourceHash,
    // source and copy are the same record, which simply gets its own values back.
    const AnimationInfo info = source.info;
    FrameList list = source.frames;
    Animation& copy = animations[NameHash(name).value];
    copy.info = info;
    copy.hasInfo = true;
    copy.frames = std::move(list);
    copy.hasFrames = true;
    // Only the copy gets a name. A source created above stays unnamed, so encodeAnm leaves it out.
    names[NameHash(name).value] = std::string(name);
}

void AnimationSet::addAnimation(std::string_view name, const AnimationInfo& info, FrameList list)
{
    // The same floor as a file's frames: a frame lasts at least one tick.
    for (auto& frame : list)
        frame.duration = std::max(frame.duration, 1);
    const uint32_t h = NameHash(name).value;
    Animation& a = animations[h];
    a.info = info;
    a.hasInfo = true;
    a.frames = std::move(list);
    a.hasFrames = true;
    names[h] = std::string(name);
}

bool AnimationSet::loadAnm(const std::string& path)
{
    // With an error code, exists reports a failed query as false instead of throwing, so that case
    // also returns quietly.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return false;
    const auto bytes = readWholeFile(path, kAnmMaxFileBytes);
    if (!bytes) {
        logWarning(
            path + ": animation set cannot be opened or is larger than " + std::to_string(kAnmMaxFileBytes) + " bytes");
        return false;
    }
    return readAnm(*bytes, path);
}

bool AnimationSet::readAnm(std::span<const uint8_t> bytes, const std::string& name)
{
    ByteReader in(bytes);
    uint32_t magic = 0, count = 0;
    if (!in.read(magic) || !in.read(count)) {
        logWarning(name + ": animation set is shorter than its 8-byte header; nothing is read");
        return false;
    }
    const bool v1 = magic == kAnmMagicV1;
    const bool v2 = magic == kAnmMagicV2;
    if (!v1 && !v2)
        logWarning(name + ": animation set has the unknown magic " + hex(magic)
            + "; its records are read in the version-1 layout with default settings");

    // Runs only once the header has been read, so data shorter than 8 bytes leaves the set
    // untouched. The records are emptied in place, not erased, because sprites may hold pointers
    // to them.
    for (auto& [hash, a] : animations) {
        a.frames.clear();
        a.hasFrames = false;
    }
    // Logs the reason and returns false, so each failure can leave with one return. The record
    // index starts at 0 and therefore equals the number of complete records before it: a failure
    // at index 3 keeps records 0, 1 and 2.
    const auto stop = [&](uint32_t record, const std::string& why) {
        logWarning(name + ": animation record " + std::to_string(record) + " " + why + "; the " + std::to_string(record)
            + " records before it are kept");
        return false;
    };
    for (uint32_t record = 0; record < count; ++record) {
        uint32_t length = 0;
        if (!in.read(length))
            return stop(record, "runs past the end of the data (the header lists " + std::to_string(count) + ")");
        if (length > kAnmMaxNameLength)
            return stop(record, "has a name of " + std::to_string(length) + " bytes, more than 512");
        const auto nameBytes = in.take(length);
        if (in.failed())
            return stop(record, "has a name that runs past the end of the data");
        // The name ends at its first zero byte, for the hash and for the stored name alike.
        std::string animation(reinterpret_cast<const char*>(nameBytes.data()), nameBytes.size());
        animation.resize(animation.find('\0') == std::string::npos ? animation.size() : animation.find('\0'));

        uint32_t next = 0;
        uint8_t loop = 1, mode = 1;
        // The settings take 4 + 1 + 1 + 2 = 8 bytes. Other layouts skip this test and go straight
        // to the frame count.
        if (v2 && !(in.read(next) && in.read(loop) && in.read(mode) && in.skip(2)))
            return stop(record, "ends inside its settings");
        uint32_t frameCount = 0;
        if (!in.read(frameCount))
            return stop(record, "ends before its frame count");
        // The count is compared with the bytes really there before anything is allocated.
        if (frameCount > in.remaining() / kAnmFrameBytes)
            return stop(record,
                "lists " + std::to_string(frameCount) + " frames but only "
                    + std::to_string(in.remaining() / kAnmFrameBytes) + " fit in the bytes left");
        // With 50 bytes left, 50 / 20 = 2, so a count of 3 has already been refused and the list
        // cannot outgrow the data.
        FrameList list(frameCount);
        for (auto& frame : list) {
            // Cannot fail: the frame count was bounded by the bytes left above.
            (void)(in.read(frame.frameId) && in.read(frame.offsetX) && in.read(frame.offsetY) && in.read(frame.duration)
                && in.read(frame.extra));
            if (frame.duration <= 0)
                frame.duration = 1;
        }

        // The map is touched only after the whole record has parsed, so a broken record adds
        // nothing. A name that occurs twice keeps the frames of its last record.
        const uint32_t hash = NameHash(animation).value;
        Animation& a = animations[hash];
        if (v2) {
            // A 0 leaves a follow-on recorded earlier (by the game or an earlier file) in place.
            if (next != 0) {
                a.next = next;
                a.hasNext = true;
            }
            // Only a loop byte of 1 is stored as 1; a byte of 2, for example, becomes 0.
            a.info = {static_cast<uint8_t>(loop == 1 ? 1 : 0), mode};
            a.hasInfo = true;
        } else if (v1 && !list.empty()) {
            // An empty list has no first frame to ask, so the earlier info stays, as it does under
            // an unknown magic.
            a.info = {1, list.front().extra};
            a.hasInfo = true;
        }
        // Moved last, because the version-1 branch above still reads the first frame.
        a.frames = std::move(list);
        a.hasFrames = true;
        names[hash] = std::move(animation);
    }
    return true;
}

Bytes AnimationSet::encodeAnm(int version) const
{
    // The hashes are gathered first because the record count is written ahead of the records.
    std::vector<uint32_t> written;
    for (const auto& [hash, a] : animations)
        if (a.hasFrames && names.contains(hash))
            written.push_back(hash);
    ByteWriter out;
    out.write(version == 2 ? kAnmMagicV2 : kAnmMagicV1);
    out.write(static_cast<uint32_t>(written.size()));
    for (const uint32_t hash : written) {
        out.writeSizedString(names.at(hash));
        if (version == 2) {
            // Stays 0 when no follow-on is recorded, which readAnm takes as none.
            uint32_t next = 0;
            getNextAnimation(hash, next);
            const AnimationInfo& info = getInfo(hash);
            out.write(next);
            out.write(info.loop);
            // The mode is 32 bits wide in memory but one byte here, so only 0 to 255 come back
            // unchanged.
            out.write(static_cast<uint8_t>(info.positionMode));
            // Fills the two bytes that readAnm skips; without them the frame count would be read
            // from the wrong place.
            out.write(uint16_t(0));
        }
        const FrameList& list = animations.at(hash).frames;
        out.write(static_cast<uint32_t>(list.size()));
        for (const auto& frame : list) {
            out.write(frame.frameId);
            out.write(frame.offsetX);
            out.write(frame.offsetY);
            out.write(frame.duration);
            out.write(frame.extra);
        }
    }
    return out.take();
}

bool AnimationSet::saveAnm(const std::string& path, int version) const
{
    // The complete data is built in memory before the write begins.
    return writeFileAtomically(path, encodeAnm(version));
}
