/*
 * Checks sprite sheets and their .tpk files in both versions. Most tests build a file byte by
 * byte, write it to a temporary folder, load it and compare two views of an entry: the rectangle
 * as stored, and the frame derived from it with the padding left out and the texture coordinates
 * scaled by the sheet size. Broken files show what a failed load reports and how much of the sheet
 * it may already have changed. The last test loads the demo sheets from the data folder.
 */
#include "render/SpriteSheet.h"

#include "core/ByteIO.h"
#include "core/FileUtil.h"
#include "core/NameHash.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

// One entry in file order: five 32-bit values, 20 bytes in all.
struct Entry
{
    uint32_t id, x, y, w, h;
};

// Writes the count as given instead of taking it from the entries, so a test can make a header
// that disagrees with its data. The header is 16 bytes, or 20 with the padding of version two.
Bytes tpkBytes(uint32_t magic, uint32_t count, uint32_t width, uint32_t height, std::initializer_list<Entry> entries,
    uint32_t padding = 0)
{
    ByteWriter out;
    out.write(magic);
    out.write(count);
    out.write(width);
    out.write(height);
    // Any other magic, known or not, gets no padding field.
    if (magic == kTpkMagicV2)
        out.write(padding);
    for (const auto& e : entries) {
        out.write(e.id);
        out.write(e.x);
        out.write(e.y);
        out.write(e.w);
        out.write(e.h);
    }
    return out.take();
}

class SpriteSheetFile : public ::testing::Test
{
protected:
    TempFolder folder;
    std::string put(const std::string& name, const Bytes& bytes)
    {
        const std::string path = folder.file(name);
        // EXPECT and not ASSERT, because the fatal form works only in functions that return void.
        EXPECT_TRUE(writeFileAtomically(path, bytes));
        return path;
    }
};

} // namespace

TEST_F(SpriteSheetFile, VersionTwoFrameLeavesOutThePadding)
{
    const uint32_t id = NameHash("rock").value;
    SpriteSheet sheet;
    // With padding 1 the 33 by 17 entry gives a 32 by 16 frame. The padding comes off the far
    // sides: u and v still start at 10 and 20, and the stored rectangle keeps its full size.
    ASSERT_TRUE(sheet.loadTpk(put("a.tpk", tpkBytes(kTpkMagicV2, 1, 256, 128, {{id, 10, 20, 33, 17}}, 1))));
    EXPECT_EQ(sheet.getWidth(), 256u);
    EXPECT_EQ(sheet.getHeight(), 128u);
    EXPECT_EQ(sheet.getPadding(), 1u);
    const SpriteFrame& f = sheet.getFrame(id);
    EXPECT_FLOAT_EQ(f.width, 32);
    EXPECT_FLOAT_EQ(f.height, 16);
    EXPECT_FLOAT_EQ(f.u, 10 / 256.f);
    EXPECT_FLOAT_EQ(f.v, 20 / 128.f);
    EXPECT_FLOAT_EQ(f.uSize, 32 / 256.f);
    EXPECT_EQ(sheet.getRect(id), (PixelRect {10, 20, 33, 17}));
}

TEST_F(SpriteSheetFile, VersionOneHasNoPaddingAndLaterEntriesReplaceEarlierOnes)
{
    SpriteSheet sheet;
    // A padding set beforehand shows that loading a version one file resets it to 0 instead of
    // leaving it.
    sheet.setPadding(5);
    ASSERT_TRUE(sheet.loadTpk(put("a.tpk", tpkBytes(kTpkMagicV1, 2, 64, 64, {{7, 0, 0, 8, 8}, {7, 16, 32, 4, 2}}))));
    EXPECT_EQ(sheet.getPadding(), 0u);
    EXPECT_EQ(sheet.getRect(7), (PixelRect {16, 32, 4, 2}));
    EXPECT_EQ(sheet.getFrame(7), SheetSize(64, 64).makeFrame(16, 32, 0, 0, 4, 2));
    EXPECT_EQ(sheet.getRects().size(), 1u);
}

