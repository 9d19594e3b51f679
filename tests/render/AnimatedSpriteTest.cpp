/*
 * Drives sprites through set amounts of time and set positions, then checks their frame, flags,
 * place on screen, fired events and submitted draws. A fixture fills an animation set and a sheet,
 * and each sprite looks its animation up in the set by name hash, so a test may change the set
 * under a running sprite. Time enters through update, which fires frame events that end in the
 * recording sound player. Positions enter through place, whose result draw and drawTrail then
 * submit to the recording renderer. The recorders are never handed to a sprite, so the fixture
 * only has to keep them alive.
 */
#include "render/AnimatedSprite.h"

#include "core/NameHash.h"
#include "render/SpriteRegistry.h"
#include "support/NameHashOf.h"
#include "support/RecordingRenderer.h"
#include "support/RecordingSoundPlayer.h"

#include <gtest/gtest.h>

#include <climits>
#include <deque>
#include <string>
#include <vector>

namespace {

// Labels "<animation>:<tick>" for ticks first..last.
std::vector<std::string> ticks(const char* animation, int first, int last)
{
    // A range with first above last gives an empty list.
    std::vector<std::string> out;
    for (int k = first; k <= last; ++k)
        out.push_back(std::string(animation) + ":" + std::to_string(k));
    return out;
}

// Joins two lists in firing order, so an expectation can be written pass by pass, such as ticks 1
// to 6 of "a" followed by tick 1 of "b". The left list is taken by value because the right one is
// appended to it.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A set and sheet of its own, with frame events at every tick that play "<animation>:<tick>", so
// the sound player's record is the list of ticks that fired, in order.
class AnimatedSpriteTest : public ::testing::Test
{
protected:
    RecordingSoundPlayer sounds;
    RecordingRenderer renderer;
    AnimationSet set;
    SpriteSheet sheet;
    std::deque<std::string> labels; // the callbacks' names; a deque keeps them in place

    void SetUp() override
    {
        sheet.setSize(256, 128);
        // The two entries differ in position and size, 20 by 10 against 30 by 12, so a mix-up of
        // frames shows in every comparison.
        sheet.addEntry(hashOf("f0"), {0, 0, 20, 10});
        sheet.addEntry(hashOf("f1"), {32, 0, 30, 12});
    }

    // An animation whose frames alternate between "f0" and "f1" with these durations.
    void animation(const char* name, std::vector<int> durations, uint8_t loop, uint32_t mode = 1)
    {
        AnimationSet::FrameList frames;
        // Frame 0 shows "f0", frame 1 "f1", frame 2 "f0" again. The frame's index doubles as its x
        // offset, while the y offset stays 0 and the extra word 1.
        for (size_t i = 0; i < durations.size(); ++i)
            frames.push_back({hashOf(i % 2 ? "f1" : "f0"), int32_t(i), 0, durations[i], 1});
        set.addAnimation(name, {loop, mode}, frames);
    }
    // Events at ticks 0 to last.
    void eventsUpTo(const char* name, int last)
    {
        // Tick 0 gets an event too, although no test expects it to play: if it ever fired, its
        // label would appear in the record and fail the comparison.
        for (int k = 0; k <= last; ++k) {
            labels.push_back(std::string(name) + ":" + std::to_string(k));
            // The callback receives a pointer into the stored label, so the label must outlive the
            // callback. That is why the label is stored first and its string taken from the deque,
            // not from a temporary.
            set.setFrameEvent(hashOf(name), k, std::make_shared<SimpleSoundPlayCallback>(labels.back().c_str()));
        }
    }
    std::vector<std::string> fired() const { return sounds.namesOf("playSound"); }
    // Returns a copy, so a list taken earlier does not change with later draws.
    std::vector<RecordedSprite> drawn() const { return renderer.sprites.sprites(); }
};

} // namespace

