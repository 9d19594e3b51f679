#pragma once
// PNG files in and out through libpng: any PNG (palette, grey, 1- to 16-bit, interlaced or not)
// decodes to 8-bit RGBA rows; captures encode 8-bit RGB or RGBA. Samples are taken as stored: no
// gamma or colour profile applies, since normal and luminance maps are data, not colours, and
// colour images are drawn as their files hold them. Any thread.

#include "core/ByteIO.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct RgbaImage
{
    int width = 0;
    int height = 0;
    // width * height * 4 bytes, rows from the top (or from the bottom when decoded so).
    std::vector<uint8_t> pixels;
};

enum class RowOrder
{
    TopFirst,
    // GL's order for texture uploads; decoding straight into it saves a copy.
    BottomFirst,
};

// The largest side accepted from a file (the game's largest texture is 2048 square); larger images
// are refused before anything is allocated for them.
constexpr int kMaxPngSide = 4096;

// Decodes `bytes`; false with `error` set (what failed) for a corrupt, truncated or oversized file,
// or one whose header claims more pixels than its bytes could hold.
[[nodiscard]] bool decodePng(
    std::span<const uint8_t> bytes, RgbaImage& out, std::string& error, RowOrder order = RowOrder::TopFirst);
// Encodes width x height RGBA rows from the top; `keepAlpha` false writes RGB.
[[nodiscard]] bool encodePng(int width, int height, std::span<const uint8_t> rgba, bool keepAlpha, Bytes& out);
