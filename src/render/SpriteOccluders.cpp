/*
 * Finds the view rectangles that opaque sprite texels are sure to cover, and uses them to cut away
 * the hidden parts of records drawn beneath. `TextureOpacity` turns an image's alpha into running
 * counts per row, and `appendOccluders` asks it about each record of a batch to emit slightly
 * shrunken rectangles labelled with batch and record. `appendTrimmedRecords` picks the occluders
 * drawn after a record, lets `visibleParts` work out what remains and writes one smaller record
 * per remaining rectangle. `dropClearRecords` is a separate pass that removes records showing
 * nothing. Where opacity cannot be established the answer is no, so the record stays drawn.
 */
#include "render/SpriteOccluders.h"

#include "render/DrawList.h"
#include "render/SpriteRender.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <utility>

// Each row gets width + 1 running counts, entry x telling how many texels before x are short of
// full alpha, or show at all. Alphas 255, 0, 128, 255 give 0, 0, 1, 2, 2 for the first table and
// 0, 1, 1, 2, 3 for the second.
TextureOpacity::TextureOpacity(int width, int height, std::span<const uint8_t> rgba, bool bottomFirst)
    : width_(std::max(width, 0))
    , height_(std::max(height, 0))
{
    // A row wider than 65535 could overflow the 16-bit counts, and too few bytes would be read
    // past their end. Both cases leave the tables empty, and empty tables make every question
    // answer false.
    if (width_ > std::numeric_limits<uint16_t>::max() || rgba.size() < size_t(width_) * size_t(height_) * 4)
        return;
    const size_t stride = size_t(width_) + 1;
    shortBefore_.resize(stride * size_t(height_));
    showingBefore_.resize(stride * size_t(height_));
    for (int y = 0; y < height_; ++y) {
        // Table row 0 is the top of the picture in either case: with `bottomFirst` and a height of
        // 4 it is read from stored row 3.
        const uint8_t* row = rgba.data() + size_t(bottomFirst ? height_ - 1 - y : y) * size_t(width_) * 4;
        uint16_t* counts = &shortBefore_[size_t(y) * stride];
        uint16_t* showing = &showingBefore_[size_t(y) * stride];
        counts[0] = 0;
        showing[0] = 0;
        for (int x = 0; x < width_; ++x) {
            const uint8_t alpha = row[size_t(x) * 4 + 3];
            counts[x + 1] = uint16_t(counts[x] + (alpha == 255 ? 0 : 1));
            showing[x + 1] = uint16_t(showing[x] + (alpha == 0 ? 0 : 1));
        }
    }
}

bool TextureOpacity::noneCounted(const std::vector<uint16_t>& before, int x0, int y0, int x1, int y1) const
{
    // Rectangles are half open. An empty one, or one reaching outside the image, answers false
    // instead of passing because no texel speaks against it.
    if (before.empty() || x0 < 0 || y0 < 0 || x1 > width_ || y1 > height_ || x0 >= x1 || y0 >= y1)
        return false;
    const size_t stride = size_t(width_) + 1;
    for (int y = y0; y < y1; ++y) {
        const uint16_t* counts = &before[size_t(y) * stride];
        // Equal counts at both ends mean that no counted texel lies between them, so a row costs
        // one comparison whatever its width.
        if (counts[x1] != counts[x0])
            return false;
    }
    return true;
}

bool TextureOpacity::opaque(int x0, int y0, int x1, int y1) const { return noneCounted(shortBefore_, x0, y0, x1, y1); }

bool TextureOpacity::clear(int x0, int y0, int x1, int y1) const { return noneCounted(showingBefore_, x0, y0, x1, y1); }

