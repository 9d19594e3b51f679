// The tile-map blob byte for byte, the legacy form, the onLoad pass and refused blobs.
#include "tiles/TileMap.h"

#include "support/AsciiTileMap.h"
#include "support/LogCapture.h"
#include "support/RecordingGameControl.h"
#include "support/ScopedTileDefs.h"
#include "tiles/BlockRegistry.h"
#include "tiles/TileDefs.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

void put32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

Bytes header(uint32_t magic0, uint32_t magic1, uint32_t version, uint32_t width, uint32_t height)
{
    Bytes b;
    for (uint32_t v : {magic0, magic1, version, width, height})
        put32(b, v);
    return b;
}

// Every byte of the two front cells and two back cells differs, so a field written at the wrong
// place or in the wrong byte order shows.
TileMap twoByOne()
{
    TileMap map(2, 1);
    for (int col = 0; col < 2; ++col) {
        const uint8_t k = uint8_t(col * 0x40);
        // A 16-bit field whose low byte is lo + k and high byte lo + 1 + k.
        auto pair = [k](uint8_t lo) { return uint16_t((lo + k) | ((lo + 1 + k) << 8)); };
        TileCell c;
        c.type = pair(0x01);
        c.spare = uint8_t(0x03 + k);
        c.flags = uint8_t(0x04 + k);
        c.health = pair(0x05);
        c.fallCounter = uint8_t(0x07 + k);
        c.state = uint8_t(0x08 + k);
        c.fillTag = uint8_t(0x09 + k);
        c.state2 = uint8_t(0x0a + k);
        c.image = uint8_t(0x0b + k);
        c.blendImage = uint8_t(0x0c + k);
        for (int i = 0; i < 4; ++i)
            c.crust[i] = uint8_t(0x0d + i + k);
        map.setTileCell(col, 0, c);
        BackTileCell& b = map.backTileDataAt(col, 0);
        b.type = pair(0x21);
        b.image = uint8_t(0x23 + k);
        b.blendImage = uint8_t(0x24 + k);
        for (int i = 0; i < 4; ++i)
            b.crust[i] = uint8_t(0x25 + i + k);
        b.spare = pair(0x29);
    }
    return map;
}

} // namespace

TEST(TileMapBlobTest, TwoByOneMapSavesAsSeventyTwoBytes)
{
    const Bytes blob = twoByOne().save();
    Bytes expected = {0x65, 0x6C, 0x69, 0x74, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0};
    for (int col = 0; col < 2; ++col) {
        const uint8_t k = uint8_t(col * 0x40);
        for (uint8_t v = 0x01; v <= 0x10; ++v)
            expected.push_back(uint8_t(v + k));
    }
    for (int col = 0; col < 2; ++col) {
        const uint8_t k = uint8_t(col * 0x40);
        for (uint8_t v = 0x21; v <= 0x2a; ++v)
            expected.push_back(uint8_t(v + k));
    }
    ASSERT_EQ(blob.size(), 72u);
    EXPECT_EQ(blob, expected);
}

TEST(TileMapBlobTest, LoadGivesBackTheSavedCellsAndTheOffsetPastTheBlob)
{
    const TileMap original = twoByOne();
    Bytes file(128, 0xEE); // a level header before the blob
    const Bytes blob = original.save();
    file.insert(file.end(), blob.begin(), blob.end());
    file.push_back(0x99); // what follows belongs to the level

    TileMap loaded(7, 7);
    loaded.setActiveRegion(1, 3, 1, 3);
    loaded.setLevelBackTint();
    const auto end = loaded.load(file, 128, TileMap::OnLoad::Skip);
    ASSERT_TRUE(end);
    EXPECT_EQ(*end, 128u + 72u);
    EXPECT_EQ(loaded.width(), 2);
    EXPECT_EQ(loaded.height(), 1);
    for (int col = 0; col < 2; ++col) {
        EXPECT_EQ(loaded.tileAt(col, 0), original.tileAt(col, 0));
        EXPECT_EQ(loaded.backTileDataAt(col, 0), const_cast<TileMap&>(original).backTileDataAt(col, 0));
    }
    EXPECT_EQ(loaded.save(), blob);
    // Regions, flags and tint are the loader's to set, not the blob's.
    int32_t x0, x1, y0, y1;
    loaded.activeRegion(x0, x1, y0, y1);
    EXPECT_EQ(std::vector<int32_t>({x0, x1, y0, y1}), std::vector<int32_t>({1, 3, 1, 3}));
    EXPECT_EQ(loaded.backTint(), TileMap::kLevelBackTint);

    // Three by two at offset 128 ends at 128 + 20 + 156.
    TileMap six(3, 2);
    Bytes level(128, 0);
    const Bytes sixBlob = six.save();
    level.insert(level.end(), sixBlob.begin(), sixBlob.end());
    EXPECT_EQ(TileMap().load(level, 128, TileMap::OnLoad::Skip), std::optional<std::size_t>(304));
}

