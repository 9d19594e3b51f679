// What a batch hides, found from its records and its texture's texels, without GL: texel
// rectangles as the sampler reads them (wrapped, mirrored) and the records that qualify.
#include "render/SpriteOccluders.h"

#include "render/DrawList.h"
#include "render/SpriteRender.h"

#include <gtest/gtest.h>

#include <iterator>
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