namespace {

// The texel span [from, to) of a sampled extent, wrapped into [0, size): one span, or two when it
// crosses the edge. False when the extent is empty or not a number.
bool wrapSpan(float start, float extent, int size, int spans[2][2], int& count)
{
    // Taking the smaller and larger end makes a mirrored extent, which is negative, cover the same
    // texels as the plain one.
    const double a = std::min(double(start), double(start) + double(extent)) * size;
    const double b = std::max(double(start), double(start) + double(extent)) * size;
    // Written as `!(b > a)` so that a NaN, for which every comparison is false, is refused too.
    if (!(b > a) || !std::isfinite(a) || !std::isfinite(b) || size <= 0)
        return false;
    // Rounded outwards, so a texel touched only in part is still examined.
    const double from = std::floor(a), to = std::ceil(b);
    // An extent of a full image or more touches every texel. Returning here also keeps what
    // follows shorter than the image, so it crosses the edge at most once and two spans are
    // enough.
    if (to - from >= size) {
        spans[0][0] = 0;
        spans[0][1] = size;
        count = 1;
        return true;
    }
    // Flooring moves negative positions into range as well: from = -3 with size 64 gives a shift
    // of -64 and lo = 61.
    const double shift = std::floor(from / size) * size;
    const int lo = int(from - shift), hi = int(to - shift);
    if (hi <= size) {
        spans[0][0] = lo;
        spans[0][1] = hi;
        count = 1;
    } else {
        // With size 64, start 0.9 and extent 0.2, the texels run from 57 to 71, which become [57,
        // 64) and [0, 7).
        spans[0][0] = lo;
        spans[0][1] = size;
        spans[1][0] = 0;
        spans[1][1] = hi - size;
        count = 2;
    }
    return true;
}

constexpr bool fullAlpha(uint32_t argb) { return (argb >> 24) == 0xFF; }

void appendRect(float x0, float y0, float x1, float y1, uint32_t index, std::vector<Occluder>& out, uint32_t record = 0)
{
    // The corners may come in either order, as a negative drawn size swaps them. Shrinking each
    // side keeps the occluder within what is really covered; a rectangle no larger than two insets
    // disappears.
    Occluder o {std::min(x0, x1) + kOccluderInset, std::min(y0, y1) + kOccluderInset, std::max(x0, x1) - kOccluderInset,
        std::max(y0, y1) - kOccluderInset, index, record};
    if (o.x1 > o.x0 && o.y1 > o.y0)
        out.push_back(o);
}

// The largest rectangle of set cells of a w x h grid (rows from the top), found row by row over the
// heights of the runs of set cells ending in each row; empty when no cell is set.
TexelRect largestRectangle(const std::vector<uint8_t>& set, int w, int h)
{
    TexelRect best;
    int64_t bestArea = 0;
    std::vector<int> heights(size_t(w), 0), stack;
    for (int row = 0; row < h; ++row) {
        for (int i = 0; i < w; ++i)
            heights[size_t(i)] = set[size_t(row) * size_t(w) + size_t(i)] != 0 ? heights[size_t(i)] + 1 : 0;
        stack.clear();
        // The stack holds columns of rising height. A lower column ends the rectangles of the
        // taller ones before it, and the extra column at i == w, of height 0, ends those still
        // open. Heights 2, 3, 1 give areas 3 and 4 at the third column and 3 at the end, so the 2
        // x 2 rectangle wins.
        for (int i = 0; i <= w; ++i) {
            const int height = i < w ? heights[size_t(i)] : 0;
            while (!stack.empty() && heights[size_t(stack.back())] >= height) {
                const int top = heights[size_t(stack.back())];
                stack.pop_back();
                // The popped height reaches left as far as the column after the next lower one
                // still on the stack, or to column 0 when none is left.
                const int left = stack.empty() ? 0 : stack.back() + 1;
                if (int64_t(top) * (i - left) > bestArea) {
                    bestArea = int64_t(top) * (i - left);
                    best = {left, row + 1 - top, i, row + 1};
                }
            }
            stack.push_back(i);
        }
    }
    return best;
}

} // namespace

