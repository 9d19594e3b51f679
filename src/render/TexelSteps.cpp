/*
 * Compares neighbouring texels of an RGBA image once, in the constructor, and keeps one bit per
 * comparison. stepsUv later turns a texture rectangle into spans of columns and rows and tests
 * those bits with anySet, without the pixels. Each bit set is laid out so that one anySet call
 * covers one contiguous run.
 */
#include "render/TexelSteps.h"

#include <algorithm>
#include <cmath>
#include <cstring>

TexelSteps::TexelSteps(int width, int height, std::span<const uint8_t> rgba, bool bottomFirst)
    : width_(std::max(width, 0))
    , height_(std::max(height, 0))
    , rowWords_((size_t(width_) + 63) / 64)
    , columnWords_((size_t(height_) + 63) / 64)
{
    // Too few bytes for the stated size leave a 0 x 0 image with no bits, and stepsUv then answers
    // false.
    if (rgba.size() < size_t(width_) * size_t(height_) * 4) {
        width_ = height_ = 0;
        return;
    }
    differsBelow_.assign(rowWords_ * size_t(height_), 0);
    differsRight_.assign(columnWords_ * size_t(width_), 0);
    const auto texel = [&](int x, int y) {
        uint32_t value = 0;
        // With bottomFirst and height 4, row 0 from the top is stored row 3.
        std::memcpy(&value, rgba.data() + (size_t(bottomFirst ? height_ - 1 - y : y) * size_t(width_) + size_t(x)) * 4,
            sizeof value);
        return value;
    };
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const uint32_t here = texel(x, y);
            if (y + 1 < height_ && here != texel(x, y + 1))
                differsBelow_[size_t(y) * rowWords_ + size_t(x) / 64] |= uint64_t(1) << (x % 64);
            if (x + 1 < width_ && here != texel(x + 1, y))
                differsRight_[size_t(x) * columnWords_ + size_t(y) / 64] |= uint64_t(1) << (y % 64);
        }
}

bool TexelSteps::anySet(const uint64_t* bits, int from, int to)
{
    // From 60 to 70 this tests bits 60 to 63 of one word, then bits 0 to 5 of the next. A full
    // span has its own mask because shifting a 64-bit value by 64 is undefined.
    for (int i = from; i < to;) {
        const uint64_t word = bits[i / 64] >> (i % 64);
        const int span = std::min(64 - i % 64, to - i);
        const uint64_t mask = span == 64 ? ~uint64_t(0) : (uint64_t(1) << span) - 1;
        if ((word & mask) != 0)
            return true;
        i += span;
    }
    return false;
}

bool TexelSteps::stepsUv(
    float u, float v, float uSize, float vSize, std::vector<float>& columns, std::vector<float>& rows) const
{
    if (!(uSize > 0) || !(vSize > 0) || !std::isfinite(u) || !std::isfinite(v) || !std::isfinite(uSize)
        || !std::isfinite(vSize) || width_ <= 0 || height_ <= 0)
        return false;
    // The texels nearest sampling reaches from inside the rectangle: a coordinate worked out a
    // little short or long only widens the span.
    const double x0 = std::floor(double(u) * width_), x1 = std::ceil((double(u) + uSize) * width_);
    const double y0 = std::floor(double(v) * height_), y1 = std::ceil((double(v) + vSize) * height_);
    if (x0 < 0 || y0 < 0 || x1 > width_ || y1 > height_ || !(x0 < x1) || !(y0 < y1))
        return false;
    // Height 8, v 0.25 and vSize 0.5 give rows 2 to 5; a change between rows 3 and 4 is held in
    // row 3's bits and appended as (4 / 8 - 0.25) / 0.5 = 0.5.
    const int c0 = int(x0), c1 = int(x1), r0 = int(y0), r1 = int(y1);
    // A step at texel k lies at k / size in the image: the fraction of the rectangle from there.
    for (int y = r0 + 1; y < r1; ++y)
        if (anySet(&differsBelow_[size_t(y - 1) * rowWords_], c0, c1))
            rows.push_back(float((double(y) / height_ - double(v)) / double(vSize)));
    for (int x = c0 + 1; x < c1; ++x)
        if (anySet(&differsRight_[size_t(x - 1) * columnWords_], r0, r1))
            columns.push_back(float((double(x) / width_ - double(u)) / double(uSize)));
    return true;
}
