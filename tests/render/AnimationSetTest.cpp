/*
 * Checks how an animation set is read from and written to ".anm" bytes, looked up by name hash,
 * copied, and asked to fire its frame events. Files are built in memory, record by record, so a
 * test can stop or lie at any field, and reader complaints are caught from the log. Frames, infos,
 * follow-ons, events and names live side by side under the same hash, and many tests are about
 * which of them a read or a copy touches. The event tests pass callbacks that note their calls and
 * compare them with what the sound player was asked to play.
 */
#include "render/AnimationSet.h"
#include "render/AnimatedSprite.h"

#include "core/ByteIO.h"
#include "core/FileUtil.h"
#include "core/NameHash.h"
#include "support/LogCapture.h"
#include "support/NameHashOf.h"
#include "support/RecordingSoundPlayer.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes ".anm" bytes record by record, so tests can build damaged files as easily as good ones.
class AnmBytes
{
public:
    // The count is written as given and never compared with the records added later, which lets a
    // test promise more records than it delivers. The magic also decides whether later records
    // carry settings.
    AnmBytes(uint32_t magic, uint32_t count)
    {
        ByteWriter out(data);
        out.write(magic);
        out.write(count);
        // Only the version 2 magic turns settings on, so version 1 and unknown magics share the
        // layout without them.
        v2 = magic == kAnmMagicV2;
    }
    // A record with a name, settings (version 2 only) and frames.
    AnmBytes& record(const std::string& name, const std::vector<AnimationFrame>& frames, uint32_t next = 0,
        uint8_t loop = 1, uint8_t mode = 1)
    {
        header(name, next, loop, mode);
        // The frame count sits between the settings and the frames. Tests for damaged files call
        // header, u32 and frame themselves to put a false count here or to leave it out.
        u32(static_cast<uint32_t>(frames.size()));
        for (const auto& f : frames)
            frame(f);
        return *this;
    }
    // A record's name and (version 2) settings, without its frame count.
    AnmBytes& header(const std::string& name, uint32_t next = 0, uint8_t loop = 1, uint8_t mode = 1)
    {
        ByteWriter out(data);
        out.writeSizedString(name);
        // The settings take 8 bytes: 4 for the follow-on, 1 each for loop and mode, and 2 zero
        // bytes. The explicit types matter, since the width written follows the argument's type.
        if (v2) {
            out.write(next);
            out.write(loop);
            out.write(mode);
            out.write(uint16_t(0));
        }
        return *this;
    }
    AnmBytes& frame(const AnimationFrame& f)
    {
        ByteWriter out(data);
        out.write(f.frameId);
        out.write(f.offsetX);
        out.write(f.offsetY);
        out.write(f.duration);
        out.write(f.extra);
        return *this;
    }
    AnmBytes& u32(uint32_t v)
    {
        // Appends a bare word, used as a name length or a frame count with nothing valid behind
        // it.
        ByteWriter(data).write(v);
        return *this;
    }
    Bytes bytes() const { return data; }

private:
    Bytes data;
    bool v2 = false;
};

// A frame without offsets, for tests that care only about its id, duration or extra word.
AnimationFrame frameOf(uint32_t id, int32_t duration, uint32_t extra = 1) { return {id, 0, 0, duration, extra}; }

// Counts its calls and answers a fixed name, possibly null.
class CountingCallback : public SoundPlayCallback
{
public:
    // Keeps the pointer and not a copy, so the name must outlive the callback. The tests pass
    // string literals or null.
    explicit CountingCallback(const char* name)
        : name(name)
    {
    }
    const char* soundName(AnimationOwner* owner) override
    {
        ++calls;
        // Owners are noted in call order, null included, so one list shows both how often and for
        // whom the event fired.
        owners.push_back(owner);
        return name;
    }
    const char* name;
    int calls = 0;
    std::vector<AnimationOwner*> owners;
};

} // namespace

