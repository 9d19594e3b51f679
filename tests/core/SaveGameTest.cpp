// The save image byte for byte, damaged images, story flags, stage records and the saving icon.
#include "core/SaveGame.h"

#include "core/NameHash.h"
#include "support/LogCapture.h"
#include "support/SaveGameFakeHost.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <ctime>
#include <functional>

namespace {

// Emits the lowest byte first by shifting, so the expected bytes do not depend on the machine's
// byte order: 139 becomes 8B 00 00 00. Negative values are passed as their 32-bit pattern, -1 as
// 0xFFFFFFFF.
void put32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}
// Appends the characters alone, with neither a terminator nor a length. A caller that expects
// either one in the image has to add it.
void putText(Bytes& b, const char* text)
{
    for (const char* p = text; *p; ++p)
        b.push_back(uint8_t(*p));
}

Bytes imageOf(const SaveGame& save)
{
    Bytes image;
    save.writeToBuffer(image);
    return image;
}

// A save with two stage records, three flags (one nameless) and a resume point.
void fill(SaveGame& save)
{
    save.setResumePoint("cave02", "hub", "door_b");
    auto& a = save.levelRecord(NameHash("op01").value);
    a.bestTime = 1234;
    a.collectedBits = 0x00030005; // gems 0 and 2, pearls 0 and 1
    a.foundBits = 0x00010002;
    a.flags = SaveGame::LevelSaveData::kVisitedBit | SaveGame::LevelSaveData::kCompletedBit;
    auto& b = save.levelRecord(NameHash("cave02").value);
    b.collectedBits = 0x8000; // gem 15
    b.flags = SaveGame::LevelSaveData::kVisitedBit;
    save.setFlag("timeofday", 2);
    save.setFlag("$character", -7);
    // The lookup alone creates the record, so it is written, reloaded and compared like the
    // others, although it adds nothing to the gem, pearl or stage counts.
    save.levelRecord(NameHash("never").value); // a record with only defaults
}

// Compares the state that play depends on. Settings and the carried-through header fields are left
// out, so tests that care about those check them on their own.
void expectSameState(const SaveGame& a, const SaveGame& b)
{
    EXPECT_EQ(a.header().resumeStage, b.header().resumeStage);
    EXPECT_EQ(a.header().fromStage, b.header().fromStage);
    EXPECT_EQ(a.header().entryName, b.header().entryName);
    EXPECT_EQ(a.header().creationStamp, b.header().creationStamp);
    // Must stop here on a mismatch, because at() below throws for a missing hash. Equal sizes plus
    // every hash of one side found in the other prove that both hold the same keys. The ASSERT
    // leaves only this helper; the calling test goes on.
    ASSERT_EQ(a.levelRecords().size(), b.levelRecords().size());
    for (const auto& [hash, r] : a.levelRecords()) {
        const auto& o = b.levelRecords().at(hash);
        EXPECT_EQ(std::tie(r.bestTime, r.collectedBits, r.foundBits, r.flags),
            std::tie(o.bestTime, o.collectedBits, o.foundBits, o.flags));
    }
    EXPECT_EQ(a.flags(), b.flags());
    EXPECT_EQ(a.flagNames(), b.flagNames());
}

} // namespace

TEST(SaveImage, FreshImageIsByteExact)
{
    SaveGame save;
    const Bytes image = imageOf(save);
    // 8 bytes of tag and length, a 139-byte header blob and three empty chunks of 8 bytes make
    // 171. The blob is 12 fixed bytes, 3 string terminators, 29 words (116 bytes), the stamp and
    // one reserved word.
    ASSERT_EQ(image.size(), 171u);

    Bytes expected;
    putText(expected, "hvas");
    expected.insert(expected.end(), {0x8B, 0x00, 0x00, 0x00}); // header blob length 139
    put32(expected, 6); // version
    put32(expected, 0); // legacy word
    expected.insert(expected.end(), {100, 100, 0, 0}); // the two 100-bytes, two reserved bytes
    expected.insert(expected.end(), {0, 0, 0}); // three empty strings
    // The first of these words is the play time and the other 28 are reserved. All are zero in a
    // new save.
    for (int i = 0; i < 29; ++i)
        put32(expected, 0);
    // The stamp depends on when the save was made, so it is taken from the object instead of being
    // a fixed number.
    put32(expected, uint32_t(save.headerStamp()));
    put32(expected, 0); // reserved int32
    // A chunk without entries is still written as its tag and a zero count, so the reader can
    // expect all three chunks in this order.
    for (const char* tag : {"dvel", "galf", "mnlf"}) {
        putText(expected, tag);
        put32(expected, 0);
    }
    EXPECT_EQ(image, expected);
}

