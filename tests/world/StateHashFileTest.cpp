// The hash file kept beside a replay: golden bytes, a round trip through a file, damaged files
// refused with the check that failed, and the report of where two runs part.
#include "world/StateHashFile.h"

#include "core/FileUtil.h"
#include "support/FifoWatch.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// Gives each part its own word, so swapped parts or ticks show up. Seed 0 yields 0, 1, 2, 3, 4.
// The multiplier is odd, so different seeds never give the same word for a part, even after the
// product wraps.
WorldStateHash hashOf(uint32_t seed)
{
    WorldStateHash h;
    for (std::size_t part = 0; part < WorldStateHash::kPartCount; ++part)
        h.parts[part] = seed * 0x01000193u + uint32_t(part);
    return h;
}

// Tick i is hashed from seed i, so no two ticks of a run are equal and a shifted one is noticed.
StateHashes run(std::size_t ticks)
{
    StateHashes hashes;
    for (std::size_t i = 0; i < ticks; ++i)
        hashes.push_back(hashOf(uint32_t(i)));
    return hashes;
}

// Writes the 12-byte head field by field (4 + 2 + 2 + 4), so a test can set values the encoder
// would not produce.
Bytes head(uint32_t tag, uint16_t version, uint16_t parts, uint32_t count)
{
    ByteWriter out;
    out.write(tag);
    out.write(version);
    out.write(parts);
    out.write(count);
    return out.take();
}

} // namespace

TEST(StateHashFile, WritesTheHeadThenOneWordPerPartAndReadsItBack)
{
    StateHashes one(1);
    one[0].parts = {0x11223344u, 2, 3, 4, 0xA0B0C0D0u};
    const Bytes bytes = encodeStateHashes(one);
    // Everything is little-endian: the tag reads 'wsth' but is stored reversed, and 0x11223344
    // starts with 0x44. The head's 12 bytes and five words of 4 make 32 bytes.
    const Bytes golden = {'h', 't', 's', 'w', 1, 0, 5, 0, 1, 0, 0, 0, 0x44, 0x33, 0x22, 0x11, 2, 0, 0, 0, 3, 0, 0, 0, 4,
        0, 0, 0, 0xD0, 0xC0, 0xB0, 0xA0};
    EXPECT_EQ(bytes, golden);

    TempFolder folder;
    const std::string path = stateHashPathFor(folder.file("03_w1.gzip"));
    EXPECT_EQ(path, folder.file("03_w1.hashes"));
    const StateHashes written = run(300);
    ASSERT_TRUE(writeStateHashFile(path, written));
    EXPECT_EQ(readStateHashFile(path), written);
    // Overwrites the 300-tick file with a bare head. Nothing of the longer file may remain, as
    // bytes after the last tick are refused. The result must be a present but empty list, not the
    // missing value that means failure.
    ASSERT_TRUE(writeStateHashFile(path, {}));
    EXPECT_EQ(readStateHashFile(path), StateHashes {}) << "a replay of no ticks";
}