TEST(TileMapBlobTest, LegacyBlobLoadsWithEmptyBackCrustsAndSavesAsCurrent)
{
    Bytes blob = header(TileMap::kLegacyMagic0, TileMap::kLegacyMagic1, 0, 2, 1);
    const Bytes current = twoByOne().save();
    blob.insert(blob.end(), current.begin() + 20, current.begin() + 52); // the two front cells
    for (uint8_t b : {0x21, 0x22, 0x23, 0x24, 0x61, 0x62, 0x63, 0x64})
        blob.push_back(b);
    ASSERT_EQ(blob.size(), 60u);
    EXPECT_EQ(blob[0], 0x74); // "tseKrunu" on disk
    EXPECT_EQ(blob[7], 0x72);

    TileMap map;
    ASSERT_EQ(map.load(blob, 0, TileMap::OnLoad::Skip), std::optional<std::size_t>(60));
    EXPECT_EQ(map.tileAt(1, 0), twoByOne().tileAt(1, 0));
    const BackTileCell& back = map.backTileDataAt(1, 0);
    EXPECT_EQ(back.type, 0x6261);
    EXPECT_EQ(back.image, 0x63);
    EXPECT_EQ(back.blendImage, 0x64);
    EXPECT_EQ(back.crust[0] | back.crust[1] | back.crust[2] | back.crust[3], 0);
    EXPECT_EQ(back.spare, 0);

    const Bytes resaved = map.save();
    ASSERT_EQ(resaved.size(), 72u);
    EXPECT_EQ(Bytes(resaved.begin(), resaved.begin() + 12), Bytes({0x65, 0x6C, 0x69, 0x74, 0, 0, 0, 0, 1, 0, 0, 0}));
    // Any version but 0 reads as the current one; the word after the current magic is ignored.
    Bytes odd = resaved;
    odd[4] = 0x55;
    odd[8] = 7;
    EXPECT_EQ(TileMap().load(odd, 0, TileMap::OnLoad::Skip), std::optional<std::size_t>(72));
}