TEST(SaveImage, ChunksHoldRecordsFlagsAndNamesInKeyOrder)
{
    SaveGame save;
    // Records and flags are both added in descending hash order, so the ascending order expected
    // below can only come from the save, not from the order of insertion.
    save.levelRecord(0x20).flags = 1;
    save.levelRecord(0x10).bestTime = 5;
    save.setFlag("b", 3); // NameHash("b") = 98 sorts after "a" = 97
    save.setFlag("a", -1);
    const Bytes image = imageOf(save);

    Bytes tail;
    putText(tail, "dvel");
    put32(tail, 2);
    // The second record has only its flags set, so its best time is the default -1, stored as
    // 0xFFFFFFFF. The first has only a best time, and its other three words are zero.
    for (auto [hash, best, flags] : {std::tuple {0x10u, 5u, 0u}, std::tuple {0x20u, 0xFFFFFFFFu, 1u}}) {
        put32(tail, hash);
        // Each record states its own length, here the 16 bytes of the four words that follow. The
        // reader relies on it to find the next record.
        put32(tail, 16);
        for (uint32_t word : {best, 0u, 0u, flags})
            put32(tail, word);
    }
    putText(tail, "galf");
    put32(tail, 2);
    for (auto [hash, value] : {std::pair {97u, 0xFFFFFFFFu}, std::pair {98u, 3u}}) {
        put32(tail, hash);
        put32(tail, value);
    }
    putText(tail, "mnlf");
    put32(tail, 2);
    for (auto [hash, name] : {std::pair {97u, "a"}, std::pair {98u, "b"}}) {
        put32(tail, hash);
        // Flag names carry a length in front and no terminator, unlike the header strings, which
        // end in a zero byte.
        put32(tail, 1);
        putText(tail, name);
    }
    // Has to hold before the slice below, since begin() + 147 would lie outside a shorter image.
    // The blob is 139 bytes here because no resume point is set.
    ASSERT_EQ(image.size(), 8 + 139 + tail.size());
    EXPECT_EQ(Bytes(image.begin() + 8 + 139, image.end()), tail);
}

TEST(SaveImage, RoundTripKeepsEverythingAndCarriesUnreadHeaderFields)
{
    SaveGame original;
    fill(original);
    Bytes image = imageOf(original);
    // Fields nothing reads (the 100-bytes, reserved bytes, reserved words, reserved int32) must
    // survive a load and a save with whatever values a file holds.
    const size_t blob = 8;
    // The words start after the 12 fixed bytes and the three strings with their terminators: 8 +
    // 12 + 15 + 3 = 38. Changing the resume texts in fill() means changing the text here too.
    const size_t words = blob + 12 + std::string("cave02hubdoor_b").size() + 3;
    // This is the first of the two 100-bytes in the blob, yet the check below expects it in
    // secondHundred. File order and field names must not be matched up by guesswork.
    image[blob + 8] = 7;
    image[blob + 11] = 0xEE;
    image[words] = 0x21; // the play time's word, before the reserved ones
    // Word 28 of the image is reservedWords[27], because word 0 is the play time. Word 29 is the
    // stamp, which is left alone, and word 30 is the reserved int32.
    image[words + 4 * 28] = 0x5A;
    image[words + 4 * 30] = 0x33; // reserved int32 after the stamp

    SaveGame loaded;
    ASSERT_TRUE(loaded.readFrom(image));
    expectSameState(original, loaded);
    EXPECT_EQ(loaded.header().secondHundred, 7);
    EXPECT_EQ(loaded.header().reservedByte2, 0xEE);
    EXPECT_EQ(loaded.playTicks(), 0x21);
    EXPECT_EQ(loaded.header().reservedWords[27], 0x5A);
    EXPECT_EQ(loaded.header().reservedInt, 0x33);
    // Comparing whole images also covers the bytes that have no check of their own: a field
    // dropped, reset or moved on the way through would show up here.
    EXPECT_EQ(imageOf(loaded), image);
}

