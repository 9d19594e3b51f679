/*
 * Checks the PNG encoder and decoder against pixels that are computed without libpng's reading
 * side. makeImage builds raw samples, writeWithLibpng turns them into a file, and expectedRgba
 * turns the same samples into the bytes decodePng must return, so a mismatch points at the
 * decoder. Files that a normal writer would not produce, such as ones whose header claims too
 * much, are put together chunk by chunk by pngOfChunks and ihdr. The refusal test also measures
 * the largest allocation made during a decode and runs seed files from the source tree.
 */
#include "platform/PngImage.h"

#include "core/FileUtil.h"
#include "support/AllocationWatch.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdlib>
#include <string>

namespace {

// Because 37 is odd, 256 consecutive bytes are all different, so a swapped row or channel in a
// small image shows up. The bytes start 11, 48, 85, 122; the first pixel's alpha is therefore 122,
// which can be told from an opaque 255.
std::vector<uint8_t> pattern(int w, int h)
{
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = uint8_t(i * 37 + 11);
    return rgba;
}

// An image as a PNG file stores it: samples per pixel at the file's bit depth, before any
// conversion, and what the decoder must make of them.
struct StoredImage
{
    int width = 13; // not a multiple of 8, so the interlace passes have partial blocks
    int height = 11;
    int colourType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool adam7 = false;
    // An empty palette means that no PLTE chunk is written.
    std::vector<png_color> palette;
    // May be shorter than the palette; entries past its end are opaque.
    std::vector<uint8_t> paletteAlpha; // tRNS for palette images
    // Given at the file's own bit depth, since it is compared with samples before they are scaled
    // to 8 bits.
    std::optional<png_color_16> transparentColour; // tRNS for grey and RGB images
    // Reaches the file only; expectedRgba ignores it on purpose.
    std::optional<double> fileGamma;
    // There must be height rows of full length, as the writer and expectedRgba index them without
    // checking. Each sample takes one element even at 1 bit.
    std::vector<std::vector<uint16_t>> samples; // per row: channels x width samples

    // An even count means that the last sample of a pixel is its alpha, which expectedRgba relies
    // on.
    int channels() const
    {
        switch (colourType) {
        case PNG_COLOR_TYPE_GRAY:
        case PNG_COLOR_TYPE_PALETTE:
            return 1;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return 2;
        case PNG_COLOR_TYPE_RGB:
            return 3;
        default:
            return 4;
        }
    }
};

// Samples that tell rounding from truncation at 16 bits (0x12FF rounds to 0x13) and use the whole
// range at low bit depths.
StoredImage makeImage(int colourType, int bitDepth, bool adam7)
{
    StoredImage image;
    image.colourType = colourType;
    image.bitDepth = bitDepth;
    image.adam7 = adam7;
    // The largest sample value: 1 at 1 bit, 255 at 8 bits, 65535 at 16 bits.
    const uint32_t top = (1u << bitDepth) - 1;
    for (int y = 0; y < image.height; ++y) {
        auto& row = image.samples.emplace_back();
        for (int x = 0; x < image.width; ++x)
            for (int c = 0; c < image.channels(); ++c) {
                // For x = 1, y = 0, c = 0 this gives 7 * 0x12FF = 34041, kept whole at 16 bits and
                // reduced to 249 at 8 bits. The c * 5 term makes the channels of a pixel differ,
                // so that swapped channels are noticed.
                const uint32_t v = uint32_t(x * 7 + y * 13 + c * 5) * 0x12FFu + 0x0080u * uint32_t(c);
                // Palette samples are indices and stay within 0 to 6, because only seven entries
                // are defined below even where the bit depth could hold more.
                row.push_back(uint16_t(colourType == PNG_COLOR_TYPE_PALETTE ? (x + y) % 7 : v % (top + 1)));
            }
    }
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        for (uint8_t i = 0; i < 7; ++i)
            image.palette.push_back({uint8_t(i * 30), uint8_t(255 - i * 20), uint8_t(i * i)});
        // Four alphas for seven entries, so indices 4 to 6 test the opaque default.
        image.paletteAlpha = {0, 128, 255, 7};
    }
    return image;
}

