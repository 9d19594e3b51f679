#pragma once
// PNG files in and out through libpng: any PNG (palette, grey, 16-bit, interlaced) decodes to 8-bit
// RGBA rows from the top; captures encode 8-bit RGB or RGBA. Any thread.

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

// The largest side accepted from a file; larger images are refused before anything is allocated.
constexpr int kMaxPngSide = 16384;

// Decodes `bytes`; false with `error` set (what failed) for a corrupt, truncated or oversized file.
[[nodiscard]] bool decodePng(
    std::span<const uint8_t> bytes, RgbaImage& out, std::string& error, RowOrder order = RowOrder::TopFirst);
// Encodes width x height RGBA rows from the top; `keepAlpha` false writes RGB.
[[nodiscard]] bool encodePng(int width, int height, std::span<const uint8_t> rgba, bool keepAlpha, Bytes& out);