TEST_F(SpriteSheetFile, SecondFileKeepsEntriesItDoesNotList)
{
    SpriteSheet sheet;
    ASSERT_TRUE(sheet.loadTpk(put("a.tpk", tpkBytes(kTpkMagicV1, 2, 64, 64, {{1, 0, 0, 8, 8}, {2, 8, 0, 8, 8}}))));
    // Lists only id 2 and doubles the sheet size. Id 2 is replaced, while id 1 keeps both its
    // rectangle and the frame worked out for 64 by 64.
    ASSERT_TRUE(sheet.loadTpk(put("b.tpk", tpkBytes(kTpkMagicV1, 1, 128, 128, {{2, 16, 16, 4, 4}}))));
    EXPECT_EQ(sheet.getRect(1), (PixelRect {0, 0, 8, 8}));
    EXPECT_EQ(sheet.getFrame(1), SheetSize(64, 64).makeFrame(0, 0, 0, 0, 8, 8)); // built with the first size
    EXPECT_EQ(sheet.getRect(2), (PixelRect {16, 16, 4, 4}));
    EXPECT_EQ(sheet.getWidth(), 128u);
}

TEST_F(SpriteSheetFile, UnknownMagicChangesOnlyTheSize)
{
    SpriteSheet sheet;
    // A good load first gives the sheet a padding and an entry, so the checks below can see that
    // the failed one left them alone.
    ASSERT_TRUE(sheet.loadTpk(put("a.tpk", tpkBytes(kTpkMagicV2, 1, 64, 64, {{1, 0, 0, 9, 9}}, 1))));
    LogCapture log;
    // The size is taken over before the magic is judged, so it changes to 300 by 200 although the
    // load returns false.
    EXPECT_FALSE(sheet.loadTpk(put("b.tpk", tpkBytes(0x12345678, 1, 300, 200, {{2, 0, 0, 9, 9}}))));
    EXPECT_TRUE(log.contains("unknown magic 0x12345678"));
    EXPECT_EQ(sheet.getWidth(), 300u);
    EXPECT_EQ(sheet.getHeight(), 200u);
    EXPECT_EQ(sheet.getPadding(), 1u);
    EXPECT_EQ(sheet.getRects().size(), 1u);
    EXPECT_EQ(sheet.getFrame(2), SpriteSheet::kEmptyFrame);
}

TEST_F(SpriteSheetFile, CountLargerThanTheDataKeepsOnlyCompleteEntries)
{
    // The count promises far more than the data holds, so the reader has to stop at the end of the
    // bytes and not trust the header.
    Bytes bytes = tpkBytes(kTpkMagicV1, 1000000, 64, 64, {{1, 0, 0, 8, 8}, {2, 8, 8, 8, 8}});
    // Two entries take 40 bytes; 37 remain, which is one whole entry and 17 bytes of the next.
    bytes.resize(bytes.size() - 3); // the second entry is cut short
    SpriteSheet sheet;
    LogCapture log;
    // False does not mean that nothing was read: the complete entry is kept and can be looked up.
    EXPECT_FALSE(sheet.loadTpk(put("a.tpk", bytes)));
    EXPECT_TRUE(log.contains("lists 1000000 entries but holds only 1"));
    EXPECT_EQ(sheet.getRects().size(), 1u);
    EXPECT_EQ(sheet.getRect(1), (PixelRect {0, 0, 8, 8}));
    EXPECT_EQ(sheet.getRect(2), SpriteSheet::kEmptyRect);
}

