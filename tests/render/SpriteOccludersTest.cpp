// What a batch hides, found from its records and its texture's texels, without GL: texel
// rectangles as the sampler reads them (wrapped, mirrored) and the records that qualify.
#include "render/SpriteOccluders.h"

#include "render/DrawList.h"
#include "render/SpriteRender.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// A 4 x 4 image, rows given from the top, opaque but for the texels listed as (x, y) from the top.
std::vector<uint8_t> image(std::initializer_list<std::pair<int, int>> clear, bool bottomFirst)
{
    std::vector<uint8_t> rgba(4 * 4 * 4, 255);
    for (const auto& [x, y] : clear)
        rgba[size_t((bottomFirst ? 3 - y : y) * 4 + x) * 4 + 3] = 200;
    return rgba;
}

} // namespace

TEST(TextureOpacity, RectanglesAreOpaqueOnlyWhenEveryTexelIs)
{
    for (const bool bottomFirst : {false, true}) {
        const TextureOpacity opacity(4, 4, image({{2, 1}}, bottomFirst), bottomFirst);
        EXPECT_TRUE(opacity.opaque(0, 0, 4, 1));
        EXPECT_FALSE(opacity.opaque(0, 0, 4, 2));
        EXPECT_TRUE(opacity.opaque(0, 2, 4, 4));
        EXPECT_TRUE(opacity.opaque(3, 0, 4, 4));
        EXPECT_FALSE(opacity.opaque(2, 1, 3, 2));
        // Empty or reaching outside: nothing is known to hide.
        EXPECT_FALSE(opacity.opaque(1, 1, 1, 3));
        EXPECT_FALSE(opacity.opaque(-1, 2, 2, 4));
        EXPECT_FALSE(opacity.opaque(0, 2, 5, 4));
    }
    const TextureOpacity opacity(4, 4, image({{2, 1}}, false), false);
    // In fractions of the image: mirrored, wrapped past the right edge, tiled over the whole.
    EXPECT_TRUE(opacity.opaqueUv(0.0f, 0.5f, 1.0f, 0.5f));
    EXPECT_TRUE(opacity.opaqueUv(0.5f, 0.5f, -0.5f, 0.5f));
    EXPECT_FALSE(opacity.opaqueUv(0.75f, 0.0f, -0.25f, 0.5f));
    EXPECT_TRUE(opacity.opaqueUv(0.75f, 0.0f, 0.5f, 0.25f));
    EXPECT_FALSE(opacity.opaqueUv(-0.5f, 0.25f, 0.75f, 0.25f));
    EXPECT_TRUE(opacity.opaqueUv(3.0f, -1.5f, 0.25f, 0.5f));
    EXPECT_FALSE(opacity.opaqueUv(0.0f, 2.0f, 3.0f, 0.5f));
    EXPECT_FALSE(opacity.opaqueUv(0.0f, 0.0f, 0.0f, 0.5f));
    // Half a texel in: the sampler still reads the texel it starts in.
    EXPECT_FALSE(opacity.opaqueUv(0.375f, 0.25f, 0.25f, 0.25f));
}

TEST(SpriteOccluders, OnlyUprightOpaqueRecordsOfOrdinaryBatchesHide)
{
    const TextureOpacity opacity(4, 4, image({{0, 3}}, false), false);
    DrawList<ComplexSpriteInstanceData> batch;
    batch.technique = &SpriteTechnique::get(SpriteTechniqueId::Complex);
    // 40 x 20 over the top three rows of texels, its pivot in its middle.
    const SpriteFrame top {40, 20, 0, 0, 1, 0.75f, -0.5f, -0.5f};
    SpriteFrame bottom = top;
    bottom.v = 0.25f;
    batch.push({100, 50, top, 0, 0, 0xFFFFFFFF});
    batch.push({0, 0, bottom, 0, 0, 0xFFFFFFFF}); // reaches the transparent texel
    batch.push({0, 0, top, 0, 0.5f, 0xFFFFFFFF}); // turned
    batch.push({0, 0, top, 0, 0, 0xFEFFFFFF}); // translucent
    std::vector<Occluder> out;
    appendOccluders(batch, 7, &opacity, 32, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].batch, 7u);
    EXPECT_FLOAT_EQ(out[0].x0, 80 + kOccluderInset);
    EXPECT_FLOAT_EQ(out[0].y0, 40 + kOccluderInset);
    EXPECT_FLOAT_EQ(out[0].x1, 120 - kOccluderInset);
    EXPECT_FLOAT_EQ(out[0].y1, 60 - kOccluderInset);

    // The same opaque record hides nothing added, as text, or with its texture's texels unknown.
    out.clear();
    batch.blendMode = kBlendAdditive;
    appendOccluders(batch, 0, &opacity, 32, out);
    batch.blendMode = 0;
    appendOccluders(batch, 0, nullptr, 32, out);
    DrawList<TextSpriteInstanceData> text;
    text.technique = &SpriteTechnique::get(SpriteTechniqueId::Text);
    text.push({0, 0, {40, 20, 0, 0, 1, 1}, 0xFFFFFFFF});
    appendOccluders(text, 0, &opacity, 32, out);
    EXPECT_TRUE(out.empty());
}