// At 16 bits it rounds to nearest by adding half the divisor: 0x12FF is 4863, and (4863 * 255 +
// 32767) / 65535 gives 19, where taking the high byte would give 18. At lower depths the division
// leaves no remainder, because 1, 3, 15 and 255 all divide 255; a 2-bit 2 becomes 170.
uint8_t to8(uint32_t v, int bitDepth)
{
    if (bitDepth == 16)
        return uint8_t((v * 255 + 32767) / 65535);
    return uint8_t(v * 255 / ((1u << bitDepth) - 1));
}

// The 8-bit RGBA rows, top first, worked out from the stored samples without libpng.
std::vector<uint8_t> expectedRgba(const StoredImage& image)
{
    std::vector<uint8_t> out;
    const int n = image.channels();
    for (const auto& row : image.samples)
        for (int x = 0; x < image.width; ++x) {
            const uint16_t* s = &row[size_t(x * n)];
            if (image.colourType == PNG_COLOR_TYPE_PALETTE) {
                // The index is used as stored and never scaled; the colours in the palette are
                // already 8-bit.
                const png_color c = image.palette[s[0]];
                out.insert(out.end(),
                    {c.red, c.green, c.blue,
                        s[0] < image.paletteAlpha.size() ? image.paletteAlpha[s[0]] : uint8_t(255)});
                continue;
            }
            const bool grey = n <= 2;
            // A grey sample is repeated in all three colour channels.
            const uint16_t r = s[0], g = grey ? s[0] : s[1], b = grey ? s[0] : s[2];
            uint8_t alpha = (n == 2 || n == 4) ? to8(s[n - 1], image.bitDepth) : 255;
            // The match is made on the stored samples, before to8. At 16 bits several samples
            // share one 8-bit value, and only the exact one may turn transparent.
            if (const auto& key = image.transparentColour) {
                if (grey ? key->gray == s[0] : (key->red == r && key->green == g && key->blue == b))
                    alpha = 0;
            }
            out.insert(out.end(), {to8(r, image.bitDepth), to8(g, image.bitDepth), to8(b, image.bitDepth), alpha});
        }
    return out;
}

// The libpng write callback. It is called with successive pieces of the file, so it must append to
// the Bytes object registered through png_set_write_fn.
void appendBytes(png_structp png, png_bytep data, size_t length)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// The file, written with libpng's own writer.
Bytes writeWithLibpng(const StoredImage& image)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    Bytes file;
    std::vector<std::vector<uint8_t>> packed;
    for (const auto& row : image.samples) {
        // The length is rounded up to whole bytes: 13 samples of 4 bits are 52 bits and take 7
        // bytes. The zero fill matters because low-depth samples are ORed in below.
        auto& bytes = packed.emplace_back((row.size() * size_t(image.bitDepth) + 7) / 8, 0);
        for (size_t i = 0; i < row.size(); ++i) {
            if (image.bitDepth == 16) {
                // PNG stores 16-bit samples with the high byte first, whatever the byte order of
                // the machine.
                bytes[2 * i] = uint8_t(row[i] >> 8);
                bytes[2 * i + 1] = uint8_t(row[i]);
            } else {
                const size_t bit = i * size_t(image.bitDepth);
                // The leftmost sample goes into the highest bits. At 2 bits, samples 0 to 3 of a
                // byte are shifted by 6, 4, 2 and 0; at 8 bits the shift is always 0.
                bytes[bit / 8] |= uint8_t(row[i] << (8 - image.bitDepth - bit % 8));
            }
        }
    }
    // These point into packed, which has to stay alive and unchanged until the image is written.
    std::vector<png_bytep> rows;
    for (auto& row : packed)
        rows.push_back(row.data());
    // An error inside libpng jumps back here. The vectors are all built before this point, so such
    // a jump skips none of their constructors or destructors.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng could not write the fixture";
        return {};
    }
    png_set_write_fn(png, &file, appendBytes, nullptr);
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), image.bitDepth, image.colourType,
        image.adam7 ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!image.palette.empty())
        png_set_PLTE(png, info, image.palette.data(), int(image.palette.size()));
    // For a palette, tRNS carries one alpha per entry; the other form below carries a single
    // colour to match.
    if (!image.paletteAlpha.empty())
        png_set_tRNS(png, info, image.paletteAlpha.data(), int(image.paletteAlpha.size()), nullptr);
    if (image.transparentColour)
        png_set_tRNS(png, info, nullptr, 0, &*image.transparentColour);
    if (image.fileGamma)
        png_set_gAMA(png, info, *image.fileGamma);
    // Palette, transparency and gamma have to be set before this call, which writes the chunks
    // that precede the image data.
    png_write_info(png, info);
    // Takes all the rows at once, which lets libpng go over them several times for the Adam7
    // passes.
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return file;
}