const std::vector<TexelRect>& TextureOpacity::opaqueParts(float u, float v, float uSize, float vSize) const
{
    // Keys are the exact bits of the floats, so even a NaN finds its own entry again, which
    // comparing by value would not allow.
    const FrameKey key {std::bit_cast<uint32_t>(u), std::bit_cast<uint32_t>(v), std::bit_cast<uint32_t>(uSize),
        std::bit_cast<uint32_t>(vSize)};
    if (const auto found = parts_.find(key); found != parts_.end())
        return found->second;
    // Frames are few (an image's animation frames): the kept parts are bounded all the same.
    constexpr size_t kMaxKeptFrames = 4096;
    // Emptying the map ends the life of lists returned earlier, so a caller must finish with one
    // list before asking for another frame.
    if (parts_.size() >= kMaxKeptFrames)
        parts_.clear();
    // The entry is made before the checks below: a frame they refuse keeps its empty list and is
    // not examined again.
    std::vector<TexelRect>& parts = parts_[key];
    // The texels the frame samples; an edge a rounding off the image's edge is taken as on it (the
    // parts' occluders keep a sixteenth of a texel away from their edges).
    constexpr double kRounding = 1e-4;
    const double a = double(u) * width_, b = (double(u) + double(uSize)) * width_;
    const double c = double(v) * height_, d = (double(v) + double(vSize)) * height_;
    // Mirrored frames and frames that wrap past the image's edge get no parts; only `opaqueUv`
    // handles those.
    if (shortBefore_.empty() || !(uSize > 0) || !(vSize > 0) || !std::isfinite(a) || !std::isfinite(b)
        || !std::isfinite(c) || !std::isfinite(d) || a < -kRounding || c < -kRounding || b > width_ + kRounding
        || d > height_ + kRounding)
        return parts;
    const int x0 = std::max(int(std::floor(a)), 0), y0 = std::max(int(std::floor(c)), 0);
    const int x1 = std::min(int(std::ceil(b)), width_), y1 = std::min(int(std::ceil(d)), height_);
    const int w = x1 - x0, h = y1 - y0;
    // Limits the work and memory of the search, which visits the frame's texels again for each
    // part.
    if (w <= 0 || h <= 0 || int64_t(w) * h > kMaxPartsFrameTexels)
        return parts;
    const size_t stride = size_t(width_) + 1;
    std::vector<uint8_t> opaque(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        // Two neighbouring counts that are equal mark a texel of full alpha, which turns the
        // running counts back into one flag a texel.
        const uint16_t* counts = &shortBefore_[size_t(y0 + y) * stride];
        for (int x = 0; x < w; ++x)
            opaque[size_t(y) * size_t(w) + size_t(x)] = counts[x0 + x + 1] == counts[x0 + x] ? 1 : 0;
    }
    const auto opaqueRun = [&](int fromX, int fromY, int toX, int toY) {
        // Coordinates here are relative to the frame, so growth stops at the frame's edge even if
        // the image goes on opaque beyond it.
        if (fromX < 0 || fromY < 0 || toX > w || toY > h)
            return false;
        for (int y = fromY; y < toY; ++y)
            for (int x = fromX; x < toX; ++x)
                if (opaque[size_t(y) * size_t(w) + size_t(x)] == 0)
                    return false;
        return true;
    };
    // Texels of full alpha in no part yet.
    std::vector<uint8_t> left = opaque;
    // Greedy: each round takes the largest rectangle of texels not yet used, until the part limit
    // is reached or the best one left is too small.
    for (int k = 0; k < kMaxOpaqueParts; ++k) {
        TexelRect r = largestRectangle(left, w, h);
        if (int64_t(r.x1 - r.x0) * (r.y1 - r.y0) < kMinOpaquePartTexels)
            break;
        // Cleared before growing: the next round must start from other texels, while those gained
        // by growth stay available, so parts may overlap.
        for (int y = r.y0; y < r.y1; ++y)
            std::fill_n(left.begin() + ptrdiff_t(y) * w + r.x0, r.x1 - r.x0, uint8_t(0));
        // Out over texels of full alpha already in other parts, a row or column at a time.
        for (bool grown = true; grown;) {
            // Moving one edge changes the runs tested for the others, so all four are tried until
            // none moves. In a cross whose upright bar was taken first, the second part starts as
            // one arm and grows over the centre to the far end of the other.
            grown = false;
            if (opaqueRun(r.x0 - 1, r.y0, r.x0, r.y1))
                grown = (--r.x0, true);
            if (opaqueRun(r.x1, r.y0, r.x1 + 1, r.y1))
                grown = (++r.x1, true);
            if (opaqueRun(r.x0, r.y0 - 1, r.x1, r.y0))
                grown = (--r.y0, true);
            if (opaqueRun(r.x0, r.y1, r.x1, r.y1 + 1))
                grown = (++r.y1, true);
        }
        // Back from frame to image coordinates, the ones `appendOpaqueParts` expects.
        parts.push_back({r.x0 + x0, r.y0 + y0, r.x1 + x0, r.y1 + y0});
    }
    return parts;
}