TEST(TextureOpacity, RectanglesAreClearOnlyWhenNoTexelShows)
{
    // Clear: the top-left 2 x 2 texels and the texel right of them but for the lowest alpha.
    std::vector<uint8_t> rgba(4 * 4 * 4, 255);
    for (const auto& [x, y, alpha] : {std::tuple {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 0, 1}})
        rgba[size_t(y * 4 + x) * 4 + 3] = uint8_t(alpha);
    const TextureOpacity opacity(4, 4, rgba, false);
    EXPECT_TRUE(opacity.clear(0, 0, 2, 2));
    EXPECT_TRUE(opacity.clear(1, 1, 2, 2));
    EXPECT_FALSE(opacity.clear(0, 0, 3, 1)) << "an alpha of 1 shows";
    EXPECT_FALSE(opacity.clear(0, 1, 2, 3));
    EXPECT_FALSE(opacity.clear(1, 1, 1, 2)) << "empty";
    EXPECT_FALSE(opacity.opaque(0, 0, 2, 2));
    // In fractions of the image, the texels a sprite samples: plain, mirrored both ways, and
    // reaching the row below, the column to the right or (wrapped) the last column.
    EXPECT_TRUE(opacity.clearUv(0.0f, 0.0f, 0.5f, 0.5f));
    EXPECT_TRUE(opacity.clearUv(0.5f, 0.5f, -0.5f, -0.5f));
    EXPECT_FALSE(opacity.clearUv(0.0f, 0.25f, 0.5f, 0.5f));
    EXPECT_FALSE(opacity.clearUv(0.0f, 0.0f, 0.625f, 0.5f));
    EXPECT_FALSE(opacity.clearUv(-0.25f, 0.0f, 0.5f, 0.5f));
}

TEST(SpriteOccluders, RecordsThatLayNothingAreDroppedAndTheRestKeepTheirOrder)
{
    // Clear: the top-left 2 x 2 texels.
    std::vector<uint8_t> rgba(4 * 4 * 4, 255);
    for (const auto& [x, y] : {std::pair {0, 0}, {1, 0}, {0, 1}, {1, 1}})
        rgba[size_t(y * 4 + x) * 4 + 3] = 0;
    const TextureOpacity opacity(4, 4, rgba, false);
    const SpriteFrame clear {8, 8, 0, 0, 0.5f, 0.5f, -0.5f, -0.5f};
    SpriteFrame mirrored = clear, wider = clear;
    mirrored.flipX();
    wider.uSize = 0.75f;
    const SpriteFrame opaque {8, 8, 0.5f, 0.5f, 0.5f, 0.5f, 0, 0};
    struct Record
    {
        SpriteFrame frame;
        float rotation;
        uint32_t colour;
        bool dropped, droppedUnknown; // with the texels known, and unknown
    };
    const Record records[] = {
        {clear, 0, 0xFFFFFFFF, true, false},
        {clear, 0.7f, 0x80FFFFFF, true, false},
        {mirrored, 0, 0xFFFFFFFF, true, false},
        {wider, 0, 0xFFFFFFFF, false, false},
        {opaque, 0, 0x00FFFFFF, true, true},
        {opaque, 0, 0x01FFFFFF, false, false},
    };
    for (const bool known : {true, false}) {
        for (const SpriteTechniqueId technique :
            {SpriteTechniqueId::Complex, SpriteTechniqueId::ComplexBG, SpriteTechniqueId::ComplexOvr}) {
            SCOPED_TRACE(std::string(known ? "texels known, " : "texels unknown, ") + std::to_string(int(technique)));
            DrawList<ComplexOverlaySpriteInstanceData> batch;
            batch.technique = &SpriteTechnique::get(technique);
            std::vector<float> kept;
            uint32_t dropped = 0;
            for (size_t i = 0; i < std::size(records); ++i) {
                const Record& r = records[i];
                batch.push({float(i), 0, r.frame, 0, r.rotation, 0, 0, 0, 0, r.colour});
                if (known ? r.dropped : r.droppedUnknown)
                    ++dropped;
                else
                    kept.push_back(float(i));
            }
            EXPECT_EQ(dropClearRecords(batch, known ? &opacity : nullptr), dropped);
            std::vector<float> left;
            for (uint32_t i = 0; i < batch.count(); ++i)
                left.push_back(batch[i].x);
            EXPECT_EQ(left, kept);
        }
    }
    // Text and tiles keep every record, clear or not.
    DrawList<TextSpriteInstanceData> text;
    text.technique = &SpriteTechnique::get(SpriteTechniqueId::Text);
    text.push({0, 0, {8, 8, 0, 0, 0.5f, 0.5f}, 0x00FFFFFF});
    DrawList<TileSpriteInstanceData> tiles;
    tiles.technique = &SpriteTechnique::get(SpriteTechniqueId::Tile);
    tiles.push({0, 0, 0, 0, 0x00FFFFFF});
    EXPECT_EQ(dropClearRecords(text, &opacity) + dropClearRecords(tiles, &opacity), 0u);
    EXPECT_EQ(text.count() + tiles.count(), 2u);
}

