#include "platform/PngImage.h"

#include "core/FileUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::vector<uint8_t> pattern(int w, int h)
{
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = uint8_t(i * 37 + 11);
    return rgba;
}

TEST(PngImageTest, RoundTripInBothRowOrders)
{
    const auto rgba = pattern(3, 2);
    Bytes png;
    ASSERT_TRUE(encodePng(3, 2, rgba, true, png));
    RgbaImage top, bottom;
    std::string error;
    ASSERT_TRUE(decodePng(png, top, error)) << error;
    EXPECT_EQ(top.width, 3);
    EXPECT_EQ(top.height, 2);
    EXPECT_EQ(top.pixels, rgba);
    ASSERT_TRUE(decodePng(png, bottom, error, RowOrder::BottomFirst)) << error;
    EXPECT_TRUE(std::equal(rgba.begin(), rgba.begin() + 12, bottom.pixels.begin() + 12));
    EXPECT_TRUE(std::equal(rgba.begin() + 12, rgba.end(), bottom.pixels.begin()));

    // Without alpha the colours stay and every pixel decodes opaque.
    ASSERT_TRUE(encodePng(3, 2, rgba, false, png));
    ASSERT_TRUE(decodePng(png, top, error));
    EXPECT_EQ(top.pixels[0], rgba[0]);
    EXPECT_EQ(top.pixels[3], 255);
}

// The seed files of the image fuzz target cover the refusals: a header claiming 100000x100000
// pixels is refused before anything that size is allocated, a cut file and a file of another
// kind are refused with what failed.
TEST(PngImageTest, RefusesBrokenAndOversizedFiles)
{
    const std::string corpus = std::string(std::getenv("KESTRUNE_SOURCE_DIR")) + "/fuzz/corpus/png_image/";
    struct
    {
        const char* file;
        bool ok;
        const char* error;
    } const cases[] = {
        {"rgba_2x2", true, ""},
        {"palette_1x1", true, ""},
        {"grey16_1x2", true, ""},
        {"huge_header", false, "outside"},
        {"truncated", false, ""},
        {"not_png", false, ""},
    };
    for (const auto& c : cases) {
        const auto bytes = readWholeFile(corpus + c.file);
        ASSERT_TRUE(bytes.has_value()) << c.file;
        RgbaImage image;
        std::string error;
        EXPECT_EQ(decodePng(*bytes, image, error), c.ok) << c.file;
        if (!c.ok) {
            EXPECT_FALSE(error.empty()) << c.file;
            EXPECT_NE(error.find(c.error), std::string::npos) << c.file << ": " << error;
            EXPECT_TRUE(image.pixels.empty()) << c.file;
        }
    }
    Bytes out;
    EXPECT_FALSE(encodePng(2, 2, std::vector<uint8_t>(15), true, out));
    EXPECT_FALSE(encodePng(0, 2, {}, true, out));
}

} // namespace
