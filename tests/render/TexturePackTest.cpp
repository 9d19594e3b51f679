// The atlas packer on RGBA buffers: placements checked against hand-worked trees, every packed
// image found again on the page where its frame points, and folders of PNG files with their
// companions read from a temporary folder.
#include "render/TexturePack.h"

#include "core/FatalError.h"
#include "core/FileUtil.h"
#include "core/NameHash.h"
#include "render/SpriteSheet.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>

namespace {

// A width x height image, transparent but for the opaque rectangle (x0, y0)-(x1, y1), inclusive,
// whose pixels carry their own coordinates so that any misplaced copy shows.
RgbaImage sprite(int width, int height, int x0, int y0, int x1, int y1, uint8_t tag = 1)
{
    RgbaImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(size_t(width) * size_t(height) * 4, 0);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            uint8_t* p = &image.pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = tag;
            p[3] = 255;
        }
    return image;
}
RgbaImage opaque(int width, int height, uint8_t tag = 1)
{
    return sprite(width, height, 0, 0, width - 1, height - 1, tag);
}

std::map<std::string, TexPackData> placements(const TexturePack& pack)
{
    std::map<std::string, TexPackData> out;
    pack.forEachPacked([&](const TexPackData& cell, const std::string& name) {
        EXPECT_TRUE(out.emplace(name, cell).second) << name << " placed twice";
    });
    return out;
}

