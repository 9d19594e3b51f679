#pragma once
// What a sprite batch hides of the batches drawn before it. Every G-buffer writer lays its values
// "over" what is there by its coverage (render/GBuffer.h), so where a sprite's coverage is exactly
// 1 the earlier values of all three targets are gone: those fragments need never be shaded. The
// sprite render finds such sprites as rectangles ("occluders") from the batch records and the
// opacity of their texture's texels, marks them in a depth buffer first, and lets the earlier
// batches fail the depth test there. Plain values; no thread affinity, no GL.

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

class BaseRenderList;

// A rectangle of texels of an image: columns [x0, x1) and rows [y0, y1), rows from the top.
struct TexelRect
{
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool operator==(const TexelRect&) const = default;
};

// Which texels of an image have full alpha, and which have none: per row, the count of texels
// short of full alpha before each column and the count of texels with any alpha, so a rectangle is
// checked in one subtraction per row. 4 bytes a texel; an image wider than 65535 texels has no
// opaque and no clear texel as far as this knows. The opaque parts of frames it has been asked
// for are kept with it (opaqueParts): one thread at a time.
class TextureOpacity
{
public:
    // `rgba` holds width x height RGBA bytes, rows from the bottom when `bottomFirst`.
    TextureOpacity(int width, int height, std::span<const uint8_t> rgba, bool bottomFirst);

    int width() const { return width_; }
    int height() const { return height_; }
    // Whether every texel of columns [x0, x1) and rows [y0, y1) (rows counted from the top) has
    // full alpha. False for an empty rectangle or one reaching outside the image.
    bool opaque(int x0, int y0, int x1, int y1) const;
    // The same for the texels a sprite samples (nearest, wrapping) over the texture rectangle from
    // (u, v) to (u + uSize, v + vSize) in fractions of the image, v from the top; a negative size
    // mirrors. Rectangles past the image's edge wrap round as the sampler does.
    bool opaqueUv(float u, float v, float uSize, float vSize) const;
    // Whether every texel of the rectangle, or of the texels a sprite samples over the texture
    // rectangle, has zero alpha (false for an empty rectangle or one reaching outside the image).
    bool clear(int x0, int y0, int x1, int y1) const;
    bool clearUv(float u, float v, float uSize, float vSize) const;
    // Rectangles of texels with full alpha among those a frame samples over the texture rectangle
    // from (u, v) to (u + uSize, v + vSize) (fractions of the image, neither mirrored nor past its
    // edge; none otherwise): at most kMaxOpaqueParts, each the largest left by the ones before,
    // then grown as far as full alpha reaches, so they may overlap; none smaller than
    // kMinOpaquePartTexels. Found once per frame and kept.
    const std::vector<TexelRect>& opaqueParts(float u, float v, float uSize, float vSize) const;
    static constexpr int kMaxOpaqueParts = 8;
    static constexpr int kMinOpaquePartTexels = 16;
    // Frames of more texels than this are not looked into.
    static constexpr int64_t kMaxPartsFrameTexels = int64_t(512) * 512;

private:
    // Whether no texel of the rectangle counts in `before` ((width + 1) counts per row).
    bool noneCounted(const std::vector<uint16_t>& before, int x0, int y0, int x1, int y1) const;
    bool noneCountedUv(const std::vector<uint16_t>& before, float u, float v, float uSize, float vSize) const;

    int width_ = 0;
    int height_ = 0;
    // (width + 1) counts per row, rows from the top; empty when the image is too wide: the texels
    // short of full alpha, and those with some alpha.
    std::vector<uint16_t> shortBefore_, showingBefore_;
    // The opaque parts found, by the bits of the frame's four floats.
    struct FrameKey
    {
        uint32_t u, v, uSize, vSize;
        bool operator==(const FrameKey&) const = default;
    };
    struct FrameKeyHash
    {
        size_t operator()(const FrameKey& k) const
        {
            return (size_t(k.u) * 0x9E3779B1u) ^ (size_t(k.v) << 7) ^ (size_t(k.uSize) * 31) ^ k.vSize;
        }
    };
    mutable std::unordered_map<FrameKey, std::vector<TexelRect>, FrameKeyHash> parts_;
};

