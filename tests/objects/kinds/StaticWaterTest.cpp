// Still pools: what a frame submits (the body's rows, end cells and stretched middle, the last
// row's overlays, the surface's two wave frames per column), the waves' step per tick, the
// turbulence's overlay columns, the stored fields and the sizes refused at load.
#include "objects/kinds/StaticWater.h"

#include "objects/ObjectRecord.h"
#include "objects/ObjectTypeRegistry.h"
#include "support/LogCapture.h"
#include "support/RecordingRenderer.h"
#include "support/ScratchStage.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

constexpr ObjectType kPoolKind = 80;

std::vector<RecordedSprite> drawn(StaticWater& pool, float alpha = 0.5f)
{
    RecordingRenderer renderer;
    pool.drawFront(alpha, 0);
    return renderer.sprites.sprites();
}

} // namespace

TEST(StaticWater, ABodyRowDrawsItsEndsAndOneStretchedMiddleTheLastRowEveryCellWithItsOverlay)
{
    StaticWater pool(3, 5);
    pool.areaWidth = 4;
    pool.areaHeight = 2;
    pool.heightOffset = 6;
    const auto sprites = drawn(pool);
    // Row 0: left end, right end, the middle two cells as one sprite; row 1 (the last): four cells;
    // then two wave frames for each of the four columns.
    ASSERT_EQ(sprites.size(), 3u + 4u + 8u);
    const RecordedSprite& left = sprites[0];
    EXPECT_EQ(left.call, RecordedSprite::Call::ComplexOvr);
    EXPECT_FLOAT_EQ(left.x, 96);
    EXPECT_FLOAT_EQ(left.y, 5 * 32 + 6 + 4);
    EXPECT_FLOAT_EQ(left.frame.height, 26);
    EXPECT_FLOAT_EQ(left.frame.v, 704.0f / 1024);
    EXPECT_FLOAT_EQ(left.values[0], 0.09375f);
    EXPECT_FLOAT_EQ(left.values[1], 0.71875f);
    EXPECT_EQ(left.colour, 0xa8ffffffu);
    EXPECT_FLOAT_EQ(sprites[1].x, 6 * 32);
    EXPECT_FLOAT_EQ(sprites[1].values[0], 0.0625f);
    EXPECT_EQ(sprites[2].call, RecordedSprite::Call::Complex);
    EXPECT_FLOAT_EQ(sprites[2].x, 4 * 32);
    EXPECT_FLOAT_EQ(sprites[2].frame.width, 64);
    // The last row: the slice 32 lower less the offset, overlays (0, v), (0.03125, v), (0.125, v).
    const float v = 736.0f / 1024;
    const float expectedU[] = {0.0f, 0.03125f, 0.125f, 0.125f};
    const float expectedX[] = {96, 192, 128, 160};
    for (int i = 0; i < 4; ++i) {
        const RecordedSprite& s = sprites[3 + size_t(i)];
        EXPECT_EQ(s.call, RecordedSprite::Call::ComplexOvr);
        EXPECT_FLOAT_EQ(s.x, expectedX[i]);
        EXPECT_FLOAT_EQ(s.y, 6 * 32 + 4);
        EXPECT_FLOAT_EQ(s.frame.v, (704.0f + 32 - 6) / 1024);
        EXPECT_FLOAT_EQ(s.values[0], expectedU[i]);
        EXPECT_FLOAT_EQ(s.values[1], v);
    }
    // The surface at T * 32 + h + 28 = 4 * 32 + 34; the end columns 29 wide, the left one 3 in.
    const RecordedSprite& firstWave = sprites[7];
    EXPECT_FLOAT_EQ(firstWave.x, 99);
    EXPECT_FLOAT_EQ(firstWave.y, 162);
    EXPECT_FLOAT_EQ(firstWave.frame.width, 29);
    EXPECT_FLOAT_EQ(firstWave.frame.height, 13);
    EXPECT_EQ(firstWave.colour, 0xffffffffu);
    EXPECT_EQ(sprites[8].colour, 0x7fffffffu) << "the next step half faded in";
    EXPECT_FLOAT_EQ(sprites[9].frame.width, 32);
    EXPECT_FLOAT_EQ(sprites[13].x, 192);
    EXPECT_FLOAT_EQ(sprites[13].frame.width, 29);
}

