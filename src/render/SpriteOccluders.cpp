#include "render/SpriteOccluders.h"

#include "render/DrawList.h"
#include "render/SpriteRender.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

TextureOpacity::TextureOpacity(int width, int height, std::span<const uint8_t> rgba, bool bottomFirst)
    : width_(std::max(width, 0))
    , height_(std::max(height, 0))
{
    if (width_ > std::numeric_limits<uint16_t>::max() || rgba.size() < size_t(width_) * size_t(height_) * 4)
        return;
    const size_t stride = size_t(width_) + 1;
    shortBefore_.resize(stride * size_t(height_));
    for (int y = 0; y < height_; ++y) {
        const uint8_t* row = rgba.data() + size_t(bottomFirst ? height_ - 1 - y : y) * size_t(width_) * 4;
        uint16_t* counts = &shortBefore_[size_t(y) * stride];
        counts[0] = 0;
        for (int x = 0; x < width_; ++x)
            counts[x + 1] = uint16_t(counts[x] + (row[size_t(x) * 4 + 3] == 255 ? 0 : 1));
    }
}

bool TextureOpacity::opaque(int x0, int y0, int x1, int y1) const
{
    if (shortBefore_.empty() || x0 < 0 || y0 < 0 || x1 > width_ || y1 > height_ || x0 >= x1 || y0 >= y1)
        return false;
    const size_t stride = size_t(width_) + 1;
    for (int y = y0; y < y1; ++y) {
        const uint16_t* counts = &shortBefore_[size_t(y) * stride];
        if (counts[x1] != counts[x0])
            return false;
    }
    return true;
}

namespace {

// The texel span [from, to) of a sampled extent, wrapped into [0, size): one span, or two when it
// crosses the edge. False when the extent is empty or not a number.
bool wrapSpan(float start, float extent, int size, int spans[2][2], int& count)
{
    const double a = std::min(double(start), double(start) + double(extent)) * size;
    const double b = std::max(double(start), double(start) + double(extent)) * size;
    if (!(b > a) || !std::isfinite(a) || !std::isfinite(b) || size <= 0)
        return false;
    const double from = std::floor(a), to = std::ceil(b);
    if (to - from >= size) {
        spans[0][0] = 0;
        spans[0][1] = size;
        count = 1;
        return true;
    }
    const double shift = std::floor(from / size) * size;
    const int lo = int(from - shift), hi = int(to - shift);
    if (hi <= size) {
        spans[0][0] = lo;
        spans[0][1] = hi;
        count = 1;
    } else {
        spans[0][0] = lo;
        spans[0][1] = size;
        spans[1][0] = 0;
        spans[1][1] = hi - size;
        count = 2;
    }
    return true;
}

constexpr bool fullAlpha(uint32_t argb) { return (argb >> 24) == 0xFF; }

void appendRect(float x0, float y0, float x1, float y1, uint32_t index, std::vector<Occluder>& out)
{
    Occluder o {std::min(x0, x1) + kOccluderInset, std::min(y0, y1) + kOccluderInset, std::max(x0, x1) - kOccluderInset,
        std::max(y0, y1) - kOccluderInset, index};
    if (o.x1 > o.x0 && o.y1 > o.y0)
        out.push_back(o);
}

} // namespace

bool TextureOpacity::opaqueUv(float u, float v, float uSize, float vSize) const
{
    int xs[2][2], ys[2][2];
    int nx = 0, ny = 0;
    if (!wrapSpan(u, uSize, width_, xs, nx) || !wrapSpan(v, vSize, height_, ys, ny))
        return false;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            if (!opaque(xs[i][0], ys[j][0], xs[i][1], ys[j][1]))
                return false;
    return true;
}

void appendOccluders(const BaseRenderList& batch, uint32_t index, const TextureOpacity* opacity, float tileCellPixels,
    std::vector<Occluder>& out)
{
    if (opacity == nullptr || batch.technique == nullptr || batch.blendMode == kBlendAdditive)
        return;
    const auto* bytes = static_cast<const uint8_t*>(batch.data());
    const size_t size = batch.instanceSize();
    const float cellU = tileCellPixels / float(opacity->width());
    const float cellV = tileCellPixels / float(opacity->height());
    switch (batch.technique->id) {
    case SpriteTechniqueId::Text:
        return;
    case SpriteTechniqueId::Complex:
    case SpriteTechniqueId::ComplexBG:
    case SpriteTechniqueId::ComplexOvr:
        // The overlay of ComplexOvr mixes colours only: the coverage stays the base texel's.
        for (uint32_t i = 0; i < batch.count(); ++i) {
            ComplexSpriteInstanceData r;
            std::memcpy(&r, bytes + size_t(i) * size, sizeof r);
            std::memcpy(&r.colour, bytes + size_t(i) * size + size - sizeof(uint32_t), sizeof r.colour);
            const SpriteFrame& f = r.frame;
            if (r.rotation != 0.0f || !fullAlpha(r.colour) || !opacity->opaqueUv(f.u, f.v, f.uSize, f.vSize))
                continue;
            const float x = r.x + f.originX * f.width, y = r.y + f.originY * f.height;
            appendRect(x, y, x + f.width, y + f.height, index, out);
        }
        return;
    case SpriteTechniqueId::Tile:
    case SpriteTechniqueId::TileOvr:
    case SpriteTechniqueId::TileOvrBG: {
        // A tile overlay multiplies the cell by its texels: it must be opaque too. Cell (0, 0)
        // is no overlay.
        const bool overlays = batch.technique->id != SpriteTechniqueId::Tile;
        for (uint32_t i = 0; i < batch.count(); ++i) {
            const uint8_t* record = bytes + size_t(i) * size;
            float words[8] = {};
            std::memcpy(words, record, (overlays ? 8 : 4) * sizeof(float));
            uint32_t colour = 0;
            std::memcpy(&colour, record + size - sizeof(uint32_t), sizeof colour);
            if (!fullAlpha(colour) || !opacity->opaqueUv(words[2], words[3], cellU, cellV))
                continue;
            bool hidden = true;
            for (int o = 4; o < 8 && hidden; o += 2)
                if (words[o] != 0.0f || words[o + 1] != 0.0f)
                    hidden = opacity->opaqueUv(words[o], words[o + 1], cellU, cellV);
            if (hidden)
                appendRect(words[0], words[1], words[0] + tileCellPixels, words[1] + tileCellPixels, index, out);
        }
        return;
    }
    }
}