TEST(AnimationSetRead, VersionTwoRecordsTakeTheirSettingsAndOnlyLoopByteOneLoops)
{
    AnimationSet set;
    // The first frame of "walk" has the extra word 9 while the record's mode is 2. The expected
    // info is {1, 2}, so version 2 takes the mode from the settings and not from the frame.
    const Bytes file = AnmBytes(kAnmMagicV2, 3)
                           .record("walk", {{7, -3, 4, 5, 9}, frameOf(8, 6)}, hashOf("stand"), 1, 2)
                           .record("once", {frameOf(7, 2)}, 0, 2, 0)
                           .record("still", {}, 0, 0, 1)
                           .bytes();
    ASSERT_TRUE(set.readAnm(file, "a.anm"));

    EXPECT_EQ(set.getInfo(hashOf("walk")), (AnimationInfo {1, 2}));
    EXPECT_EQ(set.getInfo(hashOf("once")), (AnimationInfo {0, 0})) << "loop byte 2 plays once";
    ASSERT_EQ(set.getFrames(hashOf("walk")).size(), 2u);
    EXPECT_EQ(set.getFrames(hashOf("walk"))[0], (AnimationFrame {7, -3, 4, 5, 9}));
    // The output starts at a value that differs from the expected one, and below at 77, to show
    // whether the call wrote to it.
    uint32_t next = 0;
    EXPECT_TRUE(set.getNextAnimation(hashOf("walk"), next));
    EXPECT_EQ(next, hashOf("stand"));
    next = 77;
    EXPECT_FALSE(set.getNextAnimation(hashOf("once"), next)) << "a follow-on of 0 records none";
    EXPECT_EQ(next, 77u) << "untouched when there is none";
    EXPECT_TRUE(set.hasAnimation(hashOf("still"))) << "an empty frame list still exists";
    EXPECT_EQ(set.animationNames().at(hashOf("once")), "once");
}

TEST(AnimationSetRead, VersionOneLoopsWithTheFirstFramesExtraAsPositionMode)
{
    AnimationSet set;
    // The two frames of "glow" have the extra words 2 and 0, and the expected mode 2 shows that
    // the first one decides.
    ASSERT_TRUE(set.readAnm(
        AnmBytes(kAnmMagicV1, 2).record("glow", {frameOf(1, 4, 2), frameOf(2, 4, 0)}).record("none", {}).bytes(),
        "v1.anm"));
    EXPECT_EQ(set.getInfo(hashOf("glow")), (AnimationInfo {1, 2}));
    EXPECT_EQ(set.getInfo(hashOf("none")), (AnimationInfo {1, 1})) << "no frames: no info, the defaults";
    EXPECT_TRUE(set.hasAnimation(hashOf("none")));
}

TEST(AnimationSetRead, UnknownMagicReadsVersionOneLayoutWithDefaultSettings)
{
    LogCapture log;
    AnimationSet set;
    // The extra word is 2, which version 1 would take as the position mode. Under an unknown magic
    // it is left in the frame and the info stays at loop 1, mode 1.
    ASSERT_TRUE(set.readAnm(AnmBytes(0x12345678, 1).record("glow", {frameOf(1, 4, 2)}).bytes(), "odd.anm"));
    EXPECT_TRUE(set.hasAnimation(hashOf("glow")));
    EXPECT_EQ(set.getInfo(hashOf("glow")), (AnimationInfo {1, 1}));
    EXPECT_TRUE(log.contains("odd.anm: animation set has the unknown magic 0x12345678")) << log.joined();
}

TEST(AnimationSetRead, DurationsOfZeroOrLessBecomeOne)
{
    AnimationSet set;
    // Durations -5 and 0 both become 1, while 7 is kept. Each frame read this way lasts at least
    // one tick, so a looping pass always uses up some time.
    ASSERT_TRUE(set.readAnm(
        AnmBytes(kAnmMagicV2, 1).record("a", {frameOf(1, -5), frameOf(2, 0), frameOf(3, 7)}).bytes(), "d.anm"));
    const auto& frames = set.getFrames(hashOf("a"));
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].duration, 1);
    EXPECT_EQ(frames[1].duration, 1);
    EXPECT_EQ(frames[2].duration, 7);
}