// A rectangle in view pixels that a batch covers with full coverage; `batch` is the batch's
// index in the layer. It hides what earlier batches draw there and, from `record` on (the index of
// the record it comes from), the records of its own batch drawn before that record; 0 (the
// default) hides nothing of its own batch.
struct Occluder
{
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    uint32_t batch = 0;
    uint32_t record = 0;
};

// How far an occluder lies inside the sprite it comes from, in view pixels: a pixel is hidden only
// when its centre is inside the sprite by this much, so the rounding of the two draws can never
// hide a pixel the sprite does not draw, nor let it sample a texel outside its rectangle.
constexpr float kOccluderInset = 1.0f / 64.0f;

// Appends the occluders of `batch` (index `index` in its layer) drawn with a texture of the given
// opacity: its upright records of the complex kinds and its tile cells whose colour has full
// alpha and whose texels (and a tile's overlay cells) all have full alpha. Additive batches, text
// and turned records hide nothing; nor does a batch whose texture's opacity is unknown (null).
// With `parts`, an upright complex record with full alpha that is not opaque whole but large (at
// least kPartsMinRecordSide view pixels each way, not mirrored, no texel under a quarter of a view
// pixel) hides its frame's opaque parts (TextureOpacity::opaqueParts) of at least kPartsMinSide
// view pixels each way, each inset by kPartTexelInset of a texel and kOccluderInset more (a
// backdrop's solid ground and pillars); and the occluders of
// complex records carry their record's index, so they hide the earlier records of their batch too.
void appendOccluders(const BaseRenderList& batch, uint32_t index, const TextureOpacity* opacity, float tileCellPixels,
    std::vector<Occluder>& out, bool parts = false);
constexpr float kPartsMinRecordSide = 64.0f;
constexpr float kPartsMinSide = 8.0f;
constexpr float kPartTexelInset = 1.0f / 16.0f;

// Removes from a batch of the complex kinds (Complex, ComplexBG, ComplexOvr) the records that lay
// nothing: those whose colour has zero alpha, and, when the texture's opacity is known, those
// whose texels all have zero alpha where the record samples them (turned, mirrored or not). Their
// coverage is zero at every pixel, so every G-buffer target keeps its value under them ("over"
// weighs them by it; an additive record adds its colour times it). The other records keep their
// order. Answers how many went; other kinds of batch keep every record.
uint32_t dropClearRecords(BaseRenderList& batch, const TextureOpacity* opacity);

// A rectangle in view pixels.
struct ViewRect
{
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Its pixels are the ones whose centres it holds, not every pixel it touches: a band that a
    // moved sprite's texel step or edge passed over (movedRecordChanges), where the bytes can
    // differ only under a pixel centre the step or edge went past.
    bool byCentres = false;
};

// The parts of `rect` no occluder of `occluders` hides, as rectangles (a band sweep over the
// occluders' y edges; vertically adjacent bands that keep the same spans are one rectangle),
// appended to `out`. Two occluders that abut (kOccluderInset inside two sprites that touch, so
// 2 x kOccluderInset apart) hide the seam between them too: every pixel there belongs to one of
// the two opaque sprites. Nothing else is taken as hidden.
void visibleParts(const ViewRect& rect, std::span<const Occluder> occluders, std::vector<ViewRect>& out);

// Whether appendTrimmedRecords cuts what later occluders hide out of a complex record of `size`
// bytes: upright (rotation 0), not mirrored, of finite place and size.
[[nodiscard]] bool isTrimmable(const uint8_t* record, size_t size);

// Appends to `out` the records of a complex batch (records of `size` bytes laid out as
// ComplexSpriteInstanceData, index `index` in its layer) with what the occluders of later batches
// (and those of its own later records: Occluder::record) hide cut away: an upright record (rotation 0, not mirrored)
// becomes one record for each visible part, its texture rectangle cut with it, and is dropped when nothing of it shows;
// any other record is kept whole. Answers how many records were appended.
uint32_t appendTrimmedRecords(const uint8_t* records, uint32_t count, size_t size, uint32_t index,
    std::span<const Occluder> occluders, std::vector<uint8_t>& out);