TEST(TileMapBlobTest, DamagedBlobsAreRefusedAndLeaveTheMapAsItWas)
{
    const Bytes good = twoByOne().save();
    auto cut = [&](std::size_t n) { return Bytes(good.begin(), good.begin() + std::ptrdiff_t(n)); };
    auto withBody = [](Bytes head, std::size_t bodyBytes) {
        head.resize(head.size() + bodyBytes, 0);
        return head;
    };
    struct Case
    {
        const char* what;
        Bytes blob;
        std::size_t offset;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"empty buffer", {}, 0, "no tile-map blob"},
        {"offset past the end", good, 100, "no tile-map blob"},
        {"unknown magic", header(0x12345678, 0, 1, 2, 1), 0, "not a tile-map blob"},
        {"legacy first word alone", withBody(header(TileMap::kLegacyMagic0, 0, 0, 2, 1), 40), 0, "not a tile-map blob"},
        {"header cut", cut(15), 0, "header is cut off"},
        {"front cells cut", cut(40), 0, "needs 72 bytes"},
        {"back cells cut", cut(71), 0, "needs 72 bytes"},
        {"legacy body cut", withBody(header(TileMap::kLegacyMagic0, TileMap::kLegacyMagic1, 0, 2, 1), 39), 0,
            "needs 60 bytes"},
        {"size that lies", header(TileMap::kBlobMagic, 0, 1, 1000, 1000), 0, "needs 26000020 bytes"},
        {"side too long", header(TileMap::kBlobMagic, 0, 1, 70000, 1), 0, "larger than any stage"},
        {"cells overflow 32 bits", header(TileMap::kBlobMagic, 0, 1, 0xffffffff, 0xffffffff), 0,
            "larger than any stage"},
        {"too many cells", header(TileMap::kBlobMagic, 0, 1, 65536, 65536), 0, "larger than any stage"},
        // The widest map a side allows, 64 rows high: 4 million cells, more than a stage may hold.
        {"longest side times 64", withBody(header(TileMap::kBlobMagic, 0, 1, 65536, 64), 0), 0,
            "larger than any stage"},
        {"one cell more than a stage may hold", header(TileMap::kBlobMagic, 0, 1, 1025, 1024), 0,
            "larger than any stage"},
        // A map without cells would leave every cell accessor nothing to stand on.
        {"no cells", header(TileMap::kBlobMagic, 0, 1, 0, 0), 0, "has no cell"},
        {"one wide, none high", header(TileMap::kBlobMagic, 0, 1, 1, 0), 0, "has no cell"},
        {"none wide, a full side high", header(TileMap::kBlobMagic, 0, 1, 0, 65536), 0, "has no cell"},
    };
    for (const Case& c : cases) {
        TileMap map = tileMapFromAscii("#.#", TileLegend().add('#', uint16_t(5)));
        LogCapture log;
        EXPECT_FALSE(map.load(c.blob, c.offset, TileMap::OnLoad::Skip)) << c.what;
        EXPECT_TRUE(log.contains(c.logged)) << c.what << ": " << log.joined();
        EXPECT_EQ(tileMapToAscii(map, TileLegend().add('#', uint16_t(5))), "#.#") << c.what;
    }
}

TEST(TileMapBlobTest, OutOfRangeCellBytesAreKeptAndReported)
{
    ScopedTileDefs defs(R"({"rock": {"BlockGUID": 2}})");
    TileMap map(5, 1);
    TileCell unknown;
    unknown.type = uint16_t(tileDefCount()); // the first type past the table
    map.setTileCell(0, 0, unknown);
    TileCell image;
    image.type = 2;
    image.image = 32;
    map.setTileCell(1, 0, image);
    map.backTileDataAt(2, 0).crust[2] = 20;
    // The largest values in range count nothing; a style with the top bit set counts.
    TileCell edges;
    edges.type = 2;
    edges.image = 31;
    edges.blendImage = 31;
    edges.crust[1] = 19;
    map.setTileCell(3, 0, edges);
    map.backTileDataAt(3, 0).crust[0] = 19;
    map.backTileDataAt(4, 0).crust[3] = 200;
    const Bytes blob = map.save();

    TileMap loaded;
    LogCapture log;
    ASSERT_TRUE(loaded.load(blob, 0, TileMap::OnLoad::Run));
    EXPECT_TRUE(
        log.contains("type no definition has: 1, with an image index past 31: 1, with a crust style past 19: 2"))
        << log.joined();
    EXPECT_EQ(loaded.save(), blob);
    // The unknown type acts as nothing and the image slot past the list shows no image.
    EXPECT_EQ(tileAct(loaded, 0, 0, TilePhase::Think), 0);
    EXPECT_EQ(tileImageId(2, loaded.tileAt(1, 0).image), kNoTileImage);

    LogCapture quiet;
    ASSERT_TRUE(TileMap().load(TileMap(4, 4).save(), 0, TileMap::OnLoad::Skip));
    EXPECT_TRUE(quiet.lines().empty());
}

