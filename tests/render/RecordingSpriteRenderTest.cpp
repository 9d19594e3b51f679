// The recording doubles that other subsystems' tests read: each call is logged with its arguments
// as given and the state in force.
#include "support/RecordingSpriteRender.h"
#include "support/RecordingLineRender.h"

#include <gtest/gtest.h>

TEST(RecordingSpriteRender, LogsCallsWithArgumentsAndState)
{
    RecordingSpriteRender r;
    const SpriteFrame f {16, 16, 0.5f, 0.25f, 0.125f, 0.125f, -0.5f, -1};
    r.addComplex(10, 20, 0.5f, 7, &f, 0xFF112233);
    r.setBlendMode(1);
    r.beginGroup();
    r.addTileOvrIndexed(1, 2, 3, 4, 5, 9, 0xFFFFFFFF);
    r.addComplexAlpha(0, 0, 0, 7, &f, 0x180);
    r.swapBuffers();

    // sprites() picks the three add calls out of the six logged, and the log outlives
    // swapBuffers().
    const auto sprites = r.sprites();
    ASSERT_EQ(sprites.size(), 3u) << r.describe();
    EXPECT_EQ(sprites[0].call, RecordedSprite::Call::Complex);
    EXPECT_EQ(sprites[0].frame, f);
    EXPECT_FLOAT_EQ(sprites[0].rotation, 0.5f);
    // Each record keeps the state at the time of its call, so the later setBlendMode(1) leaves
    // this one at 0.
    EXPECT_EQ(sprites[0].blendMode, 0);
    EXPECT_EQ(sprites[1].call, RecordedSprite::Call::TileOvrIndexed);
    EXPECT_EQ(sprites[1].ints[2], 5);
    EXPECT_EQ(sprites[1].blendMode, 1);
    EXPECT_TRUE(sprites[1].group);
    // Only the low eight bits of the alpha 0x180 remain, 0x80, placed over white.
    EXPECT_EQ(sprites[2].colour, 0x80FFFFFFu);
    EXPECT_EQ(r.calls.size(), 6u);
    EXPECT_STREQ(recordedSpriteCallName(r.calls.back().call), "SwapBuffers");
}

TEST(RecordingLineRender, LogsShapesAsGiven)
{
    RecordingLineRender r;
    const LinePoint points[2] = {{1, 2, 0}, {3, 4, 0}};
    r.drawPolyline(points, 2, 5);
    r.drawCircle(1, 2, 3, 6);
    ASSERT_EQ(r.calls.size(), 2u);
    EXPECT_EQ(r.calls[0].points.size(), 2u);
    EXPECT_EQ(r.calls[1].call, RecordedLine::Call::Circle);
    // A circle's values keep the argument order x, y, radius, so index 2 is the radius.
    EXPECT_FLOAT_EQ(r.calls[1].values[2], 3);
    EXPECT_EQ(r.calls[1].colour, 6u);
}