TEST(StaticWater, DepthAndWidthEdges)
{
    // Six rows deep: four body rows, none with the last row's overlays.
    StaticWater deep(0, 2);
    deep.areaWidth = 3;
    deep.areaHeight = 6;
    auto sprites = drawn(deep);
    ASSERT_EQ(sprites.size(), 4u * 3 + 6u);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(sprites[size_t(i) * 3].values[0], 0.09375f) << i;
    // One column: both end pieces at the same cell, then a 29-wide wave 3 pixels in.
    StaticWater narrow(5, 2);
    narrow.areaWidth = 1;
    narrow.areaHeight = 3;
    sprites = drawn(narrow);
    ASSERT_EQ(sprites.size(), 2u * 2 + 2u + 2u);
    EXPECT_FLOAT_EQ(sprites[0].x, 160);
    EXPECT_FLOAT_EQ(sprites[1].x, 160);
    EXPECT_FLOAT_EQ(sprites[6].x, 163);
    EXPECT_FLOAT_EQ(sprites[6].frame.width, 29);
}

TEST(StaticWater, WavesStepOncePerTickAndTurbulencePicksTheOverlays)
{
    EXPECT_EQ(StaticWater::waveOffset(3, 3), 15);
    EXPECT_EQ(StaticWater::waveOffset(5, 3), 16);
    EXPECT_EQ(StaticWater::waveOffset(33, 20), (33 - 11 + 20) * 3 - 33 - 30 - 17 - 13 - 14);

    StaticWater pool(4, 4);
    pool.areaWidth = 2;
    pool.turbulence = 2;
    const auto before = drawn(pool);
    pool.update();
    EXPECT_EQ(pool.tickCount, 1);
    const auto after = drawn(pool);
    // Column 4's first wave frame moves one frame (32 pixels of the sheet) a tick.
    EXPECT_FLOAT_EQ(after[2].frame.u * 1024 - before[2].frame.u * 1024, 32);
    EXPECT_FLOAT_EQ(before[3].frame.u, after[2].frame.u) << "frame B of a tick is frame A of the next";

    const struct
    {
        int32_t turbulence, phase, m, a, b;
    } cases[] = {
        {2, 5, 4, 9, 10}, {2, 15, 0, 15, 0}, {1, 5, 4, 10, 11}, {1, 0, 15, 15, 2}, {0, 7, 9, 3, 3}, {7, 1, 2, 3, 3},
        {2, 0, -1, 15, 0}, // a column left of 0 stays among the sixteen
    };
    for (const auto& c : cases) {
        int32_t a = -1;
        int32_t b = -1;
        StaticWater::overlayColumns(c.turbulence, c.phase, c.m, &a, &b);
        EXPECT_EQ(a, c.a) << c.turbulence << " " << c.phase << " " << c.m;
        EXPECT_EQ(b, c.b) << c.turbulence << " " << c.phase << " " << c.m;
    }
    // A pool in row 0 (T = -1) and at negative columns draws wave frames of the sheet's sixteen.
    StaticWater top(-3, 0);
    top.areaWidth = 3;
    for (const RecordedSprite& s : drawn(top))
        EXPECT_GE(s.frame.u, 0.0f);
}

TEST(StaticWater, FieldsRowsAndRefusedSizes)
{
    StaticWater pool(0, 0);
    EXPECT_EQ(pool.areaWidth, 2);
    EXPECT_EQ(pool.areaHeight, 1);
    EXPECT_EQ(pool.turbulence, 2);
    pool.heightOffset = -5;
    pool.areaWidth = 7;
    const Bytes blob = objectBlob(pool);
    ASSERT_EQ(blob.size(), 16u);
    EXPECT_EQ(blob[0], 0xfb);
    EXPECT_EQ(blob[4], 7);
    EXPECT_EQ(blob[8], 1);
    EXPECT_EQ(blob[12], 2);
    const auto rows = pool.editorProperties();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_STREQ(rows[0].label, "Height Offset");
    EXPECT_STREQ(rows[3].label, "Turbulence");
    EXPECT_EQ(rows[3].max, 2);

    for (const auto& [width, height, kept] : std::vector<std::tuple<int32_t, int32_t, bool>> {
             {1, 1, true}, {512, 512, true}, {0, 1, false}, {1, 513, false}, {INT32_MIN, 1, false}}) {
        StaticWater source(0, 0);
        source.areaWidth = width;
        source.areaHeight = height;
        LogCapture log;
        std::shared_ptr<Objects::GameObject> made;
        EXPECT_EQ(ObjectTypeRegistry::instance().createFromProperties(
                      scratchStage(), kPoolKind, 3, 4, objectBlob(source), made, true),
            kept)
            << width << " x " << height;
        EXPECT_EQ(log.contains("still pool at (3, 4)"), !kept) << log.joined();
    }
}