const uint8_t* pixel(const RgbaImage& image, int x, int y)
{
    return &image.pixels[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
}

void writePng(const std::string& path, const RgbaImage& image)
{
    Bytes png;
    ASSERT_TRUE(encodePng(image.width, image.height, image.pixels, true, png));
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(writeFileAtomically(path, png));
}

RgbaImage readPng(const std::string& path)
{
    RgbaImage image;
    std::string error;
    const auto bytes = readWholeFile(path);
    EXPECT_TRUE(bytes && decodePng(*bytes, image, error)) << path << ": " << error;
    return image;
}

TEST(TexturePackTest, SmallImagesSplitARowThenAColumn)
{
    TexturePack pack;
    pack.addImage(opaque(15, 15), "a");
    pack.addImage(opaque(15, 15), "b");
    EXPECT_EQ(pack.totalArea(), 2 * 16 * 16);
    ASSERT_TRUE(pack.pack());
    EXPECT_EQ(pack.pageWidth(), 64);
    const auto cells = placements(pack);
    ASSERT_EQ(cells.size(), 2u);
    // Equal areas may go either way round; the two cells are the same.
    std::vector<std::pair<int, int>> at;
    for (const auto& [name, cell] : cells) {
        at.emplace_back(cell.x, cell.y);
        EXPECT_EQ(cell.w, 16);
        EXPECT_EQ(cell.h, 16);
    }
    std::sort(at.begin(), at.end());
    EXPECT_EQ(at, (std::vector<std::pair<int, int>> {{0, 0}, {16, 0}}));

    // The sheet takes the padding off again: a 15 x 15 image is a 15 x 15 frame.
    SpriteSheet sheet;
    sheet.addEntry(99, {1, 2, 3, 4});
    sheet.buildFromPack(pack);
    EXPECT_EQ(sheet.getWidth(), 64u);
    EXPECT_EQ(sheet.getPadding(), 1u);
    EXPECT_EQ(sheet.getRects().size(), 1u); // rectangles stay
    const SpriteFrame f = sheet.getFrame(NameHash("b").value);
    EXPECT_EQ(f.width, 15.0f);
    EXPECT_EQ(f.height, 15.0f);
    EXPECT_EQ(f.u * 64, float(cells.at("b").x));
    EXPECT_EQ(sheet.getFrames().count(99), 0u);
}

TEST(TexturePackTest, PageGrowsWiderFirstWhenTheAreaReachesIt)
{
    TexturePack pack;
    for (const char* name : {"a", "b", "c", "d"})
        pack.addImage(opaque(31, 31), name);
    EXPECT_EQ(pack.totalArea(), 4096); // exactly 64 x 64: "at least" grows
    ASSERT_TRUE(pack.pack());
    EXPECT_EQ(pack.pageWidth(), 128);
    EXPECT_EQ(pack.pageHeight(), 64);

    // Too much for a 64 x 64 start: the pack grows one step at a time until all fit.
    TexturePack big;
    for (int i = 0; i < 40; ++i)
        big.addImage(opaque(40, 30, uint8_t(i)), "i" + std::to_string(i));
    ASSERT_TRUE(big.pack());
    // 40 cells of 41 x 31 need 50,840 pixels: the page steps up to 256 x 256 before placing.
    EXPECT_EQ(big.pageWidth(), 256);
    EXPECT_EQ(big.pageHeight(), 256);
    EXPECT_EQ(placements(big).size(), 40u);
    big.clear();
    EXPECT_EQ(big.pageWidth(), 64);
    EXPECT_EQ(big.totalArea(), 0);
    EXPECT_TRUE(big.images().empty());
}

TEST(TexturePackTest, TallAndWideRequestsCutTheirLongSideFirst)
{
    PackNode tall(IntRect(0, 0, 63, 63));
    const PackNode* a = tall.insert(10, 40, nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->rect, IntRect(0, 0, 9, 39));
    EXPECT_EQ(tall.left->rect, IntRect(0, 0, 63, 39)); // a row 40 high first
    EXPECT_EQ(tall.left->left.get(), a);

    PackNode wide(IntRect(0, 0, 63, 63));
    const PackNode* b = wide.insert(40, 10, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->rect, IntRect(0, 0, 39, 9));
    EXPECT_EQ(wide.left->rect, IntRect(0, 0, 39, 63)); // a column 40 wide first

    // Used leaves and leaves too small refuse; the exact fit takes the whole leaf.
    PackNode exact(IntRect(0, 0, 7, 7));
    EXPECT_EQ(exact.insert(9, 1, nullptr), nullptr);
    EXPECT_EQ(exact.insert(8, 8, nullptr), &exact);
    EXPECT_EQ(exact.insert(1, 1, nullptr), nullptr);
}

TEST(TexturePackTest, TrimmingKeepsTheOpaqueRectangleAndReportsWhereItLay)
{
    TexturePack pack;
    pack.addImage(opaque(4, 4), "map");
    int offset[2] = {-1, -1}, trim[2] = {-1, -1};
    pack.addImage(sprite(100, 60, 10, 0, 89, 49), "map", offset, trim);
    const auto stored = pack.find("map");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->colour.width, 80);
    EXPECT_EQ(stored->colour.height, 50);
    EXPECT_EQ(offset[0], 10);
    EXPECT_EQ(offset[1], 0);
    EXPECT_EQ(trim[0], -11);
    EXPECT_EQ(trim[1], -11);
    EXPECT_EQ(pixel(stored->colour, 0, 0)[0], 10); // the first opaque column
    EXPECT_EQ(pack.totalArea(), 5 * 5); // a replacement leaves the area as it was

    // A new image's outputs are left alone by addImage, written by addNewImage.
    int untouched[2] = {7, 7};
    pack.addImage(sprite(20, 20, 5, 6, 7, 8), "other", untouched, nullptr);
    EXPECT_EQ(untouched[0], 7);
    pack.addNewImage(sprite(20, 20, 5, 6, 7, 8), "other", offset, trim);
    EXPECT_EQ(offset[0], 5);
    EXPECT_EQ(trim[1], 8 - 20);
    EXPECT_EQ(pack.images().size(), 3u); // listed twice

    // Nothing opaque: one transparent pixel, so the name (and its companions) still have a place.
    const TexturePack::Trimmed empty = TexturePack::trim(sprite(30, 20, 1, 1, 0, 0));
    EXPECT_EQ(empty.image.width, 1);
    EXPECT_EQ(empty.image.height, 1);
    EXPECT_EQ(pixel(empty.image, 0, 0)[3], 0);
    // A buffer shorter than its stated size is not read past its end.
    RgbaImage lying = opaque(8, 8);
    lying.pixels.resize(10);
    EXPECT_EQ(TexturePack::trim(lying).image.width, 1);

    // Pixels of a mask colour are transparent.
    RgbaImage masked = opaque(6, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            if (x < 2 || y > 3) {
                uint8_t* p = &masked.pixels[(size_t(y) * 6 + size_t(x)) * 4];
                p[0] = 255, p[1] = 0, p[2] = 255;
            }
    const TexturePack::Trimmed cut = TexturePack::trim(masked, PackMask {255, 0, 255});
    EXPECT_EQ(cut.minX, 2);
    EXPECT_EQ(cut.maxY, 3);
    EXPECT_EQ(cut.image.width, 4);
}

// Many images of random sizes and borders: each placed once, inside the page, on no other, and
// the page holds each image's opaque pixels where its frame points, so drawing the frame at the
// reported offset restores the picture.
TEST(TexturePackTest, EveryImageLandsOnceInsideThePageWhereItsFramePoints)
{
    std::mt19937 random(15);
    auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (const bool growable : {false, true}) {
        TexturePack pack = growable ? TexturePack() : TexturePack(512, 512, false);
        std::map<std::string, std::pair<RgbaImage, std::array<int, 2>>> originals;
        for (int i = 0; i < 60; ++i) {
            const int w = between(1, 60), h = between(1, 60);
            const int x0 = between(0, w - 1), y0 = between(0, h - 1);
            const RgbaImage image = sprite(w, h, x0, y0, between(x0, w - 1), between(y0, h - 1), uint8_t(i));
            const std::string name = "img" + std::to_string(i);
            int offset[2], trim[2];
            pack.addNewImage(image, name, offset, trim);
            originals[name] = {image, {offset[0], offset[1]}};
        }
        ASSERT_TRUE(pack.pack()) << growable;
        const auto cells = placements(pack);
        ASSERT_EQ(cells.size(), originals.size());
        for (auto a = cells.begin(); a != cells.end(); ++a) {
            const TexPackData& c = a->second;
            EXPECT_TRUE(c.x >= 0 && c.y >= 0 && c.x + c.w <= pack.pageWidth() && c.y + c.h <= pack.pageHeight())
                << a->first;
            for (auto b = std::next(a); b != cells.end(); ++b) {
                const TexPackData& d = b->second;
                EXPECT_FALSE(c.x < d.x + d.w && d.x < c.x + c.w && c.y < d.y + d.h && d.y < c.y + c.h)
                    << a->first << " overlaps " << b->first;
            }
        }

        SpriteSheet sheet;
        sheet.buildFromPack(pack);
        RgbaImage page;
        pack.renderToBitmap(page);
        ASSERT_EQ(page.width, pack.pageWidth());
        int wrong = 0;
        for (const auto& [name, original] : originals) {
            const auto& [image, offset] = original;
            const SpriteFrame f = sheet.getFrame(NameHash(name).value);
            const int fx = int(std::lround(f.u * float(page.width))), fy = int(std::lround(f.v * float(page.height)));
            for (int y = 0; y < image.height; ++y)
                for (int x = 0; x < image.width; ++x) {
                    const uint8_t* want = pixel(image, x, y);
                    const int i = x - offset[0], j = y - offset[1];
                    const bool inFrame = i >= 0 && j >= 0 && i < int(f.width) && j < int(f.height);
                    if (!inFrame) {
                        wrong += want[3] != 0; // trimmed away, so it must have been transparent
                        continue;
                    }
                    wrong += std::memcmp(pixel(page, fx + i, fy + j), want, 4) != 0;
                }
            // The padding column right of the frame stays empty.
            wrong += pixel(page, std::min(fx + int(f.width), page.width - 1), fy)[3] != 0
                && fx + int(f.width) < page.width;
        }
        EXPECT_EQ(wrong, 0) << growable;
    }
}

TEST(TexturePackTest, AFixedPageRefusesWhatDoesNotFitAndRepacksFromEmpty)
{
    TexturePack fixed(64, 64, false);
    fixed.addImage(opaque(40, 40, 1), "big");
    fixed.addImage(opaque(20, 20, 2), "small");
    ASSERT_TRUE(fixed.pack());
    const auto first = placements(fixed);
    // Packing again places each image once, where it was.
    ASSERT_TRUE(fixed.pack());
    ASSERT_TRUE(fixed.pack());
    const auto again = placements(fixed);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again.at("big").x, first.at("big").x);
    EXPECT_EQ(again.at("small").y, first.at("small").y);

    fixed.addImage(opaque(70, 10, 3), "wide"); // wider than the page, sorted between the two
    EXPECT_FALSE(fixed.pack());
    const auto partial = placements(fixed);
    EXPECT_EQ(partial.count("big"), 1u); // placed before the one that failed
    EXPECT_EQ(partial.count("wide"), 0u);
    EXPECT_EQ(partial.count("small"), 0u);
    fixed.clear();
    EXPECT_EQ(fixed.pageWidth(), 64);

    TexturePack world(2048, 2048, false);
    world.clear();
    EXPECT_EQ(world.pageWidth(), 2048);
    EXPECT_EQ(world.pageHeight(), 2048);

    // A growable pack made at the largest size is already as large as it gets.
    TexturePack largest(2048, 2048, true);
    largest.addImage(opaque(2048, 2048), "huge");
    EXPECT_FALSE(largest.pack());
    EXPECT_EQ(largest.pageWidth(), 2048);
    // A growable pack made with a size grows from the step above it.
    TexturePack grown(64, 64, true);
    grown.addImage(opaque(100, 10), "long");
    ASSERT_TRUE(grown.pack());
    EXPECT_EQ(grown.pageWidth(), 256);
    EXPECT_EQ(grown.pageHeight(), 128);
}

