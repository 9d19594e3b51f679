// The chunk emitter's pace (one chip at a time, spaced by duration / count), the ranges its chips
// take, which pool they go to, and when it is finished.
#include "effects/GenericChunkEmitter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

ChunkEmitterSettings settings(uint32_t count, uint32_t duration, int32_t frameMode = 1)
{
    ChunkEmitterSettings s;
    s.xMin = 100.0f;
    s.xMax = 108.0f;
    s.yMin = 50.0f;
    s.yMax = 50.0f;
    s.vxMin = -2.0f;
    s.vxMax = 2.0f;
    s.vyMin = -2.0f;
    s.vyMax = -4.5f;
    s.vzMin = 0.5f;
    s.vzMax = -0.5f;
    s.lifeMin = 60.0f;
    s.lifeMax = 90.0f;
    s.count = count;
    s.duration = duration;
    s.frameMode = frameMode;
    s.frameX = 192.0f;
    s.frameY = 352.0f;
    s.overlayY = 320.0f;
    return s;
}

int32_t alive(const ParticleArrays& pool)
{
    int32_t n = 0;
    for (int32_t i = 0; i < pool.used; ++i)
        n += pool.alive[size_t(i)] ? 1 : 0;
    return n;
}

TEST(GenericChunkEmitter, ThrowsOneChipPerIntervalUntilTheDurationThenFinishes)
{
    struct Case
    {
        uint32_t count, duration;
        std::vector<int> emitFrames; // the updates (1-based, one frame each) that throw a chip
    };
    // Interval 3: a chip whenever more than 3 frames passed; interval 0: one per update, not all
    // at once; the last chip falls exactly on the duration.
    const Case cases[] = {
        {10, 30, {4, 8, 12, 16, 20, 24, 28, 32}},
        {40, 20, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
        {10, 5, {1, 2, 3, 4, 5}},
    };
    const ParticleScene scene;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " over " << c.duration);
        GenericChunkEmitter emitter(7, settings(c.count, c.duration), GenericChunkEmitter::kLowPool);
        std::vector<int> thrown;
        int32_t before = 0;
        int frame = 0;
        for (; frame < 40; ++frame) {
            emitter.update(1.0f, scene);
            if (emitter.lowPool.used != before)
                thrown.push_back(frame + 1);
            before = emitter.lowPool.used;
        }
        EXPECT_EQ(thrown, c.emitFrames);
        EXPECT_EQ(emitter.highPool.used, 0);
        // Finished once the last chip is gone (lives are at most 90 frames).
        for (; frame < 200 && !emitter.isFinished(); ++frame)
            emitter.update(1.0f, scene);
        EXPECT_TRUE(emitter.isFinished());
        EXPECT_EQ(alive(emitter.lowPool), 0);
    }
}

TEST(GenericChunkEmitter, ChipsTakeTheirValuesFromTheRangesAndGoToTheChosenPool)
{
    const ParticleScene scene;
    for (int32_t mode : {0, 1}) {
        GenericChunkEmitter emitter(7, settings(20, 0, mode), GenericChunkEmitter::kHighPool);
        for (int i = 0; i < 20; ++i)
            emitter.emit();
        ASSERT_EQ(emitter.highPool.used, 20);
        EXPECT_EQ(emitter.lowPool.used, 0);
        for (int32_t i = 0; i < 20; ++i) {
            EXPECT_GE(emitter.highPool.x[size_t(i)], 100.0f);
            EXPECT_LE(emitter.highPool.x[size_t(i)], 108.0f);
            EXPECT_EQ(emitter.highPool.y[size_t(i)], 50.0f);
            EXPECT_LE(emitter.highPool.vy[size_t(i)], -2.0f);
            EXPECT_GE(emitter.highPool.vy[size_t(i)], -4.5f);
            EXPECT_GE(emitter.highPool.life[size_t(i)], 60.0f);
            EXPECT_LE(emitter.highPool.life[size_t(i)], 90.0f);
            EXPECT_FLOAT_EQ(emitter.highPool.ay[size_t(i)], GenericChunkEmitter::kGravity);
            const SpriteFrame& f = emitter.highPool.sprites[size_t(i)].frame;
            EXPECT_FLOAT_EQ(f.width, 8.0f);
            // Mode 1: one of 4 x 4 pieces of the 32-pixel region; mode 0 anywhere within 24 px.
            const float px = f.u * 1024.0f - 192.0f, py = f.v * 1024.0f - 352.0f;
            EXPECT_GE(px, 0.0f);
            EXPECT_LE(px, 24.0f);
            EXPECT_GE(py, 0.0f);
            EXPECT_LE(py, 24.0f);
            if (mode == 1) {
                EXPECT_FLOAT_EQ(px, 8.0f * float(int(px / 8.0f)));
                EXPECT_EQ(emitter.highPool.sprites[size_t(i)].overlayU, 0.0f);
            } else {
                EXPECT_GE(emitter.highPool.sprites[size_t(i)].overlayV, 320.0f / 1024.0f);
            }
        }
    }
    // A count of 0 is read as one chip, not a division by zero.
    GenericChunkEmitter none(7, settings(0, 10), GenericChunkEmitter::kLowPool);
    for (int i = 0; i < 30; ++i)
        none.update(1.0f, scene);
    EXPECT_EQ(none.lowPool.used, 1);
}

} // namespace