namespace {

// The occluders of the opaque parts of an upright record's frame with its top-left corner at (x, y)
// (appendOccluders).
void appendOpaqueParts(const TextureOpacity& opacity, const SpriteFrame& f, float x, float y, uint32_t index,
    uint32_t record, std::vector<Occluder>& out)
{
    // Negated comparisons refuse NaN along with mirrored frames and small records.
    if (!(f.uSize > 0 && f.vSize > 0) || !(f.width >= kPartsMinRecordSide && f.height >= kPartsMinRecordSide))
        return;
    // View pixels a texel.
    const double perTexelX = double(f.width) / (double(f.uSize) * opacity.width());
    const double perTexelY = double(f.height) / (double(f.vSize) * opacity.height());
    if (!(perTexelX >= 0.25 && perTexelY >= 0.25))
        return;
    const double right = double(x) + f.width, bottom = double(y) + f.height;
    for (const TexelRect& t : opacity.opaqueParts(f.u, f.v, f.uSize, f.vSize)) {
        // Where the texel coordinate crosses the part's edges (within the record), a sixteenth of a
        // texel in: the rounding of the coordinate never reaches a texel beyond them.
        const double px0 = x + (double(t.x0) / opacity.width() - f.u) / f.uSize * f.width;
        // A record at x = 10, 256 wide, showing u = 0 and uSize = 0.5 of a 256-texel image puts
        // texel 32 at 10 + 0.125 / 0.5 * 256 = 74.
        const double px1 = x + (double(t.x1) / opacity.width() - f.u) / f.uSize * f.width;
        const double py0 = y + (double(t.y0) / opacity.height() - f.v) / f.vSize * f.height;
        const double py1 = y + (double(t.y1) / opacity.height() - f.v) / f.vSize * f.height;
        const double insetX = kPartTexelInset * perTexelX, insetY = kPartTexelInset * perTexelY;
        // Parts are made of whole texels while a frame may begin or end inside one, so the edges
        // are first held within the record.
        const double left = std::max(px0, double(x)) + insetX, top = std::max(py0, double(y)) + insetY;
        const double to = std::min(px1, right) - insetX, down = std::min(py1, bottom) - insetY;
        if (to - left < kPartsMinSide || down - top < kPartsMinSide)
            continue;
        appendRect(float(left), float(top), float(to), float(down), index, out, record);
    }
}

} // namespace

bool TextureOpacity::noneCountedUv(
    const std::vector<uint16_t>& before, float u, float v, float uSize, float vSize) const
{
    int xs[2][2], ys[2][2];
    int nx = 0, ny = 0;
    if (!wrapSpan(u, uSize, width_, xs, nx) || !wrapSpan(v, vSize, height_, ys, ny))
        return false;
    // With up to two spans on each axis, a frame that wraps at a corner becomes four rectangles,
    // and all of them must pass.
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            if (!noneCounted(before, xs[i][0], ys[j][0], xs[i][1], ys[j][1]))
                return false;
    return true;
}

bool TextureOpacity::opaqueUv(float u, float v, float uSize, float vSize) const
{
    return noneCountedUv(shortBefore_, u, v, uSize, vSize);
}