TEST(TexturePackTest, PagesNamesAndUntrimmedBitmaps)
{
    TexturePack pack(128, 64, false);
    pack.addBitmap(sprite(10, 10, 2, 2, 5, 5), "loose");
    pack.addImage(opaque(30, 20), "solid");
    int offset[2] = {5, 5}, trim[2] = {5, 5};
    pack.addBitmap(opaque(10, 10, 9), "loose", offset, trim);
    EXPECT_EQ(offset[0], 0);
    EXPECT_EQ(trim[1], 0);
    ASSERT_TRUE(pack.pack());
    const auto cells = placements(pack);
    const TexPackData solid = cells.at("solid");
    EXPECT_EQ(pack.nameAt(solid.x + 3, solid.y + 3), "solid");
    EXPECT_EQ(pack.nameAt(solid.x + solid.w - 1, solid.y), "solid"); // the padding belongs to the cell
    EXPECT_EQ(pack.nameAt(127, 63), "");
    EXPECT_EQ(pack.nameAt(-1, 0), "");

    pack.setNormalMap(opaque(4, 4, 7), "solid", 1, 1, 2, 2);
    RgbaImage colour, normal, lum;
    pack.renderPages(colour, normal, lum);
    EXPECT_EQ(pixel(normal, 127, 63)[2], 255); // flat where nothing lies
    EXPECT_EQ(pixel(normal, 127, 63)[0], 128);
    EXPECT_EQ(pixel(lum, 127, 63)[3], 255);
    EXPECT_EQ(pixel(normal, solid.x, solid.y)[2], 7);
    EXPECT_EQ(pixel(normal, solid.x, solid.y)[0], 1);
    EXPECT_EQ(pixel(colour, solid.x + 29, solid.y + 19)[0], 29);

    EXPECT_THROW(pack.setLumMap(opaque(2, 2), "nobody", 0, 0, 1, 1), FatalErrorException);
}