// Cells are read in blocks of a few thousand, and a block is counted cell by cell only when its
// maxima show something out of range: every kind still counts exactly, wherever it lies.
TEST(TileMapBlobTest, OutOfRangeBytesAreCountedExactlyInEveryBlockOfALargeMap)
{
    ScopedTileDefs defs(R"({"rock": {"BlockGUID": 2}})");
    // 17,271 cells: blocks of 4,096 and a short one of 887, whose cells do not fill the last
    // stretch the copy reads at once (64 bytes of front cells, 80 of back cells).
    constexpr int32_t kWidth = 101, kHeight = 171;
    auto at = [](int index) { return std::pair<int32_t, int32_t>(index % kWidth, index / kWidth); };
    TileMap map(kWidth, kHeight);
    for (int index : {0, 4095, 4096, 12999}) {
        const auto [col, row] = at(index);
        map.tileDataAt(col, row).type = 2;
        map.tileDataAt(col, row).blendImage = 32;
    }
    // Alone in its block: exactly one past the table, the largest type a clean block may not hold.
    const auto [uc, ur] = at(8200);
    map.tileDataAt(uc, ur).type = uint16_t(tileDefCount());
    for (int index : {4095, 8191, 8192}) {
        const auto [col, row] = at(index);
        map.backTileDataAt(col, row).crust[3] = 20;
    }
    const auto [bc, br] = at(12999);
    map.backTileDataAt(bc, br).blendImage = 40;
    // Alone in the short block, the map's last cell, after the last whole stretch of either layer:
    // a type past the table only by its high byte, and a back crust.
    const auto [lc, lr] = at(kWidth * kHeight - 1);
    ASSERT_LT(tileDefCount(), 257U);
    map.tileDataAt(lc, lr).type = 257;
    map.backTileDataAt(lc, lr).crust[0] = 25;
    const Bytes blob = map.save();

    TileMap loaded;
    LogCapture log;
    ASSERT_TRUE(loaded.load(blob, 0, TileMap::OnLoad::Skip));
    EXPECT_TRUE(
        log.contains("type no definition has: 2, with an image index past 31: 5, with a crust style past 19: 4"))
        << log.joined();
    EXPECT_EQ(loaded.save(), blob);
}

namespace {

// An onLoad action that records the cells it runs for.
struct RecordingOnLoad : Block::Action
{
    explicit RecordingOnLoad(std::vector<std::pair<int, int>>& into)
        : calls(into)
    {
    }
    int act(TileMap&, int col, int row) override
    {
        calls.emplace_back(col, row);
        return 0;
    }
    std::vector<std::pair<int, int>>& calls;
};

} // namespace

TEST(TileMapBlobTest, OnLoadRunsOncePerCellColumnByColumnOnlyWhenAsked)
{
    std::vector<std::pair<int, int>> calls;
    BlockRegistry registry;
    registry.registerAction(NameHash("record_on_load"), [&] { return std::make_unique<RecordingOnLoad>(calls); });
    ScopedTileDefs defs(R"({"stone": {"BlockGUID": 1, "Actions": {"onLoad": "record_on_load"}}})", registry);
    const Bytes blob = tileMapFromAscii("##\n#.\n##", TileLegend().add('#', "stone")).save();

    using Calls = std::vector<std::pair<int, int>>;
    const Calls columnByColumn = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 2}};
    TileMap map;
    ASSERT_TRUE(map.load(blob, 0, TileMap::OnLoad::Skip));
    EXPECT_TRUE(calls.empty());
    ASSERT_TRUE(map.load(blob, 0, TileMap::OnLoad::Run));
    EXPECT_EQ(calls, columnByColumn);

    // The two-argument form asks the game controller: only play mode runs the actions.
    for (GameMode mode : {GameMode::Loading, GameMode::MapEditor, GameMode::Title, GameMode::Play}) {
        calls.clear();
        RecordingGameControl control;
        control.currentMode = mode;
        ASSERT_TRUE(map.load(blob, 0));
        EXPECT_EQ(calls, mode == GameMode::Play ? columnByColumn : Calls()) << int(mode);
    }
}