TEST_F(SpriteSheetFile, ShortOrMissingFilesAreReportedAndChangeNothing)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
        const char* message;
    };
    Bytes v2NoPadding = tpkBytes(kTpkMagicV2, 0, 64, 64, {}, 0);
    // Cuts the 20-byte header to 16. That passes the first length check, so the load fails at the
    // padding instead.
    v2NoPadding.resize(16);
    const Case cases[] = {
        {"empty", {}, "shorter than its 16-byte header"},
        {"half header", Bytes {0x6B, 0x61, 0x70, 0x74, 1, 0, 0}, "shorter than its 16-byte header"},
        {"v2 without padding", v2NoPadding, "ends before its padding"},
        {"zero size", tpkBytes(kTpkMagicV1, 1, 0, 64, {{1, 0, 0, 8, 8}}), "size of 0"},
        // A size no texture has: the sheet keeps the size it had.
        {"width of 2^32-1", tpkBytes(kTpkMagicV1, 1, 0xFFFFFFFF, 64, {{1, 0, 0, 8, 8}}), "claims a size of 4294967295"},
        {"height one past the largest", tpkBytes(kTpkMagicV2, 1, 64, kTpkMaxSide + 1, {{1, 0, 0, 8, 8}}, 0),
            "larger than any texture"},
    };
    for (const auto& c : cases) {
        SpriteSheet sheet;
        sheet.setSize(64, 64);
        // Id 9 is in none of the files, and those with an entry use id 1. One rectangle and an
        // empty frame for id 1 therefore prove that nothing was added.
        sheet.addEntry(9, {1, 2, 3, 4});
        LogCapture log;
        EXPECT_FALSE(sheet.loadTpk(put("x.tpk", c.bytes))) << c.what;
        EXPECT_TRUE(log.contains(c.message)) << c.what << ": " << log.joined();
        EXPECT_EQ(sheet.getRects().size(), 1u) << c.what;
        EXPECT_EQ(sheet.getFrame(1), SpriteSheet::kEmptyFrame) << c.what;
        // The case with a size of 0 is left out of the size checks; in the others the sheet must
        // keep its 64 by 64.
        if (std::string(c.message).find("size of 0") == std::string::npos) {
            EXPECT_EQ(sheet.getWidth(), 64u) << c.what;
            EXPECT_EQ(sheet.getHeight(), 64u) << c.what;
        }
    }
    SpriteSheet largest;
    // Reads from memory, with the name passed alongside. Together with the case one past the
    // largest side, this pins the limit as inclusive.
    EXPECT_TRUE(largest.readTpk(tpkBytes(kTpkMagicV1, 1, kTpkMaxSide, kTpkMaxSide, {{1, 0, 0, 8, 8}}), "big.tpk"));
    EXPECT_EQ(largest.getWidth(), kTpkMaxSide) << "the largest texture side is a sheet's size";

    SpriteSheet sheet;
    LogCapture log;
    EXPECT_FALSE(sheet.loadTpk(folder.file("missing.tpk")));
    EXPECT_TRUE(log.contains("missing.tpk"));
    EXPECT_TRUE(sheet.getRects().empty());
}

TEST_F(SpriteSheetFile, PaddingWiderThanAnEntryGivesAnEmptyFrame)
{
    SpriteSheet sheet;
    LogCapture log;
    // Width 1 less padding 2 stops at 0 instead of going negative, and height is 8 - 2 = 6. The
    // load logs this but still succeeds.
    EXPECT_TRUE(sheet.loadTpk(put("a.tpk", tpkBytes(kTpkMagicV2, 1, 64, 64, {{3, 0, 0, 1, 8}}, 2))));
    EXPECT_TRUE(log.contains("smaller than its padding"));
    EXPECT_FLOAT_EQ(sheet.getFrame(3).width, 0);
    EXPECT_FLOAT_EQ(sheet.getFrame(3).height, 6);
    EXPECT_EQ(sheet.getRect(3), (PixelRect {0, 0, 1, 8}));
}

