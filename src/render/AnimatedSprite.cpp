#include "render/AnimatedSprite.h"

#include "core/NameHash.h"
#include "render/GameRenderer.h"
#include "render/SpriteRegistry.h"
#include "render/SpriteRender.h"

#include <algorithm>
#include <climits>

namespace {

constexpr uint64_t kMicrosPerSecond = 1000000;
constexpr uint64_t kTicksPerSecond = 60;

uint32_t ticksIn(uint64_t micros) { return static_cast<uint32_t>(micros * kTicksPerSecond / kMicrosPerSecond); }
uint64_t microsIn(uint64_t ticks) { return ticks * kMicrosPerSecond / kTicksPerSecond; }

// Each byte of an ARGB colour times part / whole, truncated. Integer arithmetic keeps the
// factors exact: 255 at 2/3 is 170, where a float factor would give 169.
uint32_t scaleColour(uint32_t colour, unsigned part, unsigned whole)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint64_t byte = (colour >> shift) & 0xFF;
        out |= static_cast<uint32_t>(byte * part / whole) << shift;
    }
    return out;
}

SpriteFrame enlarged(SpriteFrame frame)
{
    frame.width += 4;
    frame.height += 4;
    return frame;
}

} // namespace

AnimatedSprite::AnimatedSprite(const char* sheetName)
    : name(sheetName ? sheetName : "")
    , texture(NameHash(name).value)
    , set(&getSpriteRegistry().getAnimationSet(name.c_str()))
    , sheet(&getSpriteRegistry().getSheet(name.c_str()))
{
}

AnimatedSprite::AnimatedSprite(AnimationSet& set, SpriteSheet& sheet)
    : set(&set)
    , sheet(&sheet)
{
}

void AnimatedSprite::setAnimation(uint32_t hash)
{
    static constexpr uint32_t kDefaultAnimation = NameHash("default").value;
    currentAnimation = set->hasAnimation(hash) ? hash : kDefaultAnimation;
    record = set->findAnimation(currentAnimation);
    const AnimationInfo& info = set->getInfo(currentAnimation);
    loopMode = info.loop;
    placeMode = info.positionMode;
    looped = false;
    finished = false;
    restart();
}

const AnimationSet::FrameList& AnimatedSprite::frameList() const
{
    if (!record)
        record = set->findAnimation(currentAnimation);
    return record ? record->frames : set->getFrames(currentAnimation);
}

void AnimatedSprite::restart()
{
    index = 0;
    startTick = 0;
    tickCount = 0;
    elapsed = 0;
}

void AnimatedSprite::restartAt(int ticks)
{
    restart();
    const int64_t micros = static_cast<int64_t>(ticks) * kRestartMicrosPerTick;
    update(static_cast<int>(std::clamp<int64_t>(micros, 0, INT_MAX)));
}

void AnimatedSprite::update(int elapsedMicroseconds, FrameEvents which)
{
    // Time never runs backwards, and the microsecond count stops at its limit instead of wrapping
    // round, which would fire a finished animation's events a second time.
    uint64_t add = elapsedMicroseconds > 0 ? static_cast<uint64_t>(elapsedMicroseconds) : 0;
    // Each end of a pass hands the rest of the time to the next pass; iterating rather than
    // recursing keeps a long update of a short loop off the stack.
    for (;;) {
        if (frameList().empty())
            return;
        elapsed = static_cast<uint32_t>(std::min<uint64_t>(uint64_t(elapsed) + add, UINT32_MAX));
        const uint32_t old = tickCount;
        tickCount = ticksIn(elapsed);
        if (tickCount > old)
            AnimationSet::fireFrameEvents(*record, int(old), int(tickCount), which, eventOwner);
        // Taken after the events: a callback may have read the set again.
        const AnimationSet::FrameList* frames = &record->frames;
        if (frames->empty())
            return;
        // A set read again with fewer frames: find the frame for the ticks from the start.
        if (index >= frames->size()) {
            index = 0;
            startTick = 0;
        }

        uint64_t lastDuration = 0;
        for (;;) {
            const uint64_t duration = static_cast<uint64_t>(std::max((*frames)[index].duration, 1));
            if (tickCount < startTick + duration)
                return;
            if (index + 1 == frames->size()) {
                lastDuration = duration;
                break;
            }
            startTick += static_cast<uint32_t>(duration);
            ++index;
        }

        // The end of the pass: a follow-on wins over looping.
        uint32_t next = 0;
        const bool hasNext = set->getNextAnimation(currentAnimation, next);
        if (!hasNext && loopMode != 1) {
            finished = true;
            return;
        }
        startTick += static_cast<uint32_t>(lastDuration);
        add = elapsed - std::min<uint64_t>(elapsed, microsIn(startTick));
        if (hasNext) {
            setAnimation(next);
        } else {
            looped = true;
            restart();
        }
    }
}

void AnimatedSprite::pushTrail()
{
    trailHead = (trailHead + kSpriteTrailLength - 1) % kSpriteTrailLength;
    trail[trailHead] = {frame, posX, posY};
    trailCount = std::min(trailCount + 1, kSpriteTrailLength);
}

Vec2f AnimatedSprite::place(float x1, float y1, float x2, float y2, float t)
{
    pushTrail();
    const AnimationSet::FrameList& frames = frameList();
    if (frames.empty()) {
        hidden = true;
        return {posX, posY};
    }
    hidden = false;
    switch (placeMode) {
    case 0:
        posX = x1;
        posY = y1;
        break;
    case 1:
        posX = x1 + t * (x2 - x1);
        posY = y1 + t * (y2 - y1);
        break;
    case 2:
        posX = x2;
        posY = y2;
        break;
    default:
        break;
    }
    // The index can only be past the end when the set was read again with fewer frames; the last
    // frame stands in until the next update finds the right one.
    const AnimationFrame& shown = frames[std::min<size_t>(index, frames.size() - 1)];
    const SpriteFrame& source = sheet->getFrame(shown.frameId);
    // Facing left mirrors the frame about the position.
    posX += facingRight ? static_cast<float>(shown.offsetX) : -static_cast<float>(shown.offsetX) - source.width;
    posY += static_cast<float>(shown.offsetY);
    frame = source;
    if (!facingRight)
        frame.flipX();
    placed = true;
    return {posX, posY};
}

void AnimatedSprite::draw(uint32_t colour)
{
    if (!hidden)
        if (SpriteRender* render = currentSpriteRender())
            render->addComplex(posX, posY, 0.0f, texture, &frame, colour);
    placed = false;
}

void AnimatedSprite::drawTrail(unsigned count, uint32_t colour)
{
    SpriteRender* render = currentSpriteRender();
    if (!render)
        return;
    const unsigned n = static_cast<unsigned>(std::min<size_t>(count, trailCount));
    for (unsigned i = 0; i < n; ++i) {
        const TrailEntry& entry = trailEntry(i);
        const SpriteFrame glow = enlarged(entry.frame);
        render->addComplex(entry.x - 2, entry.y - 2, 0.0f, texture, &glow, scaleColour(colour, n - i, n));
    }
    const SpriteFrame glow = enlarged(frame);
    render->addComplex(posX - 2, posY - 2, 0.0f, texture, &glow, kSpriteTrailGlowColour);
}
