/*
 * Drives camera shake springs with fixed frame times and compares their motion with hand-computed
 * values. A kick adds velocity to the spring keyed by its stiffness and damping, a step moves all
 * springs, and the offset is the sum of their positions. Tests therefore kick first, step, and
 * then read either the total offset or a single spring from the map. The random kick also depends
 * on the shared game generator, which its test seeds itself.
 */
#include "world/ScreenShake.h"
#include "core/GameRandom.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Microseconds in one frame at about 60 per second. A step of this length is t = 1 in the expected
// values below.
constexpr unsigned kFrame = 16'666;

TEST(ScreenShakeTest, KicksWithOneKeyShareASpringAndDifferentKeysAddTheirOffsets)
{
    ScreenShake twice;
    // The two kicks sum to (8, 2), the single kick given to the other shake.
    twice.impulse(3.0f, -2.0f, 0.1f, 0.8f);
    twice.impulse(5.0f, 4.0f, 0.1f, 0.8f);
    ScreenShake once;
    once.impulse(8.0f, 2.0f, 0.1f, 0.8f);
    ASSERT_EQ(twice.allSprings().size(), 1u);
    for (int frame = 0; frame < 5; ++frame) {
        twice.step(kFrame);
        once.step(kFrame);
        EXPECT_FLOAT_EQ(twice.offsetX(), once.offsetX()) << "frame " << frame;
        EXPECT_FLOAT_EQ(twice.offsetY(), once.offsetY()) << "frame " << frame;
    }

    ScreenShake a;
    a.impulse(10.0f, 0.0f, 0.2f, 0.9f);
    ScreenShake b;
    b.impulse(0.0f, 7.0f, 0.05f, 0.7f);
    ScreenShake both;
    both.impulse(10.0f, 0.0f, 0.2f, 0.9f);
    both.impulse(0.0f, 7.0f, 0.05f, 0.7f);
    ASSERT_EQ(both.allSprings().size(), 2u);
    for (int frame = 0; frame < 5; ++frame) {
        a.step(kFrame);
        b.step(kFrame);
        both.step(kFrame);
        float x = 0.0f;
        float y = 0.0f;
        both.getOffset(&x, &y);
        EXPECT_FLOAT_EQ(x, a.offsetX() + b.offsetX());
        EXPECT_FLOAT_EQ(y, a.offsetY() + b.offsetY());
    }
}

TEST(ScreenShakeTest, OneStepFollowsTheSpringLawAndALongFrameCountsDouble)
{
    // From rest the pull is zero: velocity damped by damping^t, position moved by velocity x t.
    struct Row
    {
        unsigned micros;
        float expectVelocity;
        float expectPosition;
    };
    // Two frames in one step give velocity 20 x 0.25 = 5 and position 5 x 2 = 10. Two single steps
    // would differ: the second starts at position 10, so the pull gives (10 - 3) x 0.5 = 3.5 and
    // position 13.5.
    const Row rows[] = {
        {kFrame, 20.0f * 0.5f, 20.0f * 0.5f},
        {2 * kFrame, 20.0f * 0.25f, 20.0f * 0.25f * 2.0f},
    };
    for (const Row& row : rows) {
        ScreenShake shake;
        shake.impulse(20.0f, 0.0f, 0.3f, 0.5f);
        shake.step(row.micros);
        const ShakeSpring& s = shake.allSprings().begin()->second;
        EXPECT_NEAR(s.velocityX, row.expectVelocity, 1e-4f) << row.micros;
        EXPECT_NEAR(s.positionX, row.expectPosition, 1e-4f) << row.micros;
        EXPECT_NEAR(shake.offsetX(), row.expectPosition, 1e-4f);
    }

    // Displaced, the stiffness pulls back by position x stiffness before damping, unscaled by t.
    ScreenShake pulled;
    // The reference is to the stored spring, so a displacement can be set without a kick. With
    // damping 1 only the pull acts: 8 x 0.25 = 2 against the motion, then 8 - 2 x 2 = 4.
    ShakeSpring& s = pulled.spring(0.25f, 1.0f);
    s.positionX = 8.0f;
    pulled.step(2 * kFrame);
    EXPECT_FLOAT_EQ(s.velocityX, -2.0f);
    EXPECT_FLOAT_EQ(s.positionX, 4.0f);
}