// The timing rules: ticks of 1/60 s from the pass's microseconds, every passed tick firing once
// (never tick 0), the follow-on before looping, the rest of the time carried into the next pass.
TEST_F(AnimatedSpriteTest, TimingRules)
{
    struct Case
    {
        const char* what;
        std::vector<int> durations;
        uint8_t loop;
        bool followOn; // "a" is followed by "b" (one frame of 4 ticks, looping)
        int restartAt; // 0: none
        std::vector<int> updates;
        // Expected afterwards:
        const char* animation;
        // The frame's start is counted in ticks from the start of the pass: with durations 3 and
        // 2, frame 1 starts at tick 3.
        uint32_t frameIndex, frameStart, ticks;
        bool looped, finished;
        std::vector<std::string> fired;
    };
    // A tick is complete when microseconds * 60 / 1,000,000 reaches it, so 50,000 us is tick 3 and
    // 16,000 us still tick 0. In the wrapping case 100,000 us reaches tick 6 of a 5-tick pass:
    // ticks 1 to 6 fire first, then 83,333 us are taken off and the remaining 16,667 us fire tick
    // 1 of the new pass. The follow-on case carries the same remainder into "b". The 120 small
    // steps add up to 72 ticks, one pass of 60 and 12 more.
    const Case cases[] = {
        {"5-tick animation after 50 ms", {3, 2}, 0, false, 0, {50000}, "a", 1, 3, 3, false, false, ticks("a", 1, 3)},
        {"loop wraps, keeps 16,667 us and fires tick 1 again", {3, 2}, 1, false, 0, {100000}, "a", 0, 0, 1, true, false,
            ticks("a", 1, 6) + ticks("a", 1, 1)},
        {"follow-on wins over looping", {3, 2}, 1, true, 0, {100000}, "b", 0, 0, 1, false, false,
            ticks("a", 1, 6) + ticks("b", 1, 1)},
        {"one-shot stays on its last frame and keeps firing later ticks", {3, 2}, 0, false, 0, {100000, 20000}, "a", 1,
            3, 7, false, true, ticks("a", 1, 7)},
        {"restartAt(60) lands on tick 59", {100}, 0, false, 60, {}, "a", 0, 0, 59, false, false, ticks("a", 1, 59)},
        {"restartAt then update continues the pass", {10, 10}, 0, false, 5, {16667}, "a", 0, 0, 5, false, false,
            ticks("a", 1, 5)},
        {"small steps fire every tick exactly once", {30, 30}, 1, false, 0, std::vector<int>(120, 10000), "a", 0, 0, 12,
            true, false, ticks("a", 1, 60) + ticks("a", 1, 12)},
        {"a step shorter than a tick fires nothing", {3}, 1, false, 0, {16000}, "a", 0, 0, 0, false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The set is emptied before the labels, so no callback is left holding a pointer to a
        // label that is gone.
        set = AnimationSet {};
        labels.clear();
        sounds.clear();
        animation("a", c.durations, c.loop);
        // "b" exists in every case, but only the recorded follow-on leads to it. With 4 ticks it
        // is long enough to hold the one carried tick without wrapping.
        animation("b", {4}, 1);
        if (c.followOn)
            set.setNextAnimation(hashOf("a"), hashOf("b"));
        // 200 lies beyond any tick a case reaches, so an event fired too far ahead is recorded as
        // well and makes the lists differ.
        eventsUpTo("a", 200);
        eventsUpTo("b", 200);

        AnimatedSprite sprite(set, sheet);
        sprite.setAnimation(hashOf("a"));
        // restartAt lands just short of the tick asked for: 60 gives tick 59. After restartAt(5)
        // another 16,667 us therefore ends on tick 5, not 6, and each of the ticks 1 to 5 is still
        // expected once.
        if (c.restartAt)
            sprite.restartAt(c.restartAt);
        for (int us : c.updates)
            sprite.update(us);

        EXPECT_EQ(sprite.animation(), hashOf(c.animation));
        EXPECT_EQ(sprite.frameIndex(), c.frameIndex);
        EXPECT_EQ(sprite.frameStart(), c.frameStart);
        EXPECT_EQ(sprite.ticks(), c.ticks);
        EXPECT_EQ(sprite.looped, c.looped);
        EXPECT_EQ(sprite.finished, c.finished);
        EXPECT_EQ(fired(), c.fired);
        // Each event sound is played with the same two values, 1 and 0, whatever the tick.
        for (const auto& call : sounds.callsOf("playSound"))
            EXPECT_EQ(call.values, (std::vector<float> {1.0f, 0.0f}));
    }
}

TEST_F(AnimatedSpriteTest, SetAnimationTakesSettingsClearsFlagsAndAlwaysRestarts)
{
    animation("once", {2}, 0, 2);
    AnimatedSprite sprite(set, sheet);
    sprite.setAnimation(hashOf("once"));
    EXPECT_EQ(sprite.loop(), 0);
    EXPECT_EQ(sprite.positionMode(), 2u);
    // 50,000 us is 3 ticks, past the end of the 2-tick one-shot.
    sprite.update(50000);
    ASSERT_TRUE(sprite.finished);

    sprite.restart();
    EXPECT_TRUE(sprite.finished) << "restart keeps the flags";
    EXPECT_EQ(sprite.ticks(), 0u);
    // 20,000 us is a little over one tick, so the checks on ticks and elapsed time below start
    // from values other than 0.
    sprite.update(20000);
    sprite.setAnimation(hashOf("once"));
    EXPECT_FALSE(sprite.finished);
    EXPECT_EQ(sprite.ticks(), 0u) << "the same animation starts again";
    EXPECT_EQ(sprite.elapsedMicros(), 0u);
}

TEST_F(AnimatedSpriteTest, UnknownAnimationFallsBackToDefaultOrHides)
{
    // Position mode 0 differs from the fixture's usual 1, so the check on the mode proves that the
    // settings came from "default" too.
    animation("default", {5}, 1, 0);
    AnimatedSprite sprite(set, sheet);
    sprite.setAnimation(hashOf("missing"));
    EXPECT_EQ(sprite.animation(), hashOf("default"));
    EXPECT_EQ(sprite.positionMode(), 0u);
    EXPECT_TRUE(sprite.hasFrames());

    // This set has no "default" either, so nothing is left to fall back to.
    AnimationSet bare;
    AnimatedSprite lost(bare, sheet);
    lost.setAnimation(hashOf("missing"));
    EXPECT_FALSE(lost.hasFrames());
    lost.update(1000000);
    EXPECT_EQ(lost.elapsedMicros(), 0u) << "no frames: the time is not added";
    // Without a frame, place returns 0 rather than a point between 10 and 20, and it hides the
    // sprite, which makes the draw below submit nothing.
    const Vec2f at = lost.place(10, 10, 20, 20, 0.5f);
    EXPECT_TRUE(lost.hidden);
    EXPECT_FALSE(lost.placed);
    EXPECT_EQ(at.x, 0);
    lost.draw(0xFFFFFFFF);
    EXPECT_TRUE(drawn().empty()) << renderer.sprites.describe();
}

// Facing left mirrors the frame about the position: base 100, offset 4, width 20 lies at 76.
TEST_F(AnimatedSpriteTest, PlacementAddsTheOffsetAndMirrorsWhenFacingLeft)
{
    // Mode 2 takes the current position as its base, so the expected point is 100 + 4 and 50 - 3.
    set.addAnimation("walk", {1, 2}, {{hashOf("f0"), 4, -3, 5, 1}});
    AnimatedSprite sprite(set, sheet);
    sprite.setAnimation(hashOf("walk"));

    Vec2f at = sprite.place(0, 0, 100, 50, 1.0f);
    EXPECT_FLOAT_EQ(at.x, 104);
    EXPECT_FLOAT_EQ(at.y, 47);
    EXPECT_EQ(sprite.getFrame(), sheet.getFrame(hashOf("f0")));
    EXPECT_TRUE(sprite.placed);
    EXPECT_FALSE(sprite.hidden);

    sprite.facingRight = false;
    // The offset is subtracted and the frame's width with it, 100 - 4 - 20 = 76, while y is the
    // same for both directions.
    at = sprite.place(0, 0, 100, 50, 1.0f);
    EXPECT_FLOAT_EQ(at.x, 76);
    EXPECT_FLOAT_EQ(at.y, 47);
    SpriteFrame mirrored = sheet.getFrame(hashOf("f0"));
    mirrored.flipX();
    EXPECT_EQ(sprite.getFrame(), mirrored);
    // A mirrored frame has a negative texture width, as flipX swaps its left and right edges.
    EXPECT_LT(sprite.getFrame().uSize, 0);
}

TEST_F(AnimatedSpriteTest, PositionModesChooseTheBase)
{
    struct Case
    {
        uint32_t mode;
        float x, y; // after two placements from (0, 0) to (8, 4) at t = 0.25, offset (1, 1)
    };
    // Mode 0 uses the offset alone. Mode 1 interpolates, 0 + 8 * 0.25 + 1 = 3, and mode 2 takes
    // the current position, 8 + 1 = 9. Mode 3 starts from its own last result, 0 + 1 and then 1 +
    // 1 = 2.
    const Case cases[] = {
        {0, 1, 1}, {1, 3, 2}, {2, 9, 5}, {3, 2, 2}, // the previous position is kept and the offset added again
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        set.addAnimation("m", {1, c.mode}, {{hashOf("f0"), 1, 1, 5, 1}});
        AnimatedSprite sprite(set, sheet);
        sprite.setAnimation(hashOf("m"));
        // The second placement is needed for mode 3, which after a single one would give the same
        // point as mode 0.
        sprite.place(0, 0, 8, 4, 0.25f);
        const Vec2f at = sprite.place(0, 0, 8, 4, 0.25f);
        EXPECT_FLOAT_EQ(at.x, c.x);
        EXPECT_FLOAT_EQ(at.y, c.y);
    }
}

TEST_F(AnimatedSpriteTest, HistoryKeepsTheSixteenPlacementsBeforeTheCurrentOneNewestFirst)
{
    set.addAnimation("m", {1, 2}, {{hashOf("f0"), 0, 0, 5, 1}});
    AnimatedSprite sprite(set, sheet);
    sprite.setAnimation(hashOf("m"));
    // After 20 placements the current x is 20, and entries 0 to 15 hold 19 down to 4. The
    // placements at 1 to 3 have dropped out.
    for (int i = 1; i <= 20; ++i)
        sprite.place(0, 0, float(i), 0, 0);
    ASSERT_EQ(sprite.trailSize(), kSpriteTrailLength);
    EXPECT_FLOAT_EQ(sprite.x(), 20);
    EXPECT_FLOAT_EQ(sprite.trailEntry(0).x, 19);
    EXPECT_FLOAT_EQ(sprite.trailEntry(15).x, 4);
}

TEST_F(AnimatedSpriteTest, DrawSubmitsTheFrameWithTheSheetsTextureUnlessHidden)
{
    SpriteRegistry& registry = getSpriteRegistry();
    // The registry is shared by the whole test program, so the pack has a name of its own to keep
    // clear of other tests.
    registry.getOrCreateAnimationSet("sprite_test_pack").addAnimation("idle", {1, 2}, {{hashOf("f1"), 2, 3, 5, 1}});
    registry.getOrCreateSheet("sprite_test_pack") = sheet;
    AnimatedSprite sprite("sprite_test_pack");
    EXPECT_EQ(sprite.sheetName(), "sprite_test_pack");
    sprite.setAnimation(hashOf("idle"));
    sprite.place(10, 20, 10, 20, 0);
    sprite.draw(0x80FFFFFF);
    // Drawing uses the placement up: placed is false again until the next place.
    EXPECT_FALSE(sprite.placed);

    const auto sprites = drawn();
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0].call, RecordedSprite::Call::Complex);
    EXPECT_FLOAT_EQ(sprites[0].x, 12);
    EXPECT_FLOAT_EQ(sprites[0].y, 23);
    EXPECT_FLOAT_EQ(sprites[0].rotation, 0);
    EXPECT_EQ(sprites[0].texture, hashOf("sprite_test_pack"));
    EXPECT_EQ(sprites[0].frame, sheet.getFrame(hashOf("f1")));
    EXPECT_EQ(sprites[0].colour, 0x80FFFFFFu);

    AnimatedSprite unloaded("sprite_test_never_loaded");
    unloaded.setAnimation(hashOf("idle"));
    EXPECT_FALSE(unloaded.hasFrames()) << "bound to the registry's empty set";
}

