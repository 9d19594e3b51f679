#pragma once
// Where neighbouring texels of an image differ, so the places across a sprite's texture rectangle
// where what it samples changes are found without the image: a sprite that moved by less than a
// texel over rows of equal texels draws the same bytes there. Worked out once when the image is
// loaded (2 bits a texel); plain values, no GL, no thread affinity.

#include <cstdint>
#include <span>
#include <vector>

class TexelSteps
{
public:
    // `rgba` holds width x height RGBA bytes, rows from the bottom when `bottomFirst`.
    TexelSteps(int width, int height, std::span<const uint8_t> rgba, bool bottomFirst);

    int width() const { return width_; }
    int height() const { return height_; }
    // Appends to `rows` the fractions of the texture rectangle from (u, v) to (u + uSize,
    // v + vSize) (fractions of the image, v from the top) at which a texel row a sprite samples
    // (nearest) differs from the row above it in a column it samples, and to `columns` those at
    // which a texel column differs from the one left of it in a row it samples; in order, each
    // strictly inside (0, 1). False (nothing appended) when the rectangle is empty, mirrored, not
    // a number or reaches past the image's edge.
    bool stepsUv(
        float u, float v, float uSize, float vSize, std::vector<float>& columns, std::vector<float>& rows) const;

private:
    // Whether a bit of [from, to) is set in `bits`.
    static bool anySet(const uint64_t* bits, int from, int to);

    int width_ = 0;
    int height_ = 0;
    size_t rowWords_ = 0, columnWords_ = 0;
    // Per row (from the top), a bit per column: the texel differs from the one below it.
    std::vector<uint64_t> differsBelow_;
    // Per column, a bit per row: the texel differs from the one right of it.
    std::vector<uint64_t> differsRight_;
};
