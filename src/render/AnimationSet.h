#pragma once
// The named animations drawn from one sprite sheet: per animation its frames, whether it loops, how
// an animated sprite places it, the animation that follows it and the frame events that play
// sounds. A value type (copying copies every map); the sprite registry owns the loaded sets for the
// life of the process. GUI thread only.
//
// ".anm" layout, little-endian: magic ("kapa" on disk for version 1, "2kpa" for version 2), record
// count, then per record: name length (at most 512), the name's bytes, [version 2: follow-on hash,
// loop byte, position mode byte, two unused bytes], frame count, and 20-byte frames (frame id,
// offset x, offset y, duration in 1/60 s ticks, extra word). A version-1 animation loops and takes
// its position mode from its first frame's extra word.

#include "core/ByteIO.h"
#include "render/SoundPlayCallback.h"

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

constexpr uint32_t kAnmMagicV1 = 0x6170616B;
constexpr uint32_t kAnmMagicV2 = 0x61706B32;
constexpr uint32_t kAnmMaxNameLength = 512;
constexpr size_t kAnmFrameBytes = 20;
// A larger file is refused before it is read: a million frames is far beyond any character.
constexpr size_t kAnmMaxFileBytes = 20u << 20;

struct AnimationInfo
{
    uint8_t loop = 1; // 1 loops; anything else plays once
    uint32_t positionMode = 1; // 0 first point, 1 interpolated, 2 second point

    bool operator==(const AnimationInfo&) const = default;
};

// Exactly the file's 20-byte frame record.
struct AnimationFrame
{
    uint32_t frameId = 0; // NameHash of the image's name in the sprite sheet
    int32_t offsetX = 0; // pixels
    int32_t offsetY = 0;
    int32_t duration = 0; // ticks of 1/60 s; at least 1 after loading
    uint32_t extra = 1; // version 1: the first frame's value is the animation's position mode

    bool operator==(const AnimationFrame&) const = default;
};

class AnimationSet
{
public:
    using FrameList = std::vector<AnimationFrame>;
    using EventMap = std::map<int, std::shared_ptr<SoundPlayCallback>>;

    // Everything the set knows of one animation hash. Each part may be present without the others
    // (a reload drops the frames and keeps the rest; an event may be registered before any file
    // names the animation). Records are never removed, so a pointer to one stays valid as long as
    // the set lives: animated sprites keep it while they play instead of looking the hash up in
    // every frame.
    struct Animation
    {
        FrameList frames; // empty unless hasFrames
        AnimationInfo info;
        uint32_t next = 0;
        EventMap events;
        bool hasFrames = false;
        bool hasInfo = false;
        bool hasNext = false;
    };

    // An animation exists when it has a frame list, even an empty one.
    bool hasAnimation(uint32_t hash) const;
    // The frames, or a static empty list.
    const FrameList& getFrames(uint32_t hash) const;
    // The info, or the static default {loop 1, positionMode 1}.
    const AnimationInfo& getInfo(uint32_t hash) const;
    // True and `next` set when a follow-on is recorded; false and `next` untouched otherwise.
    bool getNextAnimation(uint32_t hash, uint32_t& next) const;
    void setNextAnimation(uint32_t hash, uint32_t next);
    // The record of a hash, null when the set has never heard of it.
    const Animation* findAnimation(uint32_t hash) const;

    // Records or replaces the event of animation `hash` at `tick`. Ticks count from the start of
    // the current pass; an event at tick 0 never fires from an animated sprite.
    void setFrameEvent(uint32_t hash, int tick, std::shared_ptr<SoundPlayCallback> callback);
    // When an event is recorded at (hash, tick), asks its callback once for a name and plays a
    // non-null name as a one-shot (volume 1, pan 0). True whenever an event is recorded.
    bool fireFrameEvent(uint32_t hash, int tick) const;
    // fireFrameEvent for every tick in (afterTick, upToTick], in increasing order; the cost is that
    // of the recorded events in the range, not of the ticks passed. True when at least one event
    // was recorded in the range.
    bool fireFrameEvents(uint32_t hash, int afterTick, int upToTick) const;
    // The same on a record, firing only the events `which` names (all events count for the answer),
    // for a sprite of `owner`.
    static bool fireFrameEvents(const Animation& animation, int afterTick, int upToTick,
        FrameEvents which = FrameEvents::All, AnimationOwner* owner = nullptr);

    // A new animation `name` with the info and a copy of the frames of `sourceHash`; follow-on and
    // frame events are not copied. A missing source is created ({1, 1}, no frames) on the way.
    void copyAnimation(uint32_t sourceHash, std::string_view name);
    // Adds or replaces an animation with its name, info and frames, durations raised to at least 1
    // as a file's are (the demo content generator and the tests build sets this way; the game
    // reads them from files).
    void addAnimation(std::string_view name, const AnimationInfo& info, FrameList list);

    const std::map<uint32_t, std::string>& animationNames() const { return names; }
    // How many animations have a frame list.
    size_t animationCount() const;

    // Reads a ".anm" file into the set. A missing file leaves the set as it was and is not
    // reported (the answer is false). Otherwise the frame lists are cleared first (infos,
    // follow-ons, frame events and names of earlier loads stay) and the records are read in order;
    // a record that runs past the end of the data, a name longer than 512 bytes or a count that
    // lies ends the reading with a warning in the log, keeping the complete records before it.
    // False when the file was not read in full.
    bool loadAnm(const std::string& path);
    // The same from bytes already in memory; `name` only labels the log messages.
    bool readAnm(std::span<const uint8_t> bytes, const std::string& name);

    // Every named animation with frames in ".anm" form, in hash order. Version 1 keeps only the
    // frames (its readers make every animation loop, with the first frame's extra word as position
    // mode); version 2 also stores loop, position mode and follow-on. Used by the demo content
    // generator and the tests; the game itself never writes animation sets.
    Bytes encodeAnm(int version) const;
    [[nodiscard]] bool saveAnm(const std::string& path, int version) const;

private:
    std::map<uint32_t, Animation> animations;
    std::map<uint32_t, std::string> names;
};