TEST(StateHashFile, DamagedFilesAreRefusedNamingTheCheck)
{
    const Bytes sound = encodeStateHashes(run(4));
    const uint32_t tag = kStateHashFileTag;
    // Appends whole ticks of filler. With a count of 1 and one tick added the size is right, so
    // only the altered head field can cause the refusal.
    const auto withTicks = [](Bytes bytes, std::size_t ticks) {
        bytes.resize(bytes.size() + ticks * kStateHashTickSize, 0x5A);
        return bytes;
    };
    struct Case
    {
        const char* what;
        Bytes bytes;
        const char* logged;
    };
    // A tick is 20 bytes, so four make the 80 in the messages; one byte less gives 79, one tick
    // less 60, one more 100. The two counts over the bound come with no tick data, yet the bound
    // is what must be reported, so it has to be checked before the size.
    const Case cases[] = {
        {"empty", {}, "the head is cut short (0 bytes)"},
        {"head cut short", Bytes(sound.begin(), sound.begin() + 11), "the head is cut short (11 bytes)"},
        {"last tick cut short", Bytes(sound.begin(), sound.end() - 1), "the count says 4 ticks (80 bytes), 79 bytes"},
        {"a tick missing", Bytes(sound.begin(), sound.end() - kStateHashTickSize),
            "the count says 4 ticks (80 bytes), 60 bytes"},
        {"bytes after the last tick", withTicks(sound, 1), "the count says 4 ticks (80 bytes), 100 bytes"},
        {"another tag", withTicks(head(fourCC("rply"), 1, 5, 1), 1), "the tag is 'rply', not 'wsth'"},
        {"a later version", withTicks(head(tag, 2, 5, 1), 1), "version 2 is not the version 1"},
        {"other parts", withTicks(head(tag, 1, 4, 1), 1), "4 parts per tick"},
        {"a huge count", head(tag, 1, 5, 0xFFFFFFFFu), "a count of 4294967295 ticks, above 1048576"},
        {"a count just past the bound", head(tag, 1, 5, uint32_t(kMaxStateHashTicks + 1)),
            "a count of 1048577 ticks, above 1048576"},
        {"a count that lies", withTicks(head(tag, 1, 5, 1000), 2), "the count says 1000 ticks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        // The name passed in only labels the log line; no such file is opened.
        EXPECT_FALSE(decodeStateHashes(c.bytes, "corpus/x.hashes"));
        EXPECT_TRUE(log.contains("corpus/x.hashes: state hashes refused: " + std::string(c.logged))) << log.joined();
    }

    TempFolder folder;
    LogCapture log;
    EXPECT_FALSE(readStateHashFile(folder.file("missing.hashes")));
    EXPECT_TRUE(log.contains("missing.hashes: state hashes could not be read")) << log.joined();

    // A FIFO beside a replay is refused at once instead of waiting for a writer that never comes.
    const std::string fifo = folder.file("pipe.hashes");
    ASSERT_TRUE(makeFifo(fifo));
    // Filled inside the callback, so that the outcome of the read can be checked after the wait
    // test: returning promptly is not enough, it must also yield nothing.
    std::optional<StateHashes> read;
    EXPECT_TRUE(returnsWithoutWaitingOn(fifo, [&] { read = readStateHashFile(fifo); }));
    EXPECT_FALSE(read);
    EXPECT_TRUE(log.contains("pipe.hashes: state hashes could not be read")) << log.joined();
}

TEST(StateHashFile, TheReportNamesTheFirstDifferingTickAndItsParts)
{
    const StateHashes expected = run(120);
    EXPECT_FALSE(firstStateHashMismatch(expected, expected));

    // Index 40 is tick 41, since reports count from 1. Flipping one bit is enough to make a part
    // differ. The change at index 41 must stay out of the report, which covers the first differing
    // tick only.
    StateHashes got = expected;
    got[40].parts[WorldStateHash::Objects] ^= 1;
    got[40].parts[WorldStateHash::Random] ^= 1;
    got[41].parts[WorldStateHash::Tiles] ^= 1;
    const auto m = firstStateHashMismatch(expected, got);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->tick, 41u);
    const std::string report = describeStateHashMismatch(*m, expected.size());
    EXPECT_EQ(report.substr(0, report.find('\n')), "tick 41 of 120: differs in objects, random state");
    EXPECT_NE(report.find("expected " + expected[40].text()), std::string::npos) << report;
    // The padding after "got" matches the width of "expected ", which lines up the two hashes for
    // reading.
    EXPECT_NE(report.find("got      " + got[40].text()), std::string::npos) << report;

    // The first 100 ticks agree, so the mismatch is the first tick that only one side has, tick
    // 101. Swapping the arguments turns an early end into an overrun, and the total named is the
    // recorded length, hence "101 of 100".
    const StateHashes shorter(expected.begin(), expected.begin() + 100);
    const auto ended = firstStateHashMismatch(expected, shorter);
    ASSERT_TRUE(ended);
    EXPECT_EQ(describeStateHashMismatch(*ended, expected.size()), "tick 101 of 120: the replay ended after 100 ticks");
    const auto longer = firstStateHashMismatch(shorter, expected);
    ASSERT_TRUE(longer);
    EXPECT_EQ(describeStateHashMismatch(*longer, shorter.size()),
        "tick 101 of 100: the replay went on past the recorded ticks");
}