bool TextureOpacity::clearUv(float u, float v, float uSize, float vSize) const
{
    return noneCountedUv(showingBefore_, u, v, uSize, vSize);
}

void appendOccluders(const BaseRenderList& batch, uint32_t index, const TextureOpacity* opacity, float tileCellPixels,
    std::vector<Occluder>& out, bool parts)
{
    // Additive drawing adds to what lies below instead of replacing it, so such a batch hides
    // nothing however opaque its texels are.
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
            // The colour is the last word of a record whatever its size. In a record longer than
            // the structure, the structure's own colour field would hold some other word, so it is
            // replaced here.
            std::memcpy(&r.colour, bytes + size_t(i) * size + size - sizeof(uint32_t), sizeof r.colour);
            const SpriteFrame& f = r.frame;
            // An occluder is an upright rectangle, which a turned quad does not fill, and a tint
            // below full alpha lets the background through.
            if (r.rotation != 0.0f || !fullAlpha(r.colour))
                continue;
            // The origin is a fraction of the drawn size: position 100, origin -0.5 and width 40
            // put the left edge at 80.
            const float x = r.x + f.originX * f.width, y = r.y + f.originY * f.height;
            // Record 0 is never later than any record of its own batch, so without `parts` an
            // occluder trims only earlier batches in `appendTrimmedRecords`.
            const uint32_t record = parts ? i : 0;
            if (opacity->opaqueUv(f.u, f.v, f.uSize, f.vSize))
                appendRect(x, y, x + f.width, y + f.height, index, out, record);
            else if (parts)
                appendOpaqueParts(*opacity, f, x, y, index, record, out);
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
            // Words 0 and 1 are the position, 2 and 3 the base cell, 4 to 7 two overlay cells. A
            // plain tile fills only the first four, and the zeros left in the rest make the
            // overlay loop below pass it.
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

uint32_t dropClearRecords(BaseRenderList& batch, const TextureOpacity* opacity)
{
    // The test below reads the frame at its offset in `ComplexSpriteInstanceData`, so a shorter
    // record must not get that far.
    if (batch.technique == nullptr || batch.instanceSize() < sizeof(ComplexSpriteInstanceData))
        return 0;
    switch (batch.technique->id) {
    case SpriteTechniqueId::Complex:
    case SpriteTechniqueId::ComplexBG:
    case SpriteTechniqueId::ComplexOvr:
        break;
    default:
        return 0;
    }
    const size_t size = batch.instanceSize();
    // The overlay of ComplexOvr mixes colours only: the coverage stays the base texel's.
    return batch.removeRecords([&](const uint8_t* record) {
        uint32_t colour = 0;
        std::memcpy(&colour, record + size - sizeof(uint32_t), sizeof colour);
        // A tint of zero alpha is enough by itself, even when nothing is known about the texture.
        if ((colour >> 24) == 0)
            return true;
        SpriteFrame f;
        std::memcpy(&f, record + offsetof(ComplexSpriteInstanceData, frame), sizeof f);
        // Without opacity data the record is kept.
        return opacity != nullptr && opacity->clearUv(f.u, f.v, f.uSize, f.vSize);
    });
}

namespace {

// How far apart two abutting occluders' edges may lie: the inset of each, and room for the
// rounding of positions far from the origin.
constexpr float kSeam = 2.0f * kOccluderInset + 1.0f / 1024.0f;

using Span = std::pair<float, float>;

// Sorts the spans and joins those that overlap, touch or lie a seam apart.
void joinSpans(std::vector<Span>& spans)
{
    // Sorted by start, a span can only join the last one kept, so a single pass is enough. (0, 10)
    // and (10.0005, 20) become (0, 20), as the gap is below `kSeam`.
    std::sort(spans.begin(), spans.end());
    size_t kept = 0;
    for (const Span& s : spans) {
        if (kept > 0 && s.first <= spans[kept - 1].second + kSeam)
            spans[kept - 1].second = std::max(spans[kept - 1].second, s.second);
        else
            spans[kept++] = s;
    }
    spans.resize(kept);
}

// What both span lists cover (each sorted and joined).
void appendCommon(const std::vector<Span>& a, const std::vector<Span>& b, std::vector<Span>& out)
{
    // The span that ends first cannot meet anything further along the other list, so that one is
    // passed. (0, 10) against (2, 4) and (6, 12) gives (2, 4) and (6, 10).
    for (size_t i = 0, j = 0; i < a.size() && j < b.size();) {
        const float from = std::max(a[i].first, b[j].first), to = std::min(a[i].second, b[j].second);
        if (to > from)
            out.emplace_back(from, to);
        if (a[i].second < b[j].second)
            ++i;
        else
            ++j;
    }
}

} // namespace

// Cuts the rectangle into bands at every occluder edge and keeps the uncovered spans of each band.
// A 10 x 10 rectangle with a hole from (4, 4) to (6, 6) yields four: a strip above, one on each
// side and a strip below. Results are added to `out`, which is not cleared; a rectangle that is
// covered completely adds nothing.
void visibleParts(const ViewRect& rect, std::span<const Occluder> occluders, std::vector<ViewRect>& out)
{
    std::vector<ViewRect> hits;
    for (const Occluder& o : occluders) {
        const ViewRect h {
            std::max(o.x0, rect.x0), std::max(o.y0, rect.y0), std::min(o.x1, rect.x1), std::min(o.y1, rect.y1)};
        if (h.x1 > h.x0 && h.y1 > h.y0)
            hits.push_back(h);
    }
    if (hits.empty()) {
        out.push_back(rect);
        return;
    }
    std::vector<float> ys {rect.y0, rect.y1};
    for (const ViewRect& h : hits)
        ys.insert(ys.end(), {h.y0, h.y1});
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    // What the occluders cover of each band between two edges.
    const size_t bands = ys.size() - 1;
    std::vector<std::vector<Span>> covered(bands);
    for (size_t k = 0; k < bands; ++k) {
        // The band edges are copies of the hits' own edges, so a hit spans a band completely or
        // not at all and exact comparison is right.
        for (const ViewRect& h : hits)
            if (h.y0 <= ys[k] && h.y1 >= ys[k + 1])
                covered[k].emplace_back(h.x0, h.x1);
        joinSpans(covered[k]);
    }
    // A seam between two bands: hidden where the bands on both sides are.
    std::vector<Span> common;
    // Occluders stacked edge to edge leave a thin band between their insets that neither covers,
    // which would otherwise come out as a hairline rectangle. The first and last band have no
    // neighbour on one side and are left as they are.
    for (size_t k = 1; k + 1 < bands; ++k) {
        if (ys[k + 1] - ys[k] > kSeam)
            continue;
        common.clear();
        appendCommon(covered[k - 1], covered[k + 1], common);
        covered[k].insert(covered[k].end(), common.begin(), common.end());
        joinSpans(covered[k]);
    }

    // The rest of each band, bands with the same visible spans laid as one rectangle.
    std::vector<ViewRect> open;
    std::vector<Span> visible, previous;
    for (size_t k = 0; k < bands; ++k) {
        visible.clear();
        float from = rect.x0;
        for (const Span& s : covered[k]) {
            if (s.first > from)
                visible.emplace_back(from, s.first);
            // `from` is the right end of what is covered so far; the gap between it and the next
            // span is visible.
            from = std::max(from, s.second);
        }
        if (rect.x1 > from)
            visible.emplace_back(from, rect.x1);
        // Only exactly equal spans are merged, by moving the bottom of the open rectangles down.
        // The first band has no predecessor to compare with.
        if (k > 0 && visible == previous) {
            for (ViewRect& r : open)
                r.y1 = ys[k + 1];
            continue;
        }
        out.insert(out.end(), open.begin(), open.end());
        open.clear();
        for (const Span& s : visible)
            open.push_back({s.first, ys[k], s.second, ys[k + 1]});
        std::swap(visible, previous);
    }
    // The last group of open rectangles has no following band to push it out.
    out.insert(out.end(), open.begin(), open.end());
}

bool isTrimmable(const uint8_t* record, size_t size)
{
    if (size < sizeof(ComplexSpriteInstanceData))
        return false;
    ComplexSpriteInstanceData r;
    std::memcpy(&r, record, sizeof r);
    const SpriteFrame& f = r.frame;
    // The cuts divide by width and height and scale the texture extent with them, so both must be
    // positive; turned and mirrored records are refused. The comparisons are false for NaN, and
    // `isfinite` rules out infinite edges.
    return r.rotation == 0.0f && f.width > 0 && f.height > 0 && f.uSize > 0 && f.vSize > 0
        && std::isfinite(r.x + f.originX * f.width) && std::isfinite(r.y + f.originY * f.height)
        && std::isfinite(f.width) && std::isfinite(f.height);
}

// Returns how many records were appended, which can be fewer than `count` (hidden ones vanish) or
// more (one record may leave several parts). Each record must be at least as long as
// `ComplexSpriteInstanceData`, as that much is copied before `isTrimmable` looks at the size, and
// `records` must not point into `out`, which grows on the way.
uint32_t appendTrimmedRecords(const uint8_t* records, uint32_t count, size_t size, uint32_t index,
    std::span<const Occluder> occluders, std::vector<uint8_t>& out)
{
    uint32_t appended = 0;
    std::vector<Occluder> later;
    std::vector<ViewRect> parts;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* record = records + size_t(i) * size;
        ComplexSpriteInstanceData r;
        std::memcpy(&r, record, sizeof r);
        const SpriteFrame& f = r.frame;
        const ViewRect whole {r.x + f.originX * f.width, r.y + f.originY * f.height, 0, 0};
        const bool upright = isTrimmable(record, size);
        later.clear();
        const ViewRect rect {whole.x0, whole.y0, whole.x0 + f.width, whole.y0 + f.height};
        if (upright)
            for (const Occluder& o : occluders)
                if ((o.batch > index || (o.batch == index && o.record > i)) && o.x0 < rect.x1 && o.x1 > rect.x0
                    && o.y0 < rect.y1 && o.y1 > rect.y0)
                    later.push_back(o);
        // Untrimmable records arrive here with an empty list too and are copied byte for byte.
        if (later.empty()) {
            out.insert(out.end(), record, record + size);
            ++appended;
            continue;
        }
        parts.clear();
        visibleParts(rect, later, parts);
        for (const ViewRect& p : parts) {
            // The part's texels are those the whole record samples there: the texture rectangle
            // is cut in the same proportions as the quad.
            ComplexSpriteInstanceData cut = r;
            cut.x = p.x0;
            cut.y = p.y0;
            // The position now is the part's top-left corner itself, so the old pivot offset must
            // not be applied again.
            cut.frame.originX = cut.frame.originY = 0;
            cut.frame.width = p.x1 - p.x0;
            cut.frame.height = p.y1 - p.y0;
            // For a record 64 wide with u = 0.25 and uSize = 0.5, a part starting 16 pixels in and
            // 32 wide gets u = 0.375 and uSize = 0.25.
            cut.frame.u = f.u + (p.x0 - rect.x0) / f.width * f.uSize;
            cut.frame.v = f.v + (p.y0 - rect.y0) / f.height * f.vSize;
            cut.frame.uSize = f.uSize * (cut.frame.width / f.width);
            cut.frame.vSize = f.vSize * (cut.frame.height / f.height);
            const size_t at = out.size();
            // The whole record is copied first and only the fields ahead of `colour` are
            // overwritten, so the tint and any extra words of a longer record stay as they were.
            out.insert(out.end(), record, record + size);
            std::memcpy(out.data() + at, &cut, offsetof(ComplexSpriteInstanceData, colour));
            ++appended;
        }
    }
    return appended;
}