namespace {

// A 12 x 8 image given by rows from the top: '#' full alpha, '+' a shade short of it, '.' clear.
const char* const kPartsImage[] = {
    "............",
    "####....####",
    "####....####",
    "####....####",
    "####....####",
    "############",
    "############",
    "#+##########",
};

TextureOpacity partsOpacity()
{
    std::vector<uint8_t> rgba;
    for (const char* row : kPartsImage)
        for (const char* c = row; *c != 0; ++c)
            rgba.insert(rgba.end(), {255, 255, 255, uint8_t(*c == '#' ? 255 : *c == '+' ? 200 : 0)});
    return TextureOpacity(12, 8, rgba, false);
}

} // namespace

TEST(TextureOpacity, OpaquePartsAreTheLargestRectanglesOfFullAlphaGrownOverEachOther)
{
    const TextureOpacity opacity = partsOpacity();
    struct Case
    {
        const char* name;
        float u, v, uSize, vSize; // in texels
        std::vector<TexelRect> parts;
    };
    for (const Case& c : {
             // The ground's 10 x 3 first (the shaded texel stops it), then the left pillar, grown down
             // over the ground to the shaded texel, then the right one grown down to the bottom.
             Case {"whole image", 0, 0, 12, 8, {{2, 5, 12, 8}, {0, 1, 4, 7}, {8, 1, 12, 8}}},
             // The pillars' tops only: neither grows past the frame.
             Case {"top rows", 0, 0, 12, 5, {{0, 1, 4, 5}, {8, 1, 12, 5}}},
             // The right pillar; the ground left of it is too small a part (12 texels).
             Case {"right two thirds", 4, 0, 8, 8, {{8, 1, 12, 8}}},
             // A texel's fraction in: the texels sampled are the same.
             Case {"half a texel in", 4.5f, 0, 7.5f, 8, {{8, 1, 12, 8}}},
             Case {"mirrored", 12, 0, -12, 8, {}},
             Case {"past the edge", 6, 0, 12, 8, {}},
             Case {"empty", 0, 0, 0, 8, {}},
         }) {
        SCOPED_TRACE(c.name);
        const std::vector<TexelRect>& parts = opacity.opaqueParts(c.u / 12, c.v / 8, c.uSize / 12, c.vSize / 8);
        ASSERT_EQ(parts.size(), c.parts.size());
        for (size_t i = 0; i < parts.size(); ++i)
            EXPECT_TRUE(parts[i] == c.parts[i]) << "part " << i << ": " << parts[i].x0 << "," << parts[i].y0 << " "
                                                << parts[i].x1 << "," << parts[i].y1;
    }
    // Found once and kept: the same frame answers the same parts.
    EXPECT_EQ(&opacity.opaqueParts(0, 0, 1, 1), &opacity.opaqueParts(0, 0, 1, 1));
}