// A PNG made of the signature and the given chunks, each with its real CRC.
Bytes pngOfChunks(const std::vector<std::pair<std::string, Bytes>>& chunks)
{
    Bytes file {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (const auto& [type, data] : chunks) {
        // The length is big-endian and counts the data alone, without type or CRC: 13 for an IHDR.
        for (int i = 3; i >= 0; --i)
            file.push_back(uint8_t(data.size() >> (8 * i)));
        Bytes body(type.begin(), type.end());
        body.insert(body.end(), data.begin(), data.end());
        // The CRC covers the type and the data but not the length, hence the joined body.
        const uLong crc = crc32(0, body.data(), uInt(body.size()));
        file.insert(file.end(), body.begin(), body.end());
        for (int i = 3; i >= 0; --i)
            file.push_back(uint8_t(crc >> (8 * i)));
    }
    return file;
}

// The 13 data bytes of an IHDR chunk. Any size is accepted, so a test can declare dimensions that
// the rest of the file does not back up.
Bytes ihdr(uint32_t width, uint32_t height)
{
    Bytes data;
    for (const uint32_t v : {width, height})
        for (int i = 3; i >= 0; --i)
            data.push_back(uint8_t(v >> (8 * i)));
    data.insert(data.end(), {8, 6, 0, 0, 0}); // 8-bit RGBA
    return data;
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
    // A row is 3 pixels of 4 bytes, so 12 bytes; bottom-first order puts the file's first row in
    // the second half.
    EXPECT_TRUE(std::equal(rgba.begin(), rgba.begin() + 12, bottom.pixels.begin() + 12));
    EXPECT_TRUE(std::equal(rgba.begin() + 12, rgba.end(), bottom.pixels.begin()));

    // Without alpha the colours stay and every pixel decodes opaque.
    ASSERT_TRUE(encodePng(3, 2, rgba, false, png));
    // png and top still hold the earlier results. If the new bytes were appended instead of
    // replacing them, the alpha below would still read 122.
    ASSERT_TRUE(decodePng(png, top, error));
    EXPECT_EQ(top.pixels[0], rgba[0]);
    EXPECT_EQ(top.pixels[3], 255);
}

// Every colour type at its bit depths, interlaced and not, written by libpng's own writer and
// checked against values worked out from the stored samples.
TEST(PngImageTest, EveryBitDepthAndInterlacingDecodesExactly)
{
    struct Case
    {
        const char* what;
        int colourType;
        int bitDepth;
        bool adam7;
    };
    // Low depths exercise unpacking and scaling, 16 bits exercises rounding, and the palette cases
    // exercise lookup with missing alphas.
    const Case cases[] = {
        {"RGBA 16-bit Adam7", PNG_COLOR_TYPE_RGBA, 16, true},
        {"RGBA 16-bit", PNG_COLOR_TYPE_RGBA, 16, false},
        {"RGB 16-bit Adam7", PNG_COLOR_TYPE_RGB, 16, true},
        {"grey and alpha 16-bit Adam7", PNG_COLOR_TYPE_GRAY_ALPHA, 16, true},
        {"grey 16-bit Adam7", PNG_COLOR_TYPE_GRAY, 16, true},
        {"RGBA 8-bit Adam7", PNG_COLOR_TYPE_RGBA, 8, true},
        {"grey and alpha 8-bit", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false},
        {"grey 1-bit Adam7", PNG_COLOR_TYPE_GRAY, 1, true},
        {"grey 2-bit", PNG_COLOR_TYPE_GRAY, 2, false},
        {"grey 4-bit Adam7", PNG_COLOR_TYPE_GRAY, 4, true},
        {"palette 4-bit Adam7 with transparency", PNG_COLOR_TYPE_PALETTE, 4, true},
        {"palette 8-bit", PNG_COLOR_TYPE_PALETTE, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const StoredImage stored = makeImage(c.colourType, c.bitDepth, c.adam7);
        const Bytes file = writeWithLibpng(stored);
        for (const RowOrder order : {RowOrder::TopFirst, RowOrder::BottomFirst}) {
            RgbaImage image;
            std::string error;
            ASSERT_TRUE(decodePng(file, image, error, order)) << error;
            ASSERT_EQ(image.width, stored.width);
            ASSERT_EQ(image.height, stored.height);
            std::vector<uint8_t> expected = expectedRgba(stored);
            if (order == RowOrder::BottomFirst) {
                std::vector<uint8_t> flipped;
                const size_t stride = size_t(stored.width) * 4;
                // With a stride of 52 bytes, the last row, bytes 520 to 571, is copied first.
                for (int y = stored.height - 1; y >= 0; --y)
                    flipped.insert(flipped.end(), expected.begin() + long(stride * size_t(y)),
                        expected.begin() + long(stride * size_t(y + 1)));
                expected = flipped;
            }
            EXPECT_EQ(image.pixels, expected);
        }
    }

    // A single transparent colour of an RGB or grey image becomes alpha 0.
    for (const int colourType : {PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_GRAY}) {
        StoredImage stored = makeImage(colourType, 8, false);
        // The key is the first pixel of row 2, so at least one pixel is sure to match it.
        const auto& s = stored.samples[2];
        stored.transparentColour = png_color_16 {
            0, s[0], s[colourType == PNG_COLOR_TYPE_RGB ? 1 : 0], s[colourType == PNG_COLOR_TYPE_RGB ? 2 : 0], s[0]};
        RgbaImage image;
        std::string error;
        ASSERT_TRUE(decodePng(writeWithLibpng(stored), image, error)) << error;
        EXPECT_EQ(image.pixels, expectedRgba(stored));
        // Byte 107 is the alpha of that pixel. Checking it directly proves that the key took
        // effect, apart from what expectedRgba says.
        EXPECT_EQ(image.pixels[size_t(2 * stored.width * 4 + 3)], 0);
    }
}

// Normal and luminance maps are data: a file that declares its samples linear (gamma 1.0) decodes
// to the samples it stores, as every other file does.
TEST(PngImageTest, SamplesAreTakenAsStoredWhateverGammaTheFileDeclares)
{
    for (const double gamma : {1.0, 1 / 2.2, 0.8}) {
        SCOPED_TRACE(gamma);
        StoredImage stored = makeImage(PNG_COLOR_TYPE_RGB, 8, false);
        // As expectedRgba never looks at the gamma, any correction by the decoder shows as a
        // difference.
        stored.fileGamma = gamma;
        RgbaImage image;
        std::string error;
        ASSERT_TRUE(decodePng(writeWithLibpng(stored), image, error)) << error;
        EXPECT_EQ(image.pixels, expectedRgba(stored));
    }
}

// Refusals say what failed and allocate nothing near what a lying header claims: the old decoder
// zero-filled 1 GiB for a 16384-pixel square header, and libpng allocated a declared 1 GiB text
// chunk before finding it missing.
TEST(PngImageTest, RefusesBrokenOversizedAndImpossibleFiles)
{
    const Bytes tinyIdat {0x78, 0x9c, 0x63, 0x60, 0x40, 0x05, 0x00, 0x00, 0x10, 0x00, 0x01};
    Bytes hugeText = pngOfChunks({{"IHDR", ihdr(1, 1)}});
    for (const uint8_t b : std::initializer_list<uint8_t> {0x40, 0, 0, 0, 't', 'E', 'X', 't', 'k', 'e', 'y', 0})
        hugeText.push_back(b); // a text chunk of 1 GiB, of which 4 bytes are present
    // Width, height and samples are replaced together, because makeImage filled them for 13 by 11.
    StoredImage wide = makeImage(PNG_COLOR_TYPE_RGB, 8, false);
    wide.width = kMaxPngSide;
    wide.height = 1;
    wide.samples.resize(1);
    wide.samples[0].assign(size_t(kMaxPngSide) * 3, 9);
    Bytes cut = writeWithLibpng(makeImage(PNG_COLOR_TYPE_RGBA, 16, true));
    // Half the file keeps a valid header but runs out during the image data.
    cut.resize(cut.size() / 2);

    struct Case
    {
        const char* what;
        Bytes file;
        const char* error; // empty: the file decodes
    };
    // The 68 bytes in the expected message are 8 for the signature, 25 for IHDR, 23 for IDAT with
    // its 11 data bytes, and 12 for IEND. Each text is looked for as a part of the message, not as
    // the whole.
    const Case cases[] = {
        {"a 16384-pixel square header", pngOfChunks({{"IHDR", ihdr(16384, 16384)}, {"IDAT", tinyIdat}, {"IEND", {}}}),
            "exceeds user limit"},
        {"one column past the largest side", pngOfChunks({{"IHDR", ihdr(kMaxPngSide + 1, 1)}, {"IEND", {}}}),
            "exceeds user limit"},
        {"the largest side", writeWithLibpng(wide), ""},
        {"a largest-size header in a tiny file",
            pngOfChunks({{"IHDR", ihdr(kMaxPngSide, kMaxPngSide)}, {"IDAT", tinyIdat}, {"IEND", {}}}),
            "a header of 4096x4096 pixels cannot come from a file of 68 bytes"},
        {"a text chunk declared 1 GiB long", hugeText, "the file ends early"},
        {"cut in the image data", cut, "the file ends early"},
        {"not a PNG", Bytes(100, 'x'), "Not a PNG file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RgbaImage image;
        std::string error;
        AllocationWatch watch;
        const bool ok = decodePng(c.file, image, error);
        // Read straight after the decode, before the checks below can allocate for their messages.
        const size_t largest = watch.largestAllocation();
        EXPECT_EQ(ok, *c.error == '\0') << error;
        // An empty text is found in any string, so this line asks nothing of files that decode.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        if (!ok) {
            EXPECT_TRUE(image.pixels.empty());
            // The limit is 1 MiB, whereas the pixels of a 4096-pixel square would take 64 MiB.
            if (AllocationWatch::available()) {
                EXPECT_LT(largest, size_t(1) << 20);
            }
        }
    }

    // The image fuzz target's seeds: small files of each kind decode, a cut file and a file of
    // another kind are refused.
    const std::string corpus = std::string(std::getenv("KESTRUNE_SOURCE_DIR")) + "/fuzz/corpus/png_image/";
    // The folder is found through KESTRUNE_SOURCE_DIR, which has to be set wherever the tests run.
    for (const auto& [file, ok] : std::vector<std::pair<std::string, bool>> {{"rgba_2x2", true}, {"palette_1x1", true},
             {"grey16_1x2", true}, {"huge_header", false}, {"truncated", false}, {"not_png", false}}) {
        const auto bytes = readWholeFile(corpus + file);
        ASSERT_TRUE(bytes.has_value()) << file;
        RgbaImage image;
        std::string error;
        EXPECT_EQ(decodePng(*bytes, image, error), ok) << file << ": " << error;
        EXPECT_EQ(error.empty(), ok) << file;
    }
    Bytes out;
    // A 2x2 image needs 16 bytes, so this is one short. The next call has a buffer that fits its
    // size and must fail for the zero width alone.
    EXPECT_FALSE(encodePng(2, 2, std::vector<uint8_t>(15), true, out));
    EXPECT_FALSE(encodePng(0, 2, {}, true, out));
}

} // namespace