// Count 4 with three earlier placements: factors 1, 2/3 and 1/3 on every byte, each frame 4 pixels
// larger at 2 pixels up and left, then the current frame in the glow colour.
TEST_F(AnimatedSpriteTest, TrailFadesTheEarlierPlacementsThenGlowsTheCurrentFrame)
{
    set.addAnimation("m", {1, 2}, {{hashOf("f0"), 0, 0, 5, 1}});
    AnimatedSprite sprite(set, sheet);
    sprite.setAnimation(hashOf("m"));
    // Drawn before any placement, so the trail has no entries and only the glow is submitted.
    sprite.drawTrail(4, 0xFF906030);
    ASSERT_EQ(drawn().size(), 1u) << "no history: only the current frame";
    EXPECT_EQ(drawn()[0].colour, kSpriteTrailGlowColour);
    // Forgets that first draw, so the indices below count from the newest trail entry.
    renderer.sprites.reset();

    for (int i = 0; i < 3; ++i)
        sprite.place(0, 0, float(10 * i), 0, 1);
    sprite.drawTrail(4, 0xFF906030);
    const auto sprites = drawn();
    ASSERT_EQ(sprites.size(), 4u) << renderer.sprites.describe();
    // The newest entry is the placement before the current one (x 10), the oldest the all-zero
    // state before the first placement.
    const struct
    {
        float x;
        uint32_t colour;
        float width;
    } expected[] = {{8, 0xFF906030, 24}, {-2, 0xAA604020, 24}, {-2, 0x55302010, 4}, {18, 0x602060F0, 24}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(sprites[i].x, expected[i].x);
        EXPECT_FLOAT_EQ(sprites[i].y, -2);
        EXPECT_EQ(sprites[i].colour, expected[i].colour);
        EXPECT_FLOAT_EQ(sprites[i].frame.width, expected[i].width);
    }
    EXPECT_FLOAT_EQ(sprites[3].frame.height, 14);
}