TEST(ScreenShakeTest, ASpringSettlesAtRestAndStaysInTheMap)
{
    ScreenShake shake;
    shake.impulse(6.0f, -4.0f, 0.2f, 0.8f);
    int frames = 0;
    // Damping alone only shrinks the values towards zero, so the exact comparison relies on the
    // snap to rest. The 600 frames, about ten seconds, keep a failure from looping forever.
    while (frames < 600) {
        shake.step(kFrame);
        ++frames;
        const ShakeSpring& s = shake.allSprings().begin()->second;
        if (s.positionX == 0.0f && s.positionY == 0.0f && s.velocityX == 0.0f && s.velocityY == 0.0f)
            break;
    }
    ASSERT_LT(frames, 600) << "the spring never came to rest";
    EXPECT_EQ(shake.allSprings().size(), 1u);
    for (int i = 0; i < 10; ++i) {
        shake.step(kFrame);
        EXPECT_EQ(shake.offsetX(), 0.0f);
        EXPECT_EQ(shake.offsetY(), 0.0f);
    }

    // Snapping needs both: slow and near rest. Slow but far keeps its place.
    ScreenShake slowFar;
    // Zero stiffness and damping 1 leave the velocity untouched, so only the slow-speed rule can
    // clear it. The position takes the 0.05 first, hence 3.05.
    ShakeSpring& far = slowFar.spring(0.0f, 1.0f);
    far.positionX = 3.0f;
    far.velocityX = 0.05f;
    slowFar.step(kFrame);
    EXPECT_EQ(far.velocityX, 0.0f);
    EXPECT_FLOAT_EQ(far.positionX, 3.05f);
}

TEST(ScreenShakeTest, AHugeKickIsClampedPerSpringAndAxis)
{
    ScreenShake shake;
    // The differing damping makes two springs. Each is held at 1280 on x, so the total reaches
    // 2560 because the sum itself is not clamped; on y, -720 and 720 cancel.
    shake.impulse(5000.0f, -5000.0f, 0.0f, 1.0f);
    shake.impulse(5000.0f, 5000.0f, 0.0f, 0.99f);
    for (int frame = 0; frame < 3; ++frame) {
        shake.step(kFrame);
        for (const auto& [key, s] : shake.allSprings()) {
            EXPECT_LE(std::fabs(s.positionX), 1280.0f);
            EXPECT_LE(std::fabs(s.positionY), 720.0f);
        }
    }
    EXPECT_FLOAT_EQ(shake.offsetX(), 2560.0f);
    EXPECT_FLOAT_EQ(shake.offsetY(), 0.0f);

    shake.setLimit(-10.0f, 4.0f); // a negative limit counts by its size
    shake.step(kFrame);
    // The new limit reaches springs already displaced at their next step: both come in from 1280
    // to 10.
    EXPECT_FLOAT_EQ(shake.offsetX(), 20.0f);
}

TEST(ScreenShakeTest, RandomKickDrawsYFirstFromTheFifteenBitGenerator)
{
    gameSrand(1234);
    const float first = float(gameRand()) / 32767.0f;
    const float second = float(gameRand()) / 32767.0f;
    // Seeding again makes the kick draw the same two numbers just recorded.
    gameSrand(1234);
    ScreenShake shake;
    shake.randomImpulse(-4.0f, 4.0f, 10.0f, 30.0f, 0.1f, 0.9f);
    const ShakeSpring& s = shake.allSprings().begin()->second;
    // Each draw is scaled from 0..1 onto its range: y spans 10 to 30, x spans -4 to 4. No step has
    // run, so the velocity is still the raw kick.
    EXPECT_FLOAT_EQ(s.velocityY, 10.0f + first * 20.0f);
    EXPECT_FLOAT_EQ(s.velocityX, -4.0f + second * 8.0f);
    EXPECT_GE(s.velocityY, 10.0f);
    EXPECT_LE(s.velocityY, 30.0f);
}

TEST(ScreenShakeTest, ResetRemovesEverySpringAndTheOffset)
{
    ScreenShake shake;
    shake.impulse(30.0f, 30.0f, 0.1f, 0.9f);
    shake.step(kFrame);
    // Without a nonzero offset beforehand, the zeros after the reset would prove nothing.
    ASSERT_NE(shake.offsetX(), 0.0f);
    shake.reset();
    EXPECT_TRUE(shake.allSprings().empty());
    EXPECT_EQ(shake.offsetX(), 0.0f);
    EXPECT_EQ(shake.offsetY(), 0.0f);
}

} // namespace
