// The level header in its three forms: the byte layout, the per-version rules, the music implied
// by old files, the legacy form read from the blob, and headers that are cut short.
#include "world/LevelHeader.h"

#include "support/LogCapture.h"
#include "world/BaseWorld.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A header whose every field holds a value no default has.
LevelHeader distinctHeader(uint32_t version)
{
    LevelHeader h;
    // The version decides how much write puts out, 64 bytes up to version 5 and 128 from version
    // 6, so one set of field values serves both sizes.
    h.version = version;
    h.background = 7;
    h.music = 12;
    h.stageMode = 3;
    h.musicVolume = 41;
    h.musicOcclusion = 59;
    h.reserved17 = 0;
    h.playerLightHeight = 77;
    h.startCol = 13;
    h.startRow = 17;
    h.reserved28 = 0xA1B2C3D4;
    h.cameraYOffset = 5;
    h.gemHolderCount = 4;
    h.flags = 0; // previous music off, tile-map option off
    h.backgroundOffsetY = -96;
    h.ambient[0] = 10, h.ambient[1] = 20, h.ambient[2] = 30;
    h.lightMultiplier = 0x1234;
    h.playerLight[0] = 200, h.playerLight[1] = 210, h.playerLight[2] = 220;
    h.playerLightRadius = 333;
    h.waterRow = 21;
    h.waterOffset = 9;
    h.waterKind = 4;
    h.waveStyle = 3;
    h.backgroundOffsetX = 64;
    return h;
}

Bytes bytesOf(const LevelHeader& h)
{
    ByteWriter out;
    h.write(out);
    return out.take();
}

} // namespace