// Hostile use: time that runs backwards, an update of half an hour on a one-tick loop, a one-shot
// updated for longer than the microsecond counter holds, and a set read again with fewer frames.
TEST_F(AnimatedSpriteTest, SurvivesExtremeTimesAndShrunkenAnimations)
{
    animation("blink", {1}, 1);
    AnimatedSprite sprite(set, sheet);
    sprite.setAnimation(hashOf("blink"));
    sprite.update(-5000000);
    EXPECT_EQ(sprite.elapsedMicros(), 0u) << "negative time adds nothing";
    // INT_MAX microseconds is about 128,849 ticks, and each is a full pass here.
    sprite.update(INT_MAX);
    EXPECT_TRUE(sprite.looped) << "many thousands of passes, iterated, not recursed";
    sprite.restartAt(INT_MAX);
    EXPECT_LE(sprite.ticks(), 1u);

    animation("once", {3}, 0);
    eventsUpTo("once", 2);
    sprite.setAnimation(hashOf("once"));
    // 5000 seconds is 5,000,000,000 us, while the counter holds at most 4,294,967,295. It has to
    // stay there, since wrapping to a small value would pass ticks 1 and 2 again.
    for (int i = 0; i < 5000; ++i)
        sprite.update(1000000);
    EXPECT_EQ(fired(), ticks("once", 1, 2)) << "no event fires twice after the counter would have wrapped";
    EXPECT_EQ(sprite.elapsedMicros(), UINT32_MAX);
    EXPECT_TRUE(sprite.finished);

    animation("long", {2, 2, 2, 2}, 1);
    sprite.setAnimation(hashOf("long"));
    // 110,000 us is tick 6, where the fourth frame of 2 ticks begins.
    sprite.update(110000);
    ASSERT_EQ(sprite.frameIndex(), 3u);
    // The list shrinks to one frame while the sprite still stands on index 3, so place has to cope
    // with an index past the end. The next update brings the index back to 0.
    animation("long", {2}, 1);
    sprite.place(0, 0, 0, 0, 0);
    EXPECT_EQ(sprite.getFrame(), sheet.getFrame(hashOf("f0")));
    sprite.update(1);
    EXPECT_EQ(sprite.frameIndex(), 0u);
}