TEST(AnimationSetRead, ANameEndsAtItsFirstZeroByte)
{
    AnimationSet set;
    // The length 8 is given explicitly, because a string built from the literal alone would
    // already stop at the zero byte. The record then holds all 8 bytes, and the reader must cut
    // the name to "run" before hashing it.
    ASSERT_TRUE(
        set.readAnm(AnmBytes(kAnmMagicV2, 1).record(std::string("run\0junk", 8), {frameOf(1, 1)}).bytes(), "nul.anm"));
    EXPECT_TRUE(set.hasAnimation(hashOf("run")));
    EXPECT_EQ(set.animationNames().at(hashOf("run")), "run");
}

// Reading again clears only the frame lists: infos, follow-ons, events and names stay.
TEST(AnimationSetRead, ReadingAgainReplacesFramesAndKeepsEverythingElse)
{
    AnimationSet set;
    ASSERT_TRUE(set.readAnm(AnmBytes(kAnmMagicV2, 2)
                                .record("sit", {frameOf(1, 3)}, 0, 0, 2)
                                .record("gone", {frameOf(2, 3)}, 0, 0, 0)
                                .bytes(),
        "first.anm"));
    set.setNextAnimation(hashOf("sit"), hashOf("sitting"));
    auto event = std::make_shared<CountingCallback>("thud");
    set.setFrameEvent(hashOf("gone"), 2, event);

    // The second file has only "sit", so "gone" loses its frames and no longer counts as an
    // animation, although its other entries can still be looked up.
    ASSERT_TRUE(set.readAnm(AnmBytes(kAnmMagicV2, 1).record("sit", {frameOf(5, 1), frameOf(6, 1)}).bytes(), "2.anm"));
    uint32_t next = 0;
    EXPECT_TRUE(set.getNextAnimation(hashOf("sit"), next)) << "a follow-on of 0 in the file keeps the recorded one";
    EXPECT_EQ(next, hashOf("sitting"));
    EXPECT_EQ(set.getFrames(hashOf("sit")).size(), 2u);
    EXPECT_FALSE(set.hasAnimation(hashOf("gone")));
    EXPECT_TRUE(set.getFrames(hashOf("gone")).empty());
    EXPECT_EQ(set.getInfo(hashOf("gone")), (AnimationInfo {0, 0})) << "the old info survives";
    // Events are found by hash and tick alone, so one can fire for an animation that has no
    // frames. Only the returned value is checked here, no sound.
    EXPECT_TRUE(set.fireFrameEvent(hashOf("gone"), 2)) << "and so do its events";
    EXPECT_EQ(set.animationNames().count(hashOf("gone")), 1u);
}

