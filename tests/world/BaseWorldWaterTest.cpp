// The water passes through the recording renderer: strip placement and wave frames, the bob of
// each wave style, the body and the front strip's overlay by water kind.
#include "world/BaseWorld.h"

#include "core/NameHash.h"
#include "support/RecordingRenderer.h"
#include "support/StageEdit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kSheet = 1024.0f;

class WaterPassTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        editStage(world, [&](StageSettings& s) {
            s.waterRow = 10;
            s.waterOffset = 13;
            s.waveStyle = 0;
        });
    }
    std::vector<RecordedSprite> back(uint32_t tick, float alpha, int32_t left, int32_t top, int32_t right)
    {
        renderer.sprites.reset();
        world.drawWaterBack(tick, alpha, left, top, right);
        return renderer.sprites.sprites();
    }
    std::vector<RecordedSprite> front(uint32_t tick, float alpha, int32_t left, int32_t top, int32_t right)
    {
        renderer.sprites.reset();
        world.drawWaterFront(tick, alpha, left, top, right);
        return renderer.sprites.sprites();
    }
    // The wave frame `index` of the "tiles" sheet's row at y 690, `height` texels tall.
    static void expectWaveFrame(const RecordedSprite& s, int index, float height, float drawnHeight)
    {
        EXPECT_EQ(s.frame.u, index * 32 / kSheet) << "frame " << index;
        EXPECT_EQ(s.frame.v, 690 / kSheet);
        EXPECT_EQ(s.frame.uSize, 32 / kSheet);
        EXPECT_EQ(s.frame.vSize, height / kSheet);
        EXPECT_EQ(s.frame.width, 32);
        EXPECT_EQ(s.frame.height, drawnHeight);
    }

    RecordingRenderer renderer;
    BaseWorld world;
};