TEST(SpriteOccluders, LargeRecordsHideTheirOpaquePartsAndTheEarlierRecordsOfTheirBatch)
{
    const TextureOpacity opacity = partsOpacity();
    DrawList<ComplexSpriteInstanceData> batch;
    batch.technique = &SpriteTechnique::get(SpriteTechniqueId::Complex);
    // 8 view pixels a texel.
    const SpriteFrame whole {96, 64, 0, 0, 1, 1, 0, 0};
    SpriteFrame mirrored = whole, small = whole;
    mirrored.flipX();
    small.width = 48;
    small.height = 32;
    // The right pillar alone is opaque whole.
    const SpriteFrame pillar {32, 56, 8.0f / 12, 1.0f / 8, 4.0f / 12, 7.0f / 8, 0, 0};
    batch.push({100, 50, whole, 0, 0, 0xFFFFFFFF});
    batch.push({400, 50, whole, 0, 0, 0xFEFFFFFF}); // translucent
    batch.push({400, 50, whole, 0, 0.2f, 0xFFFFFFFF}); // turned
    batch.push({400, 50, mirrored, 0, 0, 0xFFFFFFFF});
    batch.push({400, 50, small, 0, 0, 0xFFFFFFFF}); // too small to look into
    batch.push({600, 50, pillar, 0, 0, 0xFFFFFFFF});
    std::vector<Occluder> out;
    appendOccluders(batch, 3, &opacity, 32, out, true);
    ASSERT_EQ(out.size(), 4u);
    // The parts of record 0, a sixteenth of a texel (half a view pixel) and the inset in.
    const float in = 0.5f + kOccluderInset;
    const Occluder parts[] = {
        {116 + in, 90 + in, 196 - in, 114 - in, 3, 0},
        {100 + in, 58 + in, 132 - in, 106 - in, 3, 0},
        {164 + in, 58 + in, 196 - in, 114 - in, 3, 0},
    };
    for (size_t i = 0; i < std::size(parts); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(out[i].x0, parts[i].x0);
        EXPECT_FLOAT_EQ(out[i].y0, parts[i].y0);
        EXPECT_FLOAT_EQ(out[i].x1, parts[i].x1);
        EXPECT_FLOAT_EQ(out[i].y1, parts[i].y1);
        EXPECT_EQ(out[i].batch, 3u);
        EXPECT_EQ(out[i].record, 0u);
    }
    // An opaque record hides whole, and carries its place in the batch.
    EXPECT_FLOAT_EQ(out[3].x0, 600 + kOccluderInset);
    EXPECT_EQ(out[3].record, 5u);

    // Without parts: the opaque record alone, hiding nothing of its own batch.
    out.clear();
    appendOccluders(batch, 3, &opacity, 32, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].record, 0u);
}

TEST(SpriteOccluders, RecordsAreCutWhereLaterRecordsOfTheirBatchHideThem)
{
    DrawList<ComplexSpriteInstanceData> batch;
    batch.technique = &SpriteTechnique::get(SpriteTechniqueId::Complex);
    const SpriteFrame square {100, 100, 0, 0, 0.5f, 0.5f, 0, 0};
    batch.push({0, 0, square, 0, 0, 0xFFFFFFFF});
    batch.push({0, 0, square, 0, 0, 0xFFFFFFFF});
    struct Case
    {
        const char* name;
        Occluder occluder;
        // The x of each record appended, in order.
        std::vector<float> left;
    };
    for (const Case& c : {
             // Record 1's occluder hides the left half of record 0, not of itself.
             Case {"a later record of the batch", {0, -1, 50, 101, 5, 1}, {50, 0}},
             Case {"the batch's first record", {0, -1, 50, 101, 5, 0}, {0, 0}},
             Case {"an earlier batch", {0, -1, 50, 101, 4, 1}, {0, 0}},
             Case {"a later batch", {0, -1, 50, 101, 6, 0}, {50, 50}},
         }) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> out;
        const uint32_t count = appendTrimmedRecords(static_cast<const uint8_t*>(batch.data()), batch.count(),
            batch.instanceSize(), 5, std::span<const Occluder>(&c.occluder, 1), out);
        ASSERT_EQ(count, c.left.size());
        for (uint32_t i = 0; i < count; ++i) {
            ComplexSpriteInstanceData r;
            std::memcpy(&r, out.data() + size_t(i) * batch.instanceSize(), sizeof r);
            EXPECT_FLOAT_EQ(r.x, c.left[i]) << "record " << i;
        }
    }
}