TEST(SaveImage, WriteToBufferReplacesTheHolder)
{
    SaveGame save;
    fill(save);
    // Far longer than the image and filled with a marker, so old content left at the front or at
    // the end would change the size or the bytes.
    Bytes holder(5000, 0xAB);
    const int32_t length = save.writeToBuffer(holder);
    EXPECT_EQ(size_t(length), holder.size());
    // writeTo adds to what the buffer already holds, whereas writeToBuffer starts it afresh. Past
    // the first three bytes both must agree, which also means that writing twice gives the same
    // image.
    Bytes appended {1, 2, 3};
    ByteWriter out(appended);
    save.writeTo(out);
    EXPECT_EQ(Bytes(appended.begin() + 3, appended.end()), holder);
}

TEST(SaveImage, VersionFiveMigratesAndOtherVersionsAreRefused)
{
    SaveGame source;
    fill(source);
    const Bytes v6 = imageOf(source);
    for (int32_t version : {5, 7, 0, -1}) {
        SCOPED_TRACE(version);
        Bytes image = v6;
        // Byte 8 is where the version starts, after the tag and the blob length. For -1 all four
        // bytes become 0xFF; for the other versions the upper three are zero.
        image[8] = uint8_t(version); // low byte of the version field
        image[9] = image[10] = image[11] = (version < 0 ? 0xFF : 0);
        image[12] = 3; // legacy word: the consent bits of a version-5 save
        SaveGame save;
        // Set to a nonzero value beforehand so that the two outcomes can be told apart: migration
        // clears it to 0, while a refused image leaves it at 3.
        save.config().consentBits = 3;
        LogCapture log;
        const bool whole = save.readFrom(image, "slot.dat");
        if (version == 5) {
            EXPECT_TRUE(whole);
            EXPECT_EQ(save.header().version, 6);
            EXPECT_EQ(save.config().consentBits, 0); // the upload question is asked again
            expectSameState(source, save);
            EXPECT_EQ(imageOf(save)[8], 6) << "written back as version 6";
        } else {
            EXPECT_FALSE(whole);
            EXPECT_TRUE(log.contains("slot.dat")) << log.joined();
            EXPECT_TRUE(log.contains("version")) << log.joined();
            // A refused version loads nothing at all, although the rest of this image is intact.
            // Settings are not part of that reset.
            EXPECT_TRUE(save.levelRecords().empty());
            EXPECT_TRUE(save.flags().empty());
            EXPECT_EQ(save.header().resumeStage, "");
            EXPECT_EQ(save.config().consentBits, 3);
        }
    }
}

