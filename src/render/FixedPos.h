#pragma once
// The position unit of game code: a signed 32-bit value with 7 fraction bits, one unit being
// 1/128 pixel (a 32-pixel tile is 4096 units). Everything that is drawn takes float pixels; only
// the renderer's and the line render's fixed-position operations take these values directly.

#include <cstdint>

using FixedPos = int32_t;

constexpr int kFixedShift = 7;
constexpr FixedPos kFixedOne = 1 << kFixedShift;
constexpr FixedPos kFixedTile = 32 * kFixedOne;

// Integer pixels: an arithmetic shift, so the floor of value / 128 (-1 unit is pixel -1).
constexpr int32_t fixedToPixels(FixedPos v) { return v >> kFixedShift; }
constexpr FixedPos pixelsToFixed(int32_t pixels)
{
    return static_cast<FixedPos>(static_cast<uint32_t>(pixels) << kFixedShift);
}
constexpr float fixedToFloat(FixedPos v) { return static_cast<float>(v) / static_cast<float>(kFixedOne); }
