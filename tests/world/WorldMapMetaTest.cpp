// The world-map descriptions and the minimap pictures: descriptions read from a folder (levels
// mapped to the file read last, damaged files skipped with a warning), the tile swatches (opaque
// texels only, magenta for a too-small atlas), thumbnails over the shipped pictures, and the pump
// that packs only when something changed.
#include "world/WorldMapMeta.h"

#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>

namespace {

RgbaImage filled(int w, int h, uint32_t rgba)
{
    RgbaImage image;
    image.width = w;
    image.height = h;
    image.pixels.resize(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = uint8_t(rgba >> (8 * (i % 4)));
    return image;
}

void writePng(const std::string& path, const RgbaImage& image)
{
    Bytes png;
    ASSERT_TRUE(encodePng(image.width, image.height, image.pixels, true, png));
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(png.data(), 1, png.size(), f);
    std::fclose(f);
}

TEST(WorldMapMeta, DescriptionsMapLevelsToTheFileReadLast)
{
    TempFolder folder;
    folder.write("a_mine.json", R"({"name": "map mine", "graph center": "op01", "levels": ["op01", "w1"]})");
    folder.write("b_deep.json", R"({"name": "map deep", "graph center": "w2", "levels": ["w2", "w1"], "x": 1})");
    folder.write("c_bare.json", R"({"name": "map bare"})");
    folder.write("d_broken.json", "this is no json");
    folder.write("e_odd.json", R"({"name": "map odd", "levels": "op01"})");
    folder.write("notes.txt", R"({"name": "ignored", "levels": ["op01"]})");
    WorldMapMeta meta;
    LogCapture log;
    meta.loadJsonFrom(folder.path());
    EXPECT_TRUE(log.contains("d_broken.json"));
    EXPECT_TRUE(log.contains("e_odd.json"));

    ASSERT_EQ(meta.maps().size(), 4u); // the broken file makes no map
    const WorldMapInfo* mine = meta.infoByKey(NameHash("a_mine").value);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->fileName, "a_mine");
    EXPECT_EQ(mine->graphCenter, "op01");
    EXPECT_EQ(mine->nameKey, NameHash("map mine").value);
    EXPECT_EQ(mine->destKey, NameHash("map mine dest").value);
    EXPECT_EQ(meta.mapTitleKey("b_deep"), NameHash("map deep").value);
    EXPECT_EQ(meta.mapTitleKey("nowhere"), 0u);
    // A description without levels is a known map that lists nothing.
    EXPECT_EQ(meta.infoByKey(NameHash("c_bare").value)->levels.size(), 0u);
    // "w1" is listed twice: the later file in name order owns it.
    EXPECT_EQ(meta.mapKeyOfLevel(NameHash("w1").value), NameHash("b_deep").value);
    EXPECT_EQ(meta.mapKeyOfLevel(NameHash("op01").value), NameHash("a_mine").value);
    EXPECT_EQ(meta.mapKeyOfLevel(NameHash("elsewhere").value), 0u);
    uint32_t key = 0;
    bool same = true;
    EXPECT_TRUE(meta.worldMapOfLevel("op01", "b_deep", key, same));
    EXPECT_EQ(key, NameHash("a_mine").value);
    EXPECT_FALSE(same);
    EXPECT_FALSE(meta.worldMapOfLevel("elsewhere", "a_mine", key, same));
    EXPECT_TRUE(meta.isLevelInMap("w2", "b_deep"));
    EXPECT_FALSE(meta.isLevelInMap("w1", "a_mine"));

    // Reading again forgets what the folder no longer says.
    std::filesystem::remove(folder.file("b_deep.json"));
    meta.loadJsonFrom(folder.path());
    EXPECT_EQ(meta.mapKeyOfLevel(NameHash("w1").value), NameHash("a_mine").value);
    EXPECT_EQ(meta.mapKeyOfLevel(NameHash("w2").value), 0u);

    SaveGame save;
    meta.setAllStagesVisited(save);
    EXPECT_TRUE(save.levelRecord(NameHash("w1").value).isVisited());
    EXPECT_FALSE(save.levelRecord(NameHash("w2").value).isVisited());
}

TEST(WorldMapMeta, SwatchesSampleOpaqueTexelsAndAreMagentaElsewhere)
{
    // Cell (1, 0) red, with one sample point at alpha 254; cell 33 (row 1, column 1) green.
    RgbaImage atlas = filled(1024, 1024, 0);
    auto set = [&](int x, int y, uint32_t rgba) {
        for (int c = 0; c < 4; ++c)
            atlas.pixels[(size_t(y) * 1024 + size_t(x)) * 4 + size_t(c)] = uint8_t(rgba >> (8 * c));
    };
    for (int y = 0; y < 32; ++y)
        for (int x = 32; x < 64; ++x)
            set(x, y, 0xFF0000FFu);
    set(32 + 16, 16, 0xFE0000FFu);
    set(32 + 6, 32 + 26, 0xFF00FF00u);
    WorldMapMeta meta;
    meta.buildTileSwatchesFrom(atlas, "atlas");
    const WorldMapMeta::Swatch& red = meta.tileSwatch(1);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(red[size_t(i)], i == 4 ? WorldMapMeta::kMagentaRgba : 0xFF0000FFu) << i;
    EXPECT_EQ(meta.tileSwatch(33)[6], 0xFF00FF00u); // (i 0, j 2): x 32 + 6, y 32 + 26
    EXPECT_EQ(meta.tileSwatch(0)[0], WorldMapMeta::kMagentaRgba); // transparent texels
    EXPECT_EQ(meta.tileSwatch(5000)[0], WorldMapMeta::kMagentaRgba);

    // An atlas of 40 x 40: cell 1's samples at x 38 are inside, at 48 and 58 outside; row 1's at
    // y 38 likewise, and row 2 lies wholly outside. Nothing is read past the image.
    RgbaImage small = filled(40, 40, 0xFF336699u);
    LogCapture log;
    meta.buildTileSwatchesFrom(small, "small atlas");
    EXPECT_TRUE(log.contains("small atlas"));
    EXPECT_EQ(meta.tileSwatch(0)[0], 0xFF336699u);
    EXPECT_EQ(meta.tileSwatch(1)[0], 0xFF336699u);
    EXPECT_EQ(meta.tileSwatch(1)[1], WorldMapMeta::kMagentaRgba);
    EXPECT_EQ(meta.tileSwatch(32)[0], 0xFF336699u);
    EXPECT_EQ(meta.tileSwatch(32)[3], WorldMapMeta::kMagentaRgba);
    EXPECT_EQ(meta.tileSwatch(64)[0], WorldMapMeta::kMagentaRgba);
    // An image whose pixel buffer lies about its size is read as no atlas at all.
    RgbaImage lying = filled(4, 4, 0xFFFFFFFFu);
    lying.width = lying.height = 1024;
    meta.buildTileSwatchesFrom(lying, "lying atlas");
    EXPECT_EQ(meta.tileSwatch(0)[0], WorldMapMeta::kMagentaRgba);
}

TEST(WorldMapMeta, ThumbnailsReplaceShippedPicturesAndArePackedOnlyWhenChanged)
{
    TempFolder folder;
    writePng(folder.file("basemap/op01.png"), filled(6, 3, 0xFF0000FFu));
    writePng(folder.file("basemap/w1.png"), filled(9, 6, 0xFF00FF00u));
    writePng(folder.file("thumbs/op01.png"), filled(12, 9, 0xFFFF0000u));
    WorldMapMeta meta;
    EXPECT_FALSE(meta.minimapPackDirty());
    meta.loadMinimapImagesFrom(folder.file("basemap"), folder.file("thumbs"));
    EXPECT_TRUE(meta.minimapPackDirty());
    const auto op01 = meta.minimapPack().find("op01");
    ASSERT_NE(op01, nullptr);
    EXPECT_EQ(op01->colour.width, 12);
    EXPECT_EQ(op01->colour.pixels[2], 0xFF); // blue: the thumbnail's
    ASSERT_NE(meta.minimapPack().find("w1"), nullptr);

    // Without a renderer the page cannot be copied: the sheet is rebuilt, the flag stays for the
    // frame that has the texture. A clean pack does nothing at all.
    meta.pump();
    EXPECT_EQ(meta.uploadCount(), 1);
    EXPECT_EQ(meta.minimapSheet().getFrame(NameHash("w1").value).width, 9);
    meta.setMinimapPackDirty(false);
    meta.pump();
    meta.pump();
    EXPECT_EQ(meta.uploadCount(), 1);

    // Thumbnails are written back as PNG files of every picture; a user without a "thumbs" folder
    // gets the shipped pictures only.
    ASSERT_TRUE(meta.saveThumbnailsTo(folder.file("saved")));
    EXPECT_TRUE(std::filesystem::exists(folder.file("saved/op01.png")));
    EXPECT_TRUE(std::filesystem::exists(folder.file("saved/w1.png")));
    WorldMapMeta shipped;
    shipped.loadMinimapImagesFrom(folder.file("basemap"), folder.file("no_thumbs"));
    EXPECT_EQ(shipped.minimapPack().find("op01")->colour.width, 6);
}

// One picture too large for the page does not blank the others: they are packed as they are, and
// the large one from a copy halved until it fits, drawn at its own size (warned).
TEST(WorldMapMeta, APictureTooLargeForThePageIsShrunkAndTheRestArePacked)
{
    TempFolder folder;
    writePng(folder.file("basemap/huge.png"), filled(3000, 40, 0xFF0000FFu));
    writePng(folder.file("basemap/op01.png"), filled(6, 3, 0xFF00FF00u));
    writePng(folder.file("basemap/w1.png"), filled(9, 6, 0xFFFF0000u));
    WorldMapMeta meta;
    meta.loadMinimapImagesFrom(folder.file("basemap"), folder.file("no_thumbs"));
    LogCapture log;
    meta.pump();
    EXPECT_TRUE(log.contains("\"huge\" is packed 2 times smaller")) << log.joined();
    EXPECT_FALSE(log.contains("the rest are not shown"));
    const SpriteSheet& sheet = meta.minimapSheet();
    RgbaImage page;
    meta.minimapPage().renderToBitmap(page);
    // Each small picture's frame cuts its own pixels out of the page.
    for (const auto& [name, w, h, rgba] : {std::tuple {"op01", 6, 3, 0xFF00FF00u}, {"w1", 9, 6, 0xFFFF0000u}}) {
        const SpriteFrame& frame = sheet.getFrame(NameHash(name).value);
        EXPECT_EQ(frame.width, float(w)) << name;
        EXPECT_EQ(frame.height, float(h)) << name;
        const int x = int(frame.u * float(page.width)), y = int(frame.v * float(page.height));
        const uint8_t* pixel = &page.pixels[(size_t(y) * size_t(page.width) + size_t(x)) * 4];
        EXPECT_EQ(pixel[0] | pixel[1] << 8 | pixel[2] << 16 | uint32_t(pixel[3]) << 24, rgba) << name;
    }
    // The large one: shown 3000 x 40 from 1500 x 20 texels of the page.
    const SpriteFrame& huge = sheet.getFrame(NameHash("huge").value);
    EXPECT_EQ(huge.width, 3000.0f);
    EXPECT_EQ(huge.height, 40.0f);
    EXPECT_NEAR(huge.uSize * float(page.width), 1500.0f, 0.5f);
    // The pack itself keeps the full picture: thumbnails are written as they are.
    EXPECT_EQ(meta.minimapPack().find("huge")->colour.width, 3000);
}

} // namespace