TEST_F(SpriteSheetFile, WriterRoundTripsBothVersions)
{
    for (int version : {1, 2}) {
        SpriteSheet written;
        written.setSize(512, 256);
        // Version one has no field for the padding, so only 0 can come back equal after a reload.
        written.setPadding(version == 2 ? 2 : 0);
        written.addEntry(NameHash("a").value, {0, 0, 34, 18});
        written.addEntry(NameHash("b").value, {40, 100, 10, 12});
        const std::string path = folder.file("rt" + std::to_string(version) + ".tpk");
        ASSERT_TRUE(written.saveTpk(path, version));
        const auto bytes = readWholeFile(path);
        ASSERT_TRUE(bytes);
        // The header is 16 bytes, plus 4 for the padding in version two, followed by the two
        // entries.
        EXPECT_EQ(bytes->size(), (version == 2 ? 20u : 16u) + 2 * kTpkEntryBytes);
        EXPECT_EQ((*bytes)[0], version == 2 ? '2' : 'k'); // "2kpt" or "kapt" on disk

        SpriteSheet read;
        ASSERT_TRUE(read.loadTpk(path)) << version;
        EXPECT_EQ(read.getRects(), written.getRects());
        EXPECT_EQ(read.getFrames(), written.getFrames());
        EXPECT_EQ(read.getPadding(), written.getPadding());
    }
}

TEST(SpriteSheet, UnknownIdsGiveTheStaticEmptyRecords)
{
    SpriteSheet sheet;
    // Compares addresses, so the result must be the static record itself and not an equal copy.
    EXPECT_EQ(&sheet.getFrame(NameHash("nothing").value), &SpriteSheet::kEmptyFrame);
    EXPECT_EQ(&sheet.getRect(42), &SpriteSheet::kEmptyRect);
    EXPECT_EQ(SpriteSheet::kEmptyFrame, SpriteFrame {});
}

TEST(SpriteSheet, PackedFramesDropThePaddingAndStoreNoRect)
{
    SpriteSheet sheet;
    sheet.setSize(256, 256);
    sheet.setPadding(1);
    // A packed frame loses the padding like a loaded entry, 16 - 1 = 15, but leaves no rectangle
    // behind, so getRects stays empty.
    sheet.addPackedFrame(5, 16, 16, 16, 16);
    EXPECT_FLOAT_EQ(sheet.getFrame(5).width, 15);
    EXPECT_TRUE(sheet.getRects().empty());
    sheet.clearFrames();
    EXPECT_TRUE(sheet.getFrames().empty());
}

TEST(SpriteSheet, DemoSheetsOfTheDataFolderLoadInBothForms)
{
    // The build's data folder; tests run in build/<kind>/tests.
    const char* fromEnv = std::getenv("KESTRUNE_DATA_DIR");
    // Without the variable the path is relative, so the test then depends on the directory it is
    // started from.
    const std::string data = fromEnv ? fromEnv : "../data";
    const char* sheets[] = {"setpiece", "npcboar", "office", "dean", "gbursti", "fx", "lights", "prefab", "boss",
        "varaha", "borror", "bgs", "critter", "relics"};
    // Collects the distinct paddings, so the final check fails if the demo sheets stop covering
    // both 0 and 1, or bring in another value.
    std::set<uint32_t> paddings;
    for (const char* name : sheets) {
        LogCapture log;
        SpriteSheet sheet;
        EXPECT_TRUE(sheet.loadTpk(data + "/images/" + name + ".tpk")) << name << log.joined();
        EXPECT_GT(sheet.getRects().size(), 0u) << name;
        paddings.insert(sheet.getPadding());
        // Every sheet has a "default" animation; its first picture's frame leaves out the padding.
        const uint32_t id = NameHash("default_0.png").value;
        const SpriteFrame& f = sheet.getFrame(id);
        // A sheet without this picture would return the empty frame of width 0, so this also
        // proves the entry is there.
        EXPECT_GT(f.width, 0) << name;
        EXPECT_FLOAT_EQ(f.width, float(sheet.getRect(id).w - sheet.getPadding())) << name;
        // Scaling the texture width back by the sheet width must give the frame width in pixels,
        // so both were worked out from the same padded size.
        EXPECT_FLOAT_EQ(f.uSize * float(sheet.getWidth()), f.width) << name;
    }
    EXPECT_EQ(paddings, (std::set<uint32_t> {0, 1}));
}