TEST_F(WaterPassTest, BackStripsPerColumn)
{
    // Column 2, strip row 8: phase (2 + 8 - 0) * 3 - 7 = 23, so frame (23 + 5) mod 16 = 12, then 13.
    // Column 2, strip row 7: (2 + 7) * 3 - 7 = 20: frames 9 and 10.
    // Column 3, strip row 8: (3 + 8 - 1) * 3 - 7 = 23: 12, 13; row 7: (3 + 7 - 1) * 3 - 7 = 20: 9, 10.
    const auto sprites = back(5, 0.25f, 2, 0, 3);
    ASSERT_EQ(sprites.size(), 8u);
    const struct
    {
        float x, y;
        int frame;
        float drawnHeight, overlayU;
        uint32_t colour;
    } expected[] = {
        {64, 318, 12, 10, 0.5f, 0xFFFFFFFF},
        {64, 318, 13, 10, 0.5f, 0x3FFFFFFF},
        {64, 312, 9, 8, 0.53125f, 0xFFFFFFFF},
        {64, 312, 10, 8, 0.53125f, 0x3FFFFFFF},
        {96, 318, 12, 10, 0.5f, 0xFFFFFFFF},
        {96, 318, 13, 10, 0.5f, 0x3FFFFFFF},
        {96, 312, 9, 8, 0.53125f, 0xFFFFFFFF},
        {96, 312, 10, 8, 0.53125f, 0x3FFFFFFF},
    };
    for (size_t i = 0; i < sprites.size(); ++i) {
        const RecordedSprite& s = sprites[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(s.call, RecordedSprite::Call::ComplexOvr);
        EXPECT_EQ(s.texture, NameHash("tiles").value);
        EXPECT_EQ(s.x, expected[i].x);
        EXPECT_EQ(s.y, expected[i].y);
        expectWaveFrame(s, expected[i].frame, 14, expected[i].drawnHeight);
        EXPECT_EQ(s.values[0], expected[i].overlayU);
        EXPECT_EQ(s.values[1], 0.705078125f);
        EXPECT_EQ(s.colour, expected[i].colour);
    }
}

TEST_F(WaterPassTest, FramesWrapForEveryColumnAndTick)
{
    // Column -3, strip row 9 (front): phase (-3 + 9 + 1) * 3 - 7 = 14; tick 1 gives 15, then 0.
    // Column 11, row 9: (11 + 9 - 3) * 3 - 11 - 10 - 7 = 23; tick 40 (mod 16 = 8) gives 31 mod 16 = 15, 0.
    const struct
    {
        int32_t col;
        uint32_t tick;
        int now, next;
    } cases[] = {{-3, 1, 15, 0}, {11, 40, 15, 0}, {11, 0xFFFFFFFFu, 6, 7}};
    for (const auto& c : cases) {
        const auto sprites = front(c.tick, 0.0f, c.col, 0, c.col);
        ASSERT_EQ(sprites.size(), 4u) << c.col;
        expectWaveFrame(sprites[2], c.now, 13, 13);
        expectWaveFrame(sprites[3], c.next, 13, 13);
    }
}

TEST_F(WaterPassTest, BobOfEachWaveStyle)
{
    // Each style's sine peaks where (tick + alpha) / period = pi / 2.
    const struct
    {
        int32_t style;
        uint32_t tick;
        float alpha;
        float bob;
    } cases[] = {
        {0, 49, 0.348022f, 0.0f},
        {1, 49, 0.348022f, 14.0f},
        {2, 24, 0.674011f, 12.0f},
        {3, 14, 0.804407f, 8.0f},
        {1, 0, 0.0f, 0.0f},
        {4, 49, 0.348022f, 0.0f},
    };
    for (const auto& c : cases) {
        editStage(world, [&](StageSettings& s) { s.waveStyle = c.style; });
        const auto sprites = back(c.tick, c.alpha, 0, 0, 0);
        ASSERT_EQ(sprites.size(), 4u);
        EXPECT_NEAR(sprites[0].y, 320 + 13 - 15 + c.bob, 1e-3) << "style " << c.style;
        EXPECT_NEAR(sprites[2].y, 320 + 13 - 21 + c.bob, 1e-3) << "style " << c.style;
        const auto body = front(c.tick, c.alpha, 0, 0, 0);
        EXPECT_NEAR(body[0].y, 320 + 13 - 4 + c.bob, 1e-3) << "style " << c.style;
    }
}

TEST_F(WaterPassTest, BodyAndFrontStripOverlayByKind)
{
    // Tick 3, column 5: n = 8, so kind 1 takes entry 4 (10) for both draws (column 6: n = 9, entries
    // 4 and 5), kind 2 takes 8 then 9,
    // any other kind 3. Column -3 at tick 1: n = 14 and 15.
    const struct
    {
        int32_t kind;
        int32_t col;
        uint32_t tick;
        int now, next;
    } cases[] = {
        {1, 5, 3, 10, 10},
        {1, 6, 3, 10, 11},
        {2, 5, 3, 8, 9},
        {2, -3, 1, 14, 15},
        {2, 2, 13, 15, 0},
        {0, 5, 3, 3, 3},
        {7, -3, 1, 3, 3},
    };
    for (const auto& c : cases) {
        editStage(world, [&](StageSettings& s) { s.waterKind = c.kind; });
        const auto sprites = front(c.tick, 0.5f, c.col, 9, c.col);
        ASSERT_EQ(sprites.size(), 4u);
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " column " << c.col);
        // The body: two stretched cells from the left of the draw rectangle, translucent.
        EXPECT_EQ(sprites[0].call, RecordedSprite::Call::Complex);
        EXPECT_EQ(sprites[0].x, c.col * 32 - 32);
        EXPECT_EQ(sprites[0].y, 320 + 13 - 4);
        EXPECT_EQ(sprites[0].frame.u, 576 / kSheet);
        EXPECT_EQ(sprites[0].frame.v, 704 / kSheet);
        EXPECT_EQ(sprites[0].frame.width, 768);
        EXPECT_EQ(sprites[0].frame.height, 128);
        EXPECT_EQ(sprites[1].y, 320 + 13 + 124);
        EXPECT_EQ(sprites[1].frame.u, 608 / kSheet);
        EXPECT_EQ(sprites[1].frame.height, 256);
        EXPECT_EQ(sprites[0].colour, 0xD8FFFFFFu);
        EXPECT_EQ(sprites[1].colour, 0xD8FFFFFFu);
        // The front strip of row 9 over the objects.
        for (int i : {2, 3}) {
            EXPECT_EQ(sprites[i].call, RecordedSprite::Call::ComplexOvr);
            EXPECT_EQ(sprites[i].x, c.col * 32);
            EXPECT_EQ(sprites[i].y, 288 + 13 + 24);
            EXPECT_EQ(sprites[i].values[1], 0.7060546875f);
        }
        EXPECT_EQ(sprites[2].values[0], c.now * 32 / kSheet);
        EXPECT_EQ(sprites[3].values[0], c.next * 32 / kSheet);
        EXPECT_EQ(sprites[2].colour, 0xFFFFFFFFu);
        EXPECT_EQ(sprites[3].colour, 0x7FFFFFFFu);
    }
}

TEST_F(WaterPassTest, NoWaterAndViewsBelowTheSurface)
{
    editStage(world, [&](StageSettings& s) { s.waterRow = -1; });
    EXPECT_TRUE(back(0, 0.0f, 0, 0, 20).empty());
    EXPECT_TRUE(front(0, 0.0f, 0, 0, 20).empty());

    // The view's top row at or below the water row: the body only.
    editStage(world, [&](StageSettings& s) { s.waterRow = 10; });
    for (int32_t top : {10, 11}) {
        EXPECT_TRUE(back(0, 0.0f, 0, top, 20).empty()) << top;
        EXPECT_EQ(front(0, 0.0f, 0, top, 20).size(), 2u) << top;
    }
    // One row above: every column of the rectangle, both ends included.
    EXPECT_EQ(back(0, 0.0f, -2, 9, 20).size(), 23u * 4);
    EXPECT_EQ(front(0, 0.0f, -2, 9, 20).size(), 2u + 23 * 2);
}

} // namespace