// Damaged images: each stops with a warning and keeps exactly what was read before the damage.
TEST(SaveImage, DamagedImagesStopWithWarningAndKeepWhatWasRead)
{
    SaveGame source;
    source.setResumePoint("cave02", "", "");
    source.levelRecord(1).bestTime = 11;
    source.levelRecord(2).bestTime = 22;
    source.setFlag("x", 5);
    source.setFlag("y", 6);
    const Bytes good = imageOf(source);
    // The offsets work out to 153 for the record chunk, 161 and 185 for the records, 209 for the
    // flags and 233 for the names, in an image of 259 bytes. A record takes 24 bytes, a flag 8 and
    // a one-letter name 9.
    const size_t levd = 8 + 139 + 6; // the header blob holds "cave02"
    const size_t record1 = levd + 8; // hash, length, 16 bytes
    const size_t record2 = record1 + 24;
    const size_t flag = record2 + 24;
    const size_t flnm = flag + 8 + 16;
    // Tags lie in the file with their letters reversed, so each chunk starts with the last letter
    // of the offset's name, or for the names chunk with 'm'. If the layout shifts, the test stops
    // here instead of damaging the wrong fields.
    ASSERT_EQ(good[levd], 'd');
    ASSERT_EQ(good[flag], 'g');
    ASSERT_EQ(good[flnm], 'm');

    struct Case
    {
        const char* name;
        std::function<void(Bytes&)> damage;
        const char* warning;
        // The resume stage can survive damage to the header itself: with only the length field
        // wrong, the strings are still read. Cut after 10 bytes of the blob, the image ends before
        // the strings begin.
        bool headerKept;
        // A record stopped partway keeps the fields that were whole. With a length of 80 only 66
        // bytes are left after the head, yet the best time 22 is read. Cut two bytes into the best
        // time, the record exists with the default -1. Cut inside its hash and length, it is not
        // created. A length of 81 is refused before any field is read.
        std::vector<std::pair<uint32_t, int32_t>> records; // (hash, best time)
        size_t flags;
        // Names can be fewer than flags, because losing a name does not take away the flag's
        // value. In the case of the wrong hash both flags stay and only the mismatched name is
        // dropped.
        size_t names;
    };
    // Printed as 4294967280 in the warnings, so counts must be handled as unsigned; taken as
    // signed this would be -16 and would slip under a plain upper limit.
    const uint32_t huge = 0xFFFFFFF0u;
    // The returned function keeps copies of the offset and the value, since it runs long after
    // this call has ended. It writes the lowest byte first, as the image does, so the tag
    // 0x41424344 lies in the file as DCBA and is reported as 'ABCD'.
    const auto patch = [](size_t at, uint32_t v) {
        return [at, v](Bytes& b) {
            for (int i = 0; i < 4; ++i)
                b[at + i] = uint8_t(v >> (8 * i));
        };
    };
    const auto cut = [](size_t at) { return [at](Bytes& b) { b.resize(at); }; };
    // The order follows the image from front to back, so each case leaves everything before its
    // damage readable. Several warnings share their text, and the counts and records tell those
    // cases apart.
    const std::vector<Case> cases {
        {"empty", cut(0), "first chunk", false, {}, 0, 0},
        {"not a save", patch(0, 0x12345678), "not a save image", false, {}, 0, 0},
        {"header length past the end", patch(4, huge), "header runs past", true, {}, 0, 0},
        {"header cut short", cut(8 + 10), "header runs past", false, {}, 0, 0},
        {"ends before the records", cut(levd), "before the stage records", true, {}, 0, 0},
        {"wrong record tag", patch(levd, 0x41424344), "'ABCD'", true, {}, 0, 0},
        // A count that cannot be right: entries are read while they are whole, and the chunk ends
        // where the next chunk's tag stands.
        {"record count past the end", patch(levd + 4, huge), "count of 4294967280 stage records is damaged", true,
            {{1, 11}, {2, 22}}, 2, 2},
        {"record longer than 80", patch(record2 + 4, 81), "at most 80", true, {{1, 11}}, 0, 0},
        {"record length past the end", patch(record2 + 4, 80), "runs past the end", true, {{1, 11}, {2, 22}}, 0, 0},
        {"record cut short", cut(record2 + 8 + 6), "runs past the end", true, {{1, 11}, {2, 22}}, 0, 0},
        {"record cut inside its best time", cut(record2 + 8 + 2), "runs past the end", true, {{1, 11}, {2, -1}}, 0, 0},
        {"record cut inside its head", cut(record2 + 6), "stage record 1 of 2 is missing", true, {{1, 11}}, 0, 0},
        {"ends before the flags", cut(flag), "before the story flags", true, {{1, 11}, {2, 22}}, 0, 0},
        {"flag count past the end", patch(flag + 4, huge), "count of 4294967280 story flags is damaged", true,
            {{1, 11}, {2, 22}}, 2, 2},
        {"flags cut short", cut(flag + 8 + 12), "story flag 1 of 2 is missing", true, {{1, 11}, {2, 22}}, 1, 0},
        {"ends before the names", cut(flnm), "before the flag names", true, {{1, 11}, {2, 22}}, 2, 0},
        {"name length past the end", patch(flnm + 8 + 4, huge), "flag name 0 of 2", true, {{1, 11}, {2, 22}}, 2, 0},
        {"names cut short", cut(flnm + 8 + 9 + 6), "flag name 1 of 2", true, {{1, 11}, {2, 22}}, 2, 1},
        {"last name cut short", cut(flnm + 8 + 9 + 8 + 0), "flag name 1 of 2", true, {{1, 11}, {2, 22}}, 2, 1},
        {"name count past the end", patch(flnm + 4, huge), "flag name 2 of 4294967280 is missing", true,
            {{1, 11}, {2, 22}}, 2, 2},
        // A name filed under a hash that is not its own would name another flag falsely.
        {"name under another hash", patch(flnm + 8, 0x12345678), "1 of the 2 flag names are not filed under", true,
            {{1, 11}, {2, 22}}, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case damages its own copy, so the damage does not add up from one case to the
        // next.
        Bytes image = good;
        c.damage(image);
        SaveGame save;
        save.setFlag("stale", 1); // the read starts from a reset
        LogCapture log;
        // The result is false even where every entry was recovered, as with the damaged record
        // count. False therefore means a damaged image, not an empty save.
        EXPECT_FALSE(save.readFrom(image, "SaveGameA.dat"));
        EXPECT_TRUE(log.contains("SaveGameA.dat")) << log.joined();
        EXPECT_TRUE(log.contains(c.warning)) << log.joined();
        EXPECT_EQ(save.header().resumeStage, c.headerKept ? "cave02" : "");
        std::vector<std::pair<uint32_t, int32_t>> records;
        // The records are collected in the order the save holds them, ascending by hash, and the
        // table lists them the same way.
        for (const auto& [hash, r] : save.levelRecords())
            records.emplace_back(hash, r.bestTime);
        EXPECT_EQ(records, c.records);
        EXPECT_EQ(save.flags().size(), c.flags);
        EXPECT_EQ(save.flagNames().size(), c.names);
        EXPECT_FALSE(save.hasFlag("stale"));
    }
}

// A save cut off in the middle of a long chunk keeps every entry before the cut.
TEST(SaveImage, CutOffImagesKeepEveryWholeEntry)
{
    SaveGame source;
    for (uint32_t i = 1; i <= 10; ++i) {
        // The best time equals the hash, so any record that survives the cut can be checked
        // against its own key.
        source.levelRecord(i).bestTime = int32_t(i);
        source.setFlag("flag" + std::to_string(i), int32_t(i));
    }
    const Bytes good = imageOf(source);
    const size_t levd = 8 + 139;
    const size_t flag = levd + 8 + 10 * 24;
    ASSERT_EQ(good[flag], 'g');
    struct Case
    {
        const char* name;
        size_t cut;
        size_t records;
        size_t flags;
    };
    // Both cuts fall inside an entry: 5 bytes into the third record's 8-byte head, and 3 bytes
    // into the fourth flag. The part entry must not be counted or stored.
    for (const Case c : {Case {"after 2 of 10 stage records", levd + 8 + 2 * 24 + 5, 2, 0},
             Case {"after 3 of 10 flags", flag + 8 + 3 * 8 + 3, 10, 3}}) {
        SCOPED_TRACE(c.name);
        SaveGame save;
        LogCapture log;
        EXPECT_FALSE(save.readFrom(std::span(good).first(c.cut), "SaveGameA.dat"));
        EXPECT_EQ(save.levelRecords().size(), c.records);
        for (const auto& [hash, record] : save.levelRecords())
            EXPECT_EQ(record.bestTime, int32_t(hash));
        // Only the number of flags is checked. They are stored by hash, so the three that survive
        // need not be flag1 to flag3.
        EXPECT_EQ(save.flags().size(), c.flags);
        EXPECT_TRUE(log.contains("is missing; the rest of the save is not read")) << log.joined();
    }
}

TEST(SaveImage, TrailingBytesAreIgnored)
{
    SaveGame source;
    fill(source);
    Bytes image = imageOf(source);
    image.push_back(0x99);
    SaveGame save;
    LogCapture log;
    // The end is set by the last name, not by the size of the file, so an extra byte does not
    // count as damage.
    EXPECT_TRUE(save.readFrom(image));
    expectSameState(source, save);
}

TEST(SaveGameObject, ResetKeepsSettingsSlotAndSwitches)
{
    SaveGame save;
    EXPECT_EQ(save.slot(), 0);
    EXPECT_TRUE(save.savingEnabled());
    EXPECT_FALSE(save.savingIndicatorOn());
    EXPECT_FALSE(save.fakeGemCountEnabled());
    EXPECT_EQ(save.fakeGemCount(), 0);
    // The clock is read on both sides of the reset, so the stamp must fall between the two
    // readings even if a second passes in between.
    const int64_t before = std::time(nullptr);
    save.reset();
    const int64_t after = std::time(nullptr);
    // Both sides are compared as unsigned 32-bit values, because the stamp has only 32 bits while
    // the clock gives 64.
    EXPECT_GE(uint32_t(save.headerStamp()), uint32_t(before));
    EXPECT_LE(uint32_t(save.headerStamp()), uint32_t(after));

    fill(save);
    save.setSlot(2);
    save.config().musicVolume = 40;
    // No host is attached in this test, so the fake gem setters must also work without anyone to
    // tell about the change.
    save.setFakeGemCountEnabled(true);
    save.setFakeGemCount(9);
    save.reset();
    EXPECT_TRUE(save.levelRecords().empty());
    EXPECT_TRUE(save.flags().empty());
    EXPECT_TRUE(save.flagNames().empty());
    EXPECT_EQ(save.header().resumeStage, "");
    EXPECT_EQ(save.header().version, 6);
    EXPECT_EQ(save.slot(), 2);
    EXPECT_EQ(save.config().musicVolume, 40);
    // The records are gone, so a real count would be 0. Getting 9 shows that both the switch and
    // the fake number outlived the reset.
    EXPECT_EQ(save.gemCount(), 9);
}

TEST(SaveGameObject, SlotsAndTheirFileNames)
{
    SaveGame save;
    // Slots 0 to 2 have the letters A to C, and any number outside that range selects slot 0. Slot
    // 0 is tried after slot 2, so choosing it is a real change and not just the starting value.
    for (auto [slot, selected, stem] :
        {std::tuple {1, 1, "SaveGameB"}, std::tuple {2, 2, "SaveGameC"}, std::tuple {0, 0, "SaveGameA"},
            std::tuple {7, 0, "SaveGameA"}, std::tuple {3, 0, "SaveGameA"}, std::tuple {-1, 0, "SaveGameA"}}) {
        save.setSlot(slot);
        EXPECT_EQ(save.slot(), selected) << slot;
        EXPECT_EQ(save.slotFileStem(), stem) << slot;
        EXPECT_EQ(save.slotFileName(), std::string(stem) + ".dat");
    }
}

TEST(SaveGameObject, ResumePoint)
{
    SaveGame save;
    // A null text is accepted and stored as an empty one, so a caller without a previous stage can
    // pass nullptr.
    save.setResumePoint("cave02", nullptr, "door_b");
    EXPECT_EQ(save.header().resumeStage, "cave02");
    EXPECT_EQ(save.header().fromStage, "");
    EXPECT_EQ(save.header().entryName, "door_b");
    save.setResumePoint(std::string("a"), std::string_view("b"), "c");
    // Joining the three texts checks their order as well as their content: swapped arguments would
    // not give "abc", and neither would a leftover from the first call.
    EXPECT_EQ(save.header().resumeStage + save.header().fromStage + save.header().entryName, "abc");
}

TEST(StoryFlags, GetCreatesSetStoresAndNamesAreKept)
{
    SaveGame save;
    EXPECT_FALSE(save.hasFlag("seen_intro"));
    EXPECT_TRUE(save.flagNames().empty()) << "hasFlag does not remember the name";
    EXPECT_EQ(save.getFlag("seen_intro"), 0);
    EXPECT_TRUE(save.hasFlag("seen_intro"));

    // The unknown flag read above is written out with value 0 and its name.
    SaveGame loaded;
    // The image is a temporary that is gone after this statement, so the checks below also need
    // the loaded save to hold its own copies of the names.
    ASSERT_TRUE(loaded.readFrom(imageOf(save)));
    const uint32_t hash = NameHash("seen_intro").value;
    EXPECT_EQ(loaded.flags().at(hash), 0);
    EXPECT_EQ(loaded.flagNames().at(hash), "seen_intro");

    save.setFlag("boss", 4);
    EXPECT_EQ(save.getFlag("boss"), 4);
    EXPECT_EQ(save.incrementFlag("boss"), 5);
    EXPECT_EQ(save.decrementFlag("boss"), 4);
    // An unknown flag is created at 0 before the step is applied, which gives -1 here and 1 for
    // "counter" below. Both calls also record the name.
    EXPECT_EQ(save.decrementFlag("fresh"), -1);
    EXPECT_EQ(save.flagNames().at(NameHash("fresh").value), "fresh");
    EXPECT_EQ(save.incrementFlag("counter"), 1);

    // Overflow of a signed int is undefined in C++, so the step has to be done in unsigned
    // arithmetic to get the wrap expected here in both directions.
    save.setFlag("max", INT_MAX);
    EXPECT_EQ(save.incrementFlag("max"), INT_MIN) << "wraps as a 32-bit counter";
    EXPECT_EQ(save.decrementFlag("max"), INT_MAX);
}

TEST(StoryFlags, AFlagSetByHashKeepsItsNameOrItsLackOfOne)
{
    SaveGame save;
    save.setFlag("named", 1);
    const uint32_t named = NameHash("named").value;
    const uint32_t nameless = 0x5eed1e55;
    // Setting by hash changes the value of an existing flag and leaves its stored name alone. For
    // a new hash there is no text to store, so the flag stays without a name.
    save.setFlagByHash(named, 7);
    save.setFlagByHash(nameless, -3);
    EXPECT_EQ(save.getFlag("named"), 7);
    EXPECT_EQ(save.flags().at(nameless), -3);
    EXPECT_FALSE(save.flagNames().contains(nameless));
    EXPECT_FALSE(save.hasFlag("")) << "a nameless flag is not the flag named \"\"";

    SaveGame loaded;
    ASSERT_TRUE(loaded.readFrom(imageOf(save)));
    EXPECT_EQ(loaded.flags().at(nameless), -3);
    // Two flags but one name come back, so the names chunk has its own count and cannot be paired
    // with the flags chunk by position.
    EXPECT_EQ(loaded.flagNames().size(), 1u);
}

TEST(StageRecords, CountsAndFakeGems)
{
    // Declared before the save, the host is destroyed after it, so the pointer given to setHost
    // stays valid for the save's whole life.
    SaveGameFakeHost host;
    SaveGame save;
    save.setHost(&host);
    EXPECT_EQ(save.levelRecord(77).bestTime, -1) << "created with defaults";
    EXPECT_EQ(save.levelRecords().size(), 1u);
    fill(save);
    // Gems are the low 16 bits of collectedBits and pearls the high 16. The first record gives 2
    // gems (0x0005) and 2 pearls (0x0003), the second 1 gem (0x8000), hence 3 and 2.
    EXPECT_EQ(save.gemCount(), 3);
    EXPECT_EQ(save.pearlCount(), 2);
    // Four records exist by now, but record 77 and "never" have no flags set, and looking a record
    // up does not mark its stage as visited.
    EXPECT_EQ(save.completedStageCount(), 2) << "counts the stages whose visited bit is set";
    EXPECT_TRUE(save.levelRecord(NameHash("op01").value).isCompleted());
    EXPECT_FALSE(save.levelRecord(NameHash("cave02").value).isCompleted());

    save.setFakeGemCount(40);
    // The host is told even while the switch is off and the shown count has not changed.
    EXPECT_EQ(host.gemRefreshes, 1);
    EXPECT_EQ(save.gemCount(), 3) << "the fake count needs its switch";
    save.setFakeGemCountEnabled(true);
    EXPECT_EQ(host.gemRefreshes, 2);
    EXPECT_EQ(save.gemCount(), 40);
    EXPECT_EQ(save.pearlCount(), 2);
    save.setFakeGemCountEnabled(false);
    EXPECT_EQ(save.gemCount(), 3);
}

TEST(StageRecords, CurrentRecordFollowsTheCurrentWorld)
{
    SaveGameFakeHost host;
    SaveGame save;
    save.setHost(&host);
    host.stageName = "cave02";
    // The stage name is asked for at each call, not when the host is set, and a missing record is
    // created on the spot.
    save.currentLevelRecord().foundBits = 6;
    EXPECT_EQ(save.levelRecord(NameHash("cave02").value).foundBits, 6);
    host.stageName.clear();
    save.currentLevelRecord().flags = 1;
    EXPECT_TRUE(save.levelRecords().at(0).isVisited()) << "an empty stage name keys 0";
    save.setHost(nullptr);
    // Having no host keys 0 just like an empty stage name. Comparing addresses shows that the
    // caller gets the stored record itself, so writes through it are kept.
    EXPECT_EQ(&save.currentLevelRecord(), &save.levelRecord(0));
}

TEST(SavingIcon, FadesInAndOutOverNinetyFrames)
{
    SaveGameFakeHost host;
    SaveGame save;
    save.setHost(&host);
    save.drawSavingIcon();
    EXPECT_TRUE(host.icons.empty()) << "nothing while the indicator is off";

    TempUserFolder user;
    ASSERT_TRUE(save.quickSave(0));
    ASSERT_TRUE(save.savingIndicatorOn());
    // Ten calls more than the icon lasts. Each draw counts one frame down, and the indicator
    // switches itself off after the ninetieth, so the extra calls must reach the host with
    // nothing.
    for (int i = 0; i < 100; ++i)
        save.drawSavingIcon();
    // Must hold before alphaAt is used: the last lookup, with 1 frame left, reads index 89.
    ASSERT_EQ(host.icons.size(), 90u);
    EXPECT_FALSE(save.savingIndicatorOn());

    // The first icon drawn has 90 frames left, so the index counts up as the frames left count
    // down.
    const auto alphaAt = [&](int framesLeft) { return host.icons[size_t(90 - framesLeft)].alpha; };
    // The fade in takes 15 frames at 17 a frame: 14 frames in gives 238, 15 gives 255. The fade
    // out scales 255 by the frames left over 30 and rounds down, so 29 gives 246 and 15 gives 127.
    const std::vector<std::pair<int, int>> expected {
        {90, 0}, {89, 17}, {76, 238}, {75, 255}, {30, 255}, {29, 246}, {15, 127}, {1, 8}};
    for (auto [framesLeft, alpha] : expected)
        EXPECT_EQ(alphaAt(framesLeft), alpha) << framesLeft;
    // The first icon is fully transparent and is still passed to the host, so its texture, cell
    // and position can be checked here.
    const SaveGameIconDraw& icon = host.icons.front();
    EXPECT_EQ(icon.texture, NameHash("objects"));
    // A 1024 sheet of 32-wide cells has 32 x 32 = 1024 of them, so counted from 0 this is the last
    // but one.
    EXPECT_EQ(icon.cell, 1022);
    EXPECT_EQ(icon.sheetSize, 1024);
    EXPECT_EQ(icon.cellSize, 32);
    EXPECT_EQ(icon.x, 304.0f);
    EXPECT_EQ(icon.y, 312.0f);
    EXPECT_EQ(icon.rotation, 0.0f);
}