// Damaged files: each keeps the complete records before the damage, reports which check failed
// and never reads past the data.
TEST(AnimationSetRead, DamagedFilesKeepTheCompleteRecordsBeforeTheDamage)
{
    // Builds a file with one complete record, "ok", under a count of the caller's choice. With a
    // count of 2 the reader goes on to a second record, which each case then damages at a
    // different field.
    const auto good = [](uint32_t count) { return AnmBytes(kAnmMagicV2, count).record("ok", {frameOf(1, 2)}); };
    struct Case
    {
        const char* what;
        Bytes bytes;
        size_t kept;
        const char* message;
    };
    // The cases follow the order of the fields. A length of 513 has no bytes behind it either, yet
    // the message names the limit of 512, so the limit is checked before the space left; 40 passes
    // the limit and then fails on the space. A frame count is weighed against the bytes left, so
    // 0xFFFFFFFF is refused by its size and not by trying to read that many frames.
    const Case cases[] = {
        {"header cut short", Bytes {0x32, 0x6B, 0x70}, 0, "shorter than its 8-byte header"},
        {"count larger than the records", good(3).bytes(), 1, "record 1 runs past the end"},
        {"name of 513 bytes", good(2).u32(513).bytes(), 1, "name of 513 bytes, more than 512"},
        {"name that runs past the end", good(2).u32(40).bytes(), 1, "name that runs past the end"},
        {"settings cut short",
            [&] {
                Bytes b = good(2).header("x").bytes();
                // Of the 8 bytes of settings 5 remain, so the name is whole and the damage lies
                // inside the settings.
                b.resize(b.size() - 3);
                return b;
            }(),
            1, "ends inside its settings"},
        {"frame count that lies", good(2).header("x").u32(3).frame(frameOf(9, 1)).bytes(), 1,
            "lists 3 frames but only 1 fit"},
        {"huge frame count", good(2).header("x").u32(0xFFFFFFFF).bytes(), 1, "lists 4294967295 frames but only 0 fit"},
        {"frame count missing", good(2).header("x").bytes(), 1, "ends before its frame count"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        AnimationSet set;
        // A damaged file returns false even when records were kept, so the result alone does not
        // tell whether the set changed.
        EXPECT_FALSE(set.readAnm(c.bytes, "bad.anm"));
        EXPECT_EQ(set.animationCount(), c.kept);
        if (c.kept) {
            EXPECT_EQ(set.getFrames(hashOf("ok")).size(), 1u);
        }
        // Header damage is reported for the set as a whole, later damage for the record it was
        // found in.
        EXPECT_TRUE(log.contains(std::string("bad.anm: ") + (c.kept ? "animation record" : "animation set")))
            << log.joined();
        EXPECT_TRUE(log.contains(c.message)) << log.joined();
    }
}

TEST(AnimationSetRead, ShortHeaderLeavesTheSetAsItWas)
{
    LogCapture log;
    AnimationSet set;
    set.addAnimation("keep", {}, {frameOf(1, 1)});
    // Five bytes cannot hold the magic and the count. The read gives up before it clears the old
    // frames, unlike damage found further on.
    EXPECT_FALSE(set.readAnm(Bytes {1, 2, 3, 4, 5}, "short.anm"));
    EXPECT_TRUE(set.hasAnimation(hashOf("keep")));
}

TEST(AnimationSetFile, MissingFileIsSilentAndChangesNothing)
{
    TempFolder folder;
    LogCapture log;
    AnimationSet set;
    set.addAnimation("keep", {}, {frameOf(1, 1)});
    // A file that is not there returns false like a damaged one, but without a log line, so
    // callers can try optional files quietly.
    EXPECT_FALSE(set.loadAnm(folder.file("missing.anm")));
    EXPECT_TRUE(set.hasAnimation(hashOf("keep")));
    EXPECT_TRUE(log.lines().empty()) << log.joined();
}

// Written, read back, compared field by field, in both versions.
TEST(AnimationSetFile, RoundTripKeepsFramesNamesAndVersionTwoSettings)
{
    TempFolder folder;
    AnimationSet source;
    // The extra word of the first frame, 2, equals the mode, so "walk" comes through version 1
    // unchanged. "land" does not: it has mode 0 but an extra word of 1, and version 1 has no place
    // for its loop value 0.
    source.addAnimation("walk", {1, 2}, {{7, -3, 4, 5, 2}, {8, 1, 1, 6, 1}});
    source.addAnimation("land", {0, 0}, {frameOf(9, 3)});
    source.setNextAnimation(hashOf("land"), hashOf("walk"));
    ASSERT_TRUE(source.saveAnm(folder.file("two.anm"), 2));
    ASSERT_TRUE(source.saveAnm(folder.file("one.anm"), 1));

    AnimationSet two, one;
    ASSERT_TRUE(two.loadAnm(folder.file("two.anm")));
    ASSERT_TRUE(one.loadAnm(folder.file("one.anm")));
    for (const char* name : {"walk", "land"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(two.getFrames(hashOf(name)), source.getFrames(hashOf(name)));
        EXPECT_EQ(one.getFrames(hashOf(name)), source.getFrames(hashOf(name)));
        EXPECT_EQ(two.getInfo(hashOf(name)), source.getInfo(hashOf(name)));
        EXPECT_EQ(two.animationNames().at(hashOf(name)), name);
    }
    uint32_t next = 0;
    EXPECT_TRUE(two.getNextAnimation(hashOf("land"), next));
    EXPECT_EQ(next, hashOf("walk"));
    EXPECT_EQ(one.getInfo(hashOf("land")), (AnimationInfo {1, 1})) << "version 1 loops, mode from the extra word";
    EXPECT_EQ(one.getInfo(hashOf("walk")), (AnimationInfo {1, 2}));
}

TEST(AnimationSetLookups, UnknownHashesGiveTheStaticDefaults)
{
    AnimationSet set;
    EXPECT_FALSE(set.hasAnimation(hashOf("nothing")));
    EXPECT_TRUE(set.getFrames(hashOf("nothing")).empty());
    EXPECT_EQ(set.getInfo(hashOf("nothing")), (AnimationInfo {1, 1}));
    // Frames are returned by reference, and the same address for two unknown hashes shows that a
    // failed lookup adds no entry of its own.
    EXPECT_EQ(&set.getFrames(1), &set.getFrames(2)) << "one static empty list";
}

TEST(AnimationSetEvents, FiringAsksTheCallbackOnceAndPlaysANonNullName)
{
    RecordingSoundPlayer sounds;
    AnimationSet set;
    auto named = std::make_shared<CountingCallback>("scrape");
    auto silent = std::make_shared<CountingCallback>(nullptr);
    set.setFrameEvent(hashOf("open"), 1, named);
    set.setFrameEvent(hashOf("open"), 4, silent);

    EXPECT_TRUE(set.fireFrameEvent(hashOf("open"), 1));
    // The result tells whether an event is recorded at that tick, not whether a sound was played.
    EXPECT_TRUE(set.fireFrameEvent(hashOf("open"), 4)) << "recorded, even without a name";
    EXPECT_FALSE(set.fireFrameEvent(hashOf("open"), 2));
    EXPECT_FALSE(set.fireFrameEvent(hashOf("shut"), 1));
    EXPECT_EQ(named->calls, 1);
    EXPECT_EQ(silent->calls, 1);
    // The transcript has a single line although two events fired, as the null name was never
    // passed to the player.
    EXPECT_EQ(sounds.transcript(), "playSound scrape 1 0\n");

    // A range fires its recorded ticks once each, in order, bounds (after, upTo].
    sounds.clear();
    set.setFrameEvent(hashOf("open"), 3, std::make_shared<CountingCallback>("three"));
    // Leaving out the lower bound lets consecutive updates pass adjoining ranges, such as (0, 3]
    // and then (3, 6], without firing tick 3 twice. Tick 2 has no event and is skipped.
    EXPECT_TRUE(set.fireFrameEvents(hashOf("open"), 1, 3));
    EXPECT_EQ(named->calls, 1) << "tick 1 is outside (1, 3]";
    EXPECT_EQ(sounds.namesOf("playSound"), std::vector<std::string> {"three"});
    // Tick 4 is the excluded bound and nothing is recorded after it, so the range reports false.
    EXPECT_FALSE(set.fireFrameEvents(hashOf("open"), 4, 60));

    // Replacing the event replaces the callback.
    set.setFrameEvent(hashOf("open"), 1, std::make_shared<CountingCallback>("creak"));
    sounds.clear();
    set.fireFrameEvent(hashOf("open"), 1);
    EXPECT_EQ(sounds.namesOf("playSound"), std::vector<std::string> {"creak"});
}

// A little less than 1/60 s, so three of them make 49,998 us and end on tick 2, not 3. That passes
// tick 1 once and stays inside the 4-tick pass below, where a wrap would add owners to the list.
constexpr int kFrameMicros = 16'666;

// The sets belong to nobody: a sprite hands its owner to every event it fires, so the callback can
// act on the owner's stage; a sprite without an owner, or the set fired directly, hands none.
TEST(AnimationSetEvents, ASpriteHandsItsOwnerToTheEventsItFires)
{
    RecordingSoundPlayer sounds;
    AnimationSet set;
    // The sheet stays empty, as only time passes here and nothing is placed or drawn.
    SpriteSheet sheet;
    set.addAnimation("dig", {1, 1}, {frameOf(1, 2), frameOf(2, 2)});
    auto event = std::make_shared<CountingCallback>("clang");
    set.setFrameEvent(hashOf("dig"), 1, event);
    AnimationOwner miner;
    AnimatedSprite owned(set, sheet);
    // Set before the first update, since events fired earlier would be handed null. The sprite
    // gets a plain pointer, so the owner is declared first and outlives it.
    owned.setEventOwner(&miner);
    owned.setAnimation(hashOf("dig"));
    owned.update(3 * kFrameMicros);
    AnimatedSprite stray(set, sheet);
    stray.setAnimation(hashOf("dig"));
    stray.update(3 * kFrameMicros);
    set.fireFrameEvent(hashOf("dig"), 1);
    EXPECT_EQ(event->owners, (std::vector<AnimationOwner*> {&miner, nullptr, nullptr}));
}

// A callback that replaces its own event while it runs stays alive until it returns.
TEST(AnimationSetEvents, ACallbackMayReplaceItsOwnEvent)
{
    struct SelfReplacing : SoundPlayCallback
    {
        AnimationSet* set = nullptr;
        std::string name = "once";
        const char* soundName(AnimationOwner*) override
        {
            // This replaces the set's own reference to the running callback, so whoever fires the
            // event has to hold another one.
            set->setFrameEvent(hashOf("a"), 1, std::make_shared<CountingCallback>("later"));
            // The pointer leads into this object's string. The object therefore has to live until
            // the sound is played, not just until the call returns.
            return name.c_str();
        }
    };
    RecordingSoundPlayer sounds;
    AnimationSet set;
    auto callback = std::make_shared<SelfReplacing>();
    callback->set = &set;
    // The pointer is moved in so that the set holds the only reference. A copy kept by the test
    // would keep the callback alive and hide a lifetime mistake.
    set.setFrameEvent(hashOf("a"), 1, std::move(callback));
    EXPECT_TRUE(set.fireFrameEvent(hashOf("a"), 1));
    EXPECT_EQ(sounds.namesOf("playSound"), std::vector<std::string> {"once"});
}

TEST(AnimationSetCopy, CopiesInfoAndFramesButNotFollowOnOrEvents)
{
    AnimationSet set;
    set.addAnimation("down_dig_run", {0, 2}, {frameOf(1, 3), frameOf(2, 4)});
    set.setNextAnimation(hashOf("down_dig_run"), hashOf("standing"));
    set.setFrameEvent(hashOf("down_dig_run"), 4, std::make_shared<CountingCallback>("dig"));

    // The source is named by hash and the target by text, because the target's name is recorded
    // along with its hash.
    set.copyAnimation(hashOf("down_dig_run"), "fast_fall");
    EXPECT_EQ(set.getFrames(hashOf("fast_fall")), set.getFrames(hashOf("down_dig_run")));
    EXPECT_EQ(set.getInfo(hashOf("fast_fall")), (AnimationInfo {0, 2}));
    EXPECT_EQ(set.animationNames().at(hashOf("fast_fall")), "fast_fall");
    uint32_t next = 0;
    // The source's follow-on and its event at tick 4 are both recorded, so finding neither under
    // the new name shows they were left behind. They must be set again for a copy that needs them.
    EXPECT_FALSE(set.getNextAnimation(hashOf("fast_fall"), next));
    EXPECT_FALSE(set.fireFrameEvent(hashOf("fast_fall"), 4));

    // A missing source is created on the way, empty and with the defaults.
    set.copyAnimation(hashOf("nowhere"), "copy");
    EXPECT_TRUE(set.hasAnimation(hashOf("nowhere")));
    EXPECT_TRUE(set.hasAnimation(hashOf("copy")));
    EXPECT_TRUE(set.getFrames(hashOf("copy")).empty());
    EXPECT_EQ(set.getInfo(hashOf("copy")), (AnimationInfo {1, 1}));
}

TEST(AnimationSetCopy, CopyingASetCopiesEveryMap)
{
    AnimationSet set;
    set.addAnimation("a", {0, 0}, {frameOf(1, 3)});
    set.setNextAnimation(hashOf("a"), hashOf("b"));
    set.setFrameEvent(hashOf("a"), 2, std::make_shared<CountingCallback>("x"));
    // The copy is taken before the original's info, frames and follow-on are overwritten, so the
    // old values found below show that the copy shares none of these with its source.
    AnimationSet copy = set;
    set.addAnimation("a", {1, 1}, {});
    set.setNextAnimation(hashOf("a"), hashOf("c"));

    EXPECT_EQ(copy.getFrames(hashOf("a")).size(), 1u);
    EXPECT_EQ(copy.getInfo(hashOf("a")), (AnimationInfo {0, 0}));
    uint32_t next = 0;
    EXPECT_TRUE(copy.getNextAnimation(hashOf("a"), next));
    EXPECT_EQ(next, hashOf("b"));
    EXPECT_TRUE(copy.fireFrameEvent(hashOf("a"), 2));
}
