#pragma once
// One sprite playing the animations of one animation set on the frames of one sprite sheet, both
// found by the same name in the sprite registry and bound when the sprite is made. Its owner (an
// object, a character, an effect, the editor) selects an animation, advances it once per rendered
// frame by that frame's time, places it between two positions and draws it through the renderer's
// sprite render. Kept by value by its owner; it owns nothing but its name and its trail history.
// GUI thread only.
//
// Animation time runs in ticks of 1/60 s, independent of the logic tick: every tick passed in an
// update fires the animation's frame event for that tick; at the end of a pass the follow-on
// animation starts, else a looping animation wraps to its first frame, else the sprite stays on
// its last frame and is finished.

#include "core/Vec2f.h"
#include "render/AnimationSet.h"
#include "render/SpriteFrame.h"
#include "render/SpriteSheet.h"

#include <array>
#include <cstdint>
#include <string>

// The trail keeps this many earlier placements.
constexpr size_t kSpriteTrailLength = 16;
// The colour of the current frame's glow drawn over a trail.
constexpr uint32_t kSpriteTrailGlowColour = 0x602060F0;
// Microseconds per animation tick as restartAt counts them: 16,666, not 16,667, so a sprite
// restarted at tick n lands on tick n - 1.
constexpr int kRestartMicrosPerTick = 16666;

class AnimatedSprite
{
public:
    // One earlier placement: the frame as drawn and its position.
    struct TrailEntry
    {
        SpriteFrame frame;
        float x = 0;
        float y = 0;
    };

    // Binds the registry's set and sheet of that name (its shared empty ones when the name is not
    // loaded, so a sprite made before loading never shows anything). Draws with the texture whose
    // id is the NameHash of the name.
    explicit AnimatedSprite(const char* name);
    // Binds a set and a sheet directly; the name stays empty, so drawing uses texture id 0.
    AnimatedSprite(AnimationSet& set, SpriteSheet& sheet);

    // Selects `hash`, or "default" when the set lacks it (a set without "default" leaves the
    // sprite without frames); takes its loop and position mode, clears looped and finished, and
    // restarts, even when `hash` is already playing.
    void setAnimation(uint32_t hash);
    // Back to the start of the current pass; the flags stay.
    void restart();
    // Advances by one rendered frame's time, firing the frame events of every tick passed (those
    // `which` names). A copy advanced by logic ticks instead serves as its owner's animation clock:
    // what the game decides from an animation (it ended, it looped, how far it played) is read
    // from the clock, so it does not depend on how many frames were drawn.
    void update(int elapsedMicroseconds, FrameEvents which = FrameEvents::All);
    // restart, then update by ticks x 16,666 microseconds (the events of ticks 1 to ticks - 1 fire).
    void restartAt(int ticks);

    bool hasAnimation(uint32_t hash) const { return set->hasAnimation(hash); }
    bool hasFrames() const { return !frameList().empty(); }
    SpriteFrame getFrame() const { return frame; }

    // Places the current frame from two positions (as a rule the owner's previous and current
    // logic-tick positions) and the frame's interpolation factor t, by the animation's position
    // mode: 0 the first point, 1 between them, 2 the second, other values the previous position
    // (the offset is then added again). Remembers the previous placement for the trail. Returns
    // the new position, frame offset included.
    Vec2f place(float x1, float y1, float x2, float y2, float t);
    // Submits the current frame at the placed position (nothing when hidden); clears placed.
    void draw(uint32_t colour);
    // The glow trail: up to `count` earlier placements, newest first, enlarged by 4 pixels and
    // fading linearly, then the current frame enlarged in kSpriteTrailGlowColour. The owner draws
    // the sprite itself as well.
    void drawTrail(unsigned count, uint32_t colour);

    const std::string& sheetName() const { return name; }
    uint32_t animation() const { return currentAnimation; }
    uint8_t loop() const { return loopMode; }
    uint32_t positionMode() const { return placeMode; }
    uint32_t frameIndex() const { return index; }
    uint32_t frameStart() const { return startTick; }
    uint32_t ticks() const { return tickCount; }
    uint32_t elapsedMicros() const { return elapsed; }
    float x() const { return posX; }
    float y() const { return posY; }
    // Whom the sprite plays for: handed to the frame events it fires (null: nobody). The owner sets
    // it and outlives the sprite, which is its member.
    void setEventOwner(AnimationOwner* owner) { eventOwner = owner; }
    AnimationOwner* owner() const { return eventOwner; }
    // Earlier placements, 0 the newest.
    size_t trailSize() const { return trailCount; }
    const TrailEntry& trailEntry(size_t i) const { return trail[(trailHead + i) % kSpriteTrailLength]; }

    bool placed = false; // a placement found frames; cleared by draw
    bool facingRight = true; // false mirrors frames and horizontal offsets
    bool looped = false; // the animation wrapped to its first frame
    bool finished = false; // a one-shot without follow-on passed its last frame
    bool hidden = false; // the last placement found no frames; draw skips

private:
    void pushTrail();
    // The current animation's frames: through the record bound by setAnimation, or looked up
    // while the set has no record of the hash (it may gain one when it is read again).
    const AnimationSet::FrameList& frameList() const;

    std::string name;
    uint32_t texture = 0;
    uint8_t loopMode = 1;
    uint32_t placeMode = 1;
    SpriteFrame frame;
    float posX = 0;
    float posY = 0;
    // A ring of the last placements: no allocation per frame.
    std::array<TrailEntry, kSpriteTrailLength> trail {};
    size_t trailHead = 0;
    size_t trailCount = 0;
    uint32_t currentAnimation = 0;
    // The set's record of currentAnimation; records are never removed, so the pointer stays valid.
    mutable const AnimationSet::Animation* record = nullptr;
    uint32_t index = 0;
    uint32_t startTick = 0; // the sum of the durations of the frames before the current one
    uint32_t tickCount = 0; // since the current pass began
    uint32_t elapsed = 0; // microseconds since the current pass began
    // Pointers, not references, so owners can copy and assign sprites.
    AnimationSet* set;
    SpriteSheet* sheet;
    AnimationOwner* eventOwner = nullptr;
};