TEST(LevelHeader, CurrentHeaderLiesAtItsOffsetsAndReadsBackWhole)
{
    const LevelHeader h = distinctHeader(LevelHeader::kCurrentVersion);
    const Bytes bytes = bytesOf(h);
    ASSERT_EQ(bytes.size(), 128u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "rtsOnive");
    // Copied rather than read through a cast pointer, since the address need not be aligned for a
    // word. The copy takes the machine's byte order, so the expected values hold where that is
    // lowest byte first, as in the file.
    const auto word = [&](size_t at) {
        uint32_t v = 0;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    EXPECT_EQ(word(8), 9u);
    EXPECT_EQ(bytes[12], 7);
    EXPECT_EQ(bytes[15], 41);
    EXPECT_EQ(word(20), 13u);
    EXPECT_EQ(word(28), 0xA1B2C3D4u);
    EXPECT_EQ(int32_t(word(44)), -96);
    EXPECT_EQ(bytes[54] | bytes[55] << 8, 0x1234);
    EXPECT_EQ(bytes[62] | bytes[63] << 8, 333);
    EXPECT_EQ(word(64), 21u);
    EXPECT_EQ(bytes[72], 4);
    EXPECT_EQ(bytes[73], 3);
    EXPECT_EQ(word(76), 64u);
    for (size_t at = 80; at < 128; ++at)
        ASSERT_EQ(bytes[at], 0) << "reserved byte " << at;

    const auto read = LevelHeader::read(bytes, "test");
    ASSERT_TRUE(read);
    // Writing the header again and comparing bytes also covers fields that have no check of their
    // own above, such as the gem holder count: a field lost in reading would change the second
    // output.
    EXPECT_EQ(std::memcmp(bytesOf(*read).data(), bytes.data(), bytes.size()), 0);
    EXPECT_EQ(LevelHeader::formOf(bytes), LevelHeader::Form::Long);
    EXPECT_EQ(LevelHeader::tileMapOffset(LevelHeader::Form::Long, 9), 128u);
}

TEST(LevelHeader, EachVersionReadsOnlyTheFieldsItStores)
{
    // Each row is what read must give for a file of that version made from distinctHeader. Where
    // the version does not store a field, a default appears instead: the camera offset is 5 in the
    // struct, yet version 1 must give 2. The water row changes at version 7, from -1 to the stored
    // 21.
    struct Row
    {
        uint32_t version;
        size_t size;
        int32_t cameraYOffset;
        uint8_t volume;
        uint8_t occlusion;
        uint16_t lightHeight;
        uint16_t ambient0;
        uint16_t multiplier;
        uint16_t playerLight0;
        // The 900 before version 5 is a value for old files, not the 600 of a freshly made header,
        // so the two defaults must not be merged.
        uint16_t radius;
        int32_t waterRow;
        int32_t waterOffset;
        uint8_t waterKind;
        uint8_t waveStyle;
        int32_t offsetX;
    };
    // The stored values are those of distinctHeader; music 12 in old files means full volume.
    const Row rows[] = {
        {1, 64, 2, 100, 0, 40, 128, 0x8000, 128, 900, -1, 13, 2, 0, 0},
        {2, 64, 5, 100, 0, 40, 128, 0x8000, 128, 900, -1, 13, 2, 0, 0},
        {3, 64, 5, 41, 59, 40, 128, 0x8000, 128, 900, -1, 13, 2, 0, 0},
        {4, 64, 5, 41, 59, 40, 10, 0x1234, 128, 900, -1, 13, 2, 0, 0},
        {5, 64, 5, 41, 59, 77, 10, 0x1234, 200, 333, -1, 13, 2, 0, 0},
        {6, 128, 5, 41, 59, 77, 10, 0x1234, 200, 333, -1, 13, 2, 0, 0},
        {7, 128, 5, 41, 59, 77, 10, 0x1234, 200, 333, 21, 9, 2, 0, 0},
        {8, 128, 5, 41, 59, 77, 10, 0x1234, 200, 333, 21, 9, 4, 3, 0},
        {9, 128, 5, 41, 59, 77, 10, 0x1234, 200, 333, 21, 9, 4, 3, 64},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("version " + std::to_string(row.version));
        const Bytes bytes = bytesOf(distinctHeader(row.version));
        ASSERT_EQ(bytes.size(), row.size);
        // The tile map starts right behind the header, so its offset equals the header's size: 64
        // for version 5, 128 for version 6. A wrong boundary would read header bytes as tiles or
        // skip part of the map.
        EXPECT_EQ(LevelHeader::tileMapOffset(LevelHeader::formOf(bytes), row.version), row.size);
        const auto h = LevelHeader::read(bytes, "test");
        ASSERT_TRUE(h);
        EXPECT_EQ(h->cameraYOffset, row.cameraYOffset);
        EXPECT_EQ(h->musicVolume, row.volume);
        EXPECT_EQ(h->musicOcclusion, row.occlusion);
        EXPECT_FALSE(h->usePreviousMusic());
        EXPECT_EQ(h->playerLightHeight, row.lightHeight);
        EXPECT_EQ(h->ambient[0], row.ambient0);
        EXPECT_EQ(h->lightMultiplier, row.multiplier);
        EXPECT_EQ(h->playerLight[0], row.playerLight0);
        EXPECT_EQ(h->playerLightRadius, row.radius);
        EXPECT_EQ(h->waterRow, row.waterRow);
        EXPECT_EQ(h->waterOffset, row.waterOffset);
        EXPECT_EQ(h->waterKind, row.waterKind);
        EXPECT_EQ(h->waveStyle, row.waveStyle);
        EXPECT_EQ(h->backgroundOffsetX, row.offsetX);
        // Always read, in every version.
        EXPECT_EQ(h->startCol, 13u);
        EXPECT_EQ(h->startRow, 17u);
        EXPECT_EQ(h->reserved28, 0xA1B2C3D4u);
        EXPECT_EQ(h->backgroundOffsetY, -96);
        EXPECT_EQ(h->music, 12);
        EXPECT_EQ(h->stageMode, 3);
    }
}

TEST(LevelHeader, OldFilesTakeTheirMusicSettingsFromTheMusicIndex)
{
    struct Row
    {
        uint8_t music;
        uint8_t volume;
        uint8_t occlusion;
        bool previous;
    };
    // 253, 254 and 255 bring their own volume and occlusion and turn previous music on; 7 stands
    // for an ordinary index, with full volume. The 41 and 59 that distinctHeader holds must show
    // up in no row.
    const Row rows[] = {{254, 0, 0, true}, {255, 100, 0, true}, {253, 66, 100, true}, {7, 100, 0, false}};
    for (uint32_t version : {1u, 2u}) {
        for (const Row& row : rows) {
            SCOPED_TRACE("version " + std::to_string(version) + " music " + std::to_string(row.music));
            LevelHeader stored = distinctHeader(version);
            stored.music = row.music;
            // With the bit set in every row, only index 7 can show that it is ignored, as the
            // other three give true either way.
            stored.flags = LevelHeader::kFlagUsePreviousMusic | LevelHeader::kFlagTileMapOption;
            const auto h = LevelHeader::read(bytesOf(stored), "test");
            ASSERT_TRUE(h);
            EXPECT_EQ(h->musicVolume, row.volume);
            EXPECT_EQ(h->musicOcclusion, row.occlusion);
            EXPECT_EQ(h->usePreviousMusic(), row.previous) << "the stored flag bit is not consulted";
        }
    }
    // From version 3 on the stored flag decides.
    LevelHeader stored = distinctHeader(3);
    stored.music = 7;
    stored.flags = LevelHeader::kFlagUsePreviousMusic;
    EXPECT_TRUE(LevelHeader::read(bytesOf(stored), "test")->usePreviousMusic());
}

TEST(LevelHeader, LegacyFormReadsTheBlobsOwnBytesAndNeverPastThem)
{
    // A legacy blob: tag, second tag word, blob version 1, width 1, height 1, then one front cell
    // (16 bytes) and one back cell: 40 bytes, shorter than any header.
    ByteWriter blob;
    blob.write(LevelHeader::kLegacyTag);
    blob.write(uint32_t(0x72756e65));
    // At byte 8 the blob's version lies where a header keeps its own, so the legacy form can be
    // read at the same offsets.
    blob.write(uint32_t(1));
    blob.write(uint32_t(1)); // width: the "background, music, stage mode, volume" bytes
    blob.write(uint32_t(1)); // height: occlusion, reserved, light height
    // The cells fill bytes 20 to 39 with 0x30, 0x31 and so on. Read lowest byte first, the word at
    // 20 is 0x33323130 and the one at 24 is 0x37363534. The vertical background offset belongs at
    // byte 44, past the end, which is why it must come out as zero.
    for (uint8_t b = 0; b < 20; ++b)
        blob.write(uint8_t(0x30 + b)); // cells: start column, start row, reserved28 and more
    const Bytes bytes = blob.take();
    ASSERT_EQ(bytes.size(), 40u);
    EXPECT_EQ(LevelHeader::formOf(bytes), LevelHeader::Form::Legacy);
    // The offset is 0 because the tag belongs to the tile map blob itself: the header fields are
    // read out of its bytes, and the map still begins at the file's first one.
    EXPECT_EQ(LevelHeader::tileMapOffset(LevelHeader::Form::Legacy, 1), 0u);

    const auto h = LevelHeader::read(bytes, "legacy");
    ASSERT_TRUE(h);
    EXPECT_EQ(h->version, 1u);
    EXPECT_EQ(h->startCol, 0x33323130u);
    EXPECT_EQ(h->startRow, 0x37363534u);
    EXPECT_EQ(h->reserved28, 0x3b3a3938u);
    EXPECT_EQ(h->cameraYOffset, 2) << "the blob's version 1 reads as a version-1 file";
    EXPECT_EQ(h->backgroundOffsetY, 0) << "bytes past the blob read as zero";
    EXPECT_EQ(h->lightMultiplier, LevelHeader::kDefaultLightMultiplier);

    LevelHeader stored = *h;
    // The blob's width of 1 already reads as background 1, which would hide a missing rule; with 3
    // stored, a 1 can come only from the form.
    stored.background = 3;
    EXPECT_EQ(stored.stageSettings(LevelHeader::Form::Legacy).background, 1)
        << "legacy stages always use background set 1";
}

TEST(LevelHeader, BackgroundSetsPastTheTableReadAsSetOne)
{
    // 9 is the last set kept. 10 goes to 1 and not to 9, the nearest, so this is a fallback and
    // not a clamp.
    for (const auto& [stored, loaded] : {std::pair {0, 0}, {3, 3}, {9, 9}, {10, 1}, {12, 1}, {255, 1}}) {
        LevelHeader h;
        h.background = uint8_t(stored);
        EXPECT_EQ(h.stageSettings(LevelHeader::Form::Long).background, loaded) << stored;
    }
}

TEST(LevelHeader, HeaderCutShortIsACorruptFile)
{
    struct Case
    {
        const char* what;
        uint32_t version;
        size_t keep;
    };
    // The bytes needed follow from the version: 100 would do for a 64-byte header, but version 6
    // asks for 128. With 8 bytes not even the version is there, and with none not the magic, yet
    // both must give the same kind of warning.
    const Case cases[] = {
        {"empty file", 9, 0},
        {"magic only", 9, 8},
        {"long header one byte short", 9, 127},
        {"short header one byte short", 5, 63},
        {"version 6 needs the long header", 6, 100},
    };
    for (const Case& c : cases) {
        Bytes bytes = bytesOf(distinctHeader(c.version));
        bytes.resize(c.keep);
        LogCapture log;
        EXPECT_FALSE(LevelHeader::read(bytes, "cut.dat")) << c.what;
        EXPECT_TRUE(log.contains("cut.dat: the level header needs")) << c.what << ": " << log.joined();
    }
    // Exactly long enough is enough.
    EXPECT_TRUE(LevelHeader::read(bytesOf(distinctHeader(5)), "ok"));
}

TEST(LevelHeader, WriterDefaultsAndHeaderFromAWorld)
{
    const LevelHeader fresh;
    EXPECT_EQ(fresh.version, 9u);
    EXPECT_EQ(fresh.background, 0);
    EXPECT_EQ(fresh.musicVolume, 100);
    EXPECT_EQ(fresh.playerLightHeight, 40);
    EXPECT_EQ(fresh.cameraYOffset, 2);
    EXPECT_EQ(fresh.flags, LevelHeader::kFlagUsePreviousMusic);
    EXPECT_EQ(fresh.ambient[1], 128);
    EXPECT_EQ(fresh.playerLight[2], 128);
    EXPECT_EQ(fresh.playerLightRadius, 600);
    EXPECT_EQ(fresh.waterKind, 2);
    EXPECT_EQ(fresh.reserved17, 0);

    // A stage's settings go out and come back in unchanged.
    StageSettings stage;
    stage.background = 4;
    stage.music = 253;
    stage.stageMode = 2;
    stage.musicVolume = 66;
    stage.musicOcclusion = 100;
    stage.usePreviousMusic = 1;
    stage.startCol = 8;
    stage.startRow = 3;
    stage.reserved28 = 77;
    stage.cameraYOffset = -1;
    stage.waterRow = 12;
    stage.waveStyle = 2;
    stage.backgroundOffsetX = 5;
    const LevelHeader h = LevelHeader::fromStage(stage, true, 3);
    EXPECT_EQ(h.gemHolderCount, 3u);
    // Two sources meet in this word: the true passed to fromStage sets the tile-map option, and
    // the stage's usePreviousMusic of 1 sets the other bit.
    EXPECT_EQ(h.flags, LevelHeader::kFlagTileMapOption | LevelHeader::kFlagUsePreviousMusic);

    const StageSettings back = LevelHeader::read(bytesOf(h), "round trip")->stageSettings(LevelHeader::Form::Long);
    // Comparing whole settings also covers the fields left untouched above; the single checks
    // after it show which setting differs when it fails.
    EXPECT_TRUE(back == stage) << "every setting, the defaults too";
    EXPECT_EQ(back.background, 4);
    EXPECT_EQ(back.music, 253);
    EXPECT_EQ(back.stageMode, 2);
    EXPECT_EQ(back.musicVolume, 66);
    EXPECT_EQ(back.musicOcclusion, 100);
    EXPECT_EQ(back.usePreviousMusic, 1);
    EXPECT_EQ(back.startCol, 8);
    EXPECT_EQ(back.startRow, 3);
    EXPECT_EQ(back.reserved28, 77u);
    EXPECT_EQ(back.cameraYOffset, -1);
    EXPECT_EQ(back.waterRow, 12);
    EXPECT_EQ(back.waveStyle, 2);
    EXPECT_EQ(back.backgroundOffsetX, 5);
}

// A start cell is kept where it lies inside the map, up to its last column and row; one past an
// edge, or stored negative, moves to the nearest cell inside, with one warning.
TEST(LevelHeader, StartCellOutsideTheMapMovesToTheNearestCellInside)
{
    struct Case
    {
        uint32_t col, row;
        uint32_t keptCol, keptRow;
    };
    // On a 20 x 6 map the last cell is (19, 5). 0xFFFFFFFF has to be taken as -1 and go to column
    // 0; compared as unsigned it would lie far past the right edge and land on 19. Column and row
    // are moved independently: (20, 5) keeps its row.
    const Case cases[] = {
        {19, 5, 19, 5}, // the last cell
        {0, 0, 0, 0},
        {20, 5, 19, 5}, // one column past the right edge
        {19, 6, 19, 5}, // one row past the bottom
        {0xFFFFFFFF, 2, 0, 2}, // stored as -1
        {3, 65535, 3, 5},
    };
    for (const Case& c : cases) {
        LevelHeader header;
        header.startCol = c.col;
        header.startRow = c.row;
        LogCapture log;
        header.keepStartInside(20, 6, "w1.dat");
        EXPECT_EQ(header.startCol, c.keptCol) << c.col << ", " << c.row;
        EXPECT_EQ(header.startRow, c.keptRow) << c.col << ", " << c.row;
        // Worked out from the table itself: a warning is due exactly when the cell changes, so a
        // start that is kept must stay silent.
        const bool moved = c.col != c.keptCol || c.row != c.keptRow;
        EXPECT_EQ(log.contains("lies outside the 20 x 6 map"), moved) << c.col << ", " << c.row;
    }
}