TEST(TexturePackTest, AFolderWithCompanionsPacksAndSavesBack)
{
    TempFolder temp;
    const std::string folder = temp.file("minimaps");
    writePng(folder + "/stage_a.png", sprite(40, 30, 4, 3, 35, 25));
    writePng(folder + "/norm/stage_a.png", sprite(40, 30, 0, 0, 39, 29, 200)); // as large: cut to the trim
    writePng(folder + "/lum/stage_a.png", sprite(8, 8, 0, 0, 7, 7, 100)); // smaller: taken whole
    writePng(folder + "/stage_b.png", sprite(20, 20, 1, 1, 0, 0)); // nothing opaque
    writePng(folder + "/norm/stage_b.png", opaque(2, 2, 50)); // smaller than its image: taken whole
    temp.write("minimaps/broken.png", "not a PNG at all");
    temp.write("minimaps/notes.txt", "ignored");

    TexturePack pack(256, 256, false);
    std::vector<std::string> added;
    {
        LogCapture log;
        pack.addDirectory(folder, true, [&](const std::string& name, int ox, int oy, int tx, int ty) {
            added.push_back(name + " " + std::to_string(ox) + "," + std::to_string(oy) + " " + std::to_string(tx) + ","
                + std::to_string(ty));
        });
        EXPECT_TRUE(log.contains("broken.png")) << log.joined();
    }
    EXPECT_EQ(added, (std::vector<std::string> {"stage_a 4,3 -5,-5", "stage_b 0,0 -20,-20"}));
    EXPECT_TRUE(pack.hasNormals());
    EXPECT_TRUE(pack.hasLum());
    const auto a = pack.find("stage_a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->normal.width, 32);
    EXPECT_EQ(a->normal.height, 23);
    EXPECT_EQ(pixel(a->normal, 0, 0)[0], 4); // from the trimmed corner
    EXPECT_EQ(a->luminance.width, 8);
    EXPECT_EQ(pack.find("stage_b")->colour.width, 1);
    EXPECT_EQ(pack.find("stage_b")->normal.width, 2);
    EXPECT_EQ(placements(pack).size(), 2u); // packed at the end

    // Keeping the extension names the images by their file names.
    TexturePack named(256, 256, false);
    named.addDirectory(folder, false);
    EXPECT_TRUE(named.find("stage_a.png"));

    // A folder that is not there adds nothing and packs nothing.
    TexturePack none(64, 64, false);
    none.addImage(opaque(4, 4), "kept");
    none.addDirectory(temp.file("missing"), true);
    EXPECT_TRUE(placements(none).empty());

    const std::string out = temp.file("saved/deeper");
    ASSERT_TRUE(pack.saveImages(out));
    const RgbaImage back = readPng(out + "/stage_a.png");
    EXPECT_EQ(back.width, 32);
    EXPECT_EQ(back.pixels, a->colour.pixels);

    ASSERT_TRUE(pack.savePage(temp.file("page.png")));
    ASSERT_TRUE(pack.splitPage(temp.file("page.png"), temp.file("split")));
    const RgbaImage piece = readPng(temp.file("split/stage_a"));
    EXPECT_EQ(piece.width, 33); // the cell, padding included
    EXPECT_EQ(pixel(piece, 0, 0)[0], 4);

    // Image names become file names only when they are plain names.
    TexturePack hostile(64, 64, false);
    hostile.addImage(opaque(2, 2), "../escape");
    LogCapture log;
    EXPECT_FALSE(hostile.saveImages(temp.file("hostile")));
    EXPECT_TRUE(log.contains("not a plain file name"));
    EXPECT_FALSE(std::filesystem::exists(temp.file("escape.png")));
}

} // namespace
