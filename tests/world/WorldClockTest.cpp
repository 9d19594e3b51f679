/*
 * Drives the world's clock from a test clock advanced by hand and checks how frame time becomes
 * game ticks. A frame is stretched to a minimum or cut to a maximum length and credited to an
 * accumulator; a tick falls due once 166,660 us are there, and they are then taken off. The last
 * test covers the stage's local flags.
 */
#include "support/FrameClock.h"
#include "world/World.h"

#include <gtest/gtest.h>

namespace {

// Runs one frame that spent `workMicros` before the clock step.
void frame(World& world, FrameClock& clock, int64_t workMicros)
{
    // The work time must pass before the clock step, which measures it and waits out what is
    // missing.
    clock.advance(workMicros);
    world.advanceClock();
}

} // namespace

TEST(WorldClock, ShortFramesAreStretchedAndTenMakeOneTick)
{
    FrameClock clock;
    World world;
    for (int i = 1; i <= 9; ++i) {
        frame(world, clock, 10'000);
        EXPECT_EQ(world.frameMicros(), 16'667u) << "frame " << i;
        EXPECT_FALSE(world.isTickDue()) << "frame " << i;
    }
    EXPECT_EQ(world.tickCount(), 0);
    frame(world, clock, 10'000);
    EXPECT_TRUE(world.isTickDue());
    EXPECT_EQ(world.tickCount(), 1);
    // Ten frames credit 166,670 us, so 10 are carried over.
    EXPECT_EQ(world.tickAccumulator(), 10u * 16'667u - 166'660u);
    frame(world, clock, 10'000);
    EXPECT_FALSE(world.isTickDue()) << "a due tick lasts one frame";
}

TEST(WorldClock, TheWaitSleepsUntilShortlyBeforeTheDeadline)
{
    FrameClock clock;
    World world;
    frame(world, clock, 10'000);
    // 6,667 us were missing; all but the last half millisecond were slept, the rest polled.
    EXPECT_GE(clock.slept(), 6'000);
    EXPECT_LT(clock.slept(), 6'667);
    const int64_t before = clock.slept();
    frame(world, clock, 40'000);
    EXPECT_EQ(clock.slept(), before) << "a long frame does not wait";
}

TEST(WorldClock, LongFramesAreCappedAndThreeMakeOneTick)
{
    FrameClock clock;
    World world;
    frame(world, clock, 200'000);
    EXPECT_EQ(world.frameMicros(), 55'555u);
    frame(world, clock, 200'000);
    EXPECT_EQ(world.tickCount(), 0);
    frame(world, clock, 200'000);
    EXPECT_TRUE(world.isTickDue());
    EXPECT_EQ(world.tickCount(), 1);
    // Three capped frames credit 3 * 55,555 = 166,665 us, which leaves 5.
    EXPECT_EQ(world.tickAccumulator(), 5u);
}

TEST(WorldClock, AtMostOneTickPerFrameAndNoBacklog)
{
    FrameClock clock;
    World world;
    for (int i = 0; i < 300; ++i) {
        frame(world, clock, 1'000'000);
        EXPECT_LE(world.tickAccumulator(), 166'660u);
        EXPECT_LE(world.tickCount(), i + 1);
    }
}

TEST(WorldClock, DrawFractionRestartsAfterATickAndStaysBelowOne)
{
    FrameClock clock;
    World world;
    float highest = 0.0f;
    for (int i = 0; i < 200; ++i) {
        frame(world, clock, 30'000);
        highest = std::max(highest, world.drawFraction());
        if (world.isTickDue()) {
            // Six frames of 30,000 us make 180,000, so the first tick leaves 13,340, less than one
            // capped frame.
            EXPECT_LT(world.drawFraction(), 55'555.0f / 166'666.0f);
        }
    }
    EXPECT_LT(highest, 1.0f);
    EXPECT_GT(world.tickCount(), 0);
}

TEST(WorldClock, InputFrameIndexCountsWholeInputPeriods)
{
    FrameClock clock;
    World world;
    frame(world, clock, 40'000); // 40,000 credited: two whole periods of 16,666
    EXPECT_EQ(world.inputFrameIndex(), 2);
    frame(world, clock, 40'000);
    frame(world, clock, 40'000);
    frame(world, clock, 40'000);
    frame(world, clock, 40'000); // 200,000 credited: one tick, 33,340 left
    EXPECT_EQ(world.tickCount(), 1);
    // The index is the tick count plus the whole periods left: 1 + 33,340 / 16,666 = 3.
    EXPECT_EQ(world.inputFrameIndex(), 1 + 2);
}

TEST(WorldClock, ElapsedTimeBeyondThirtyTwoBitsWraps)
{
    FrameClock clock;
    World world;
    // The low 32 bits are 20,000, which neither the minimum nor the cap changes.
    frame(world, clock, (int64_t(1) << 32) + 20'000);
    EXPECT_EQ(world.frameMicros(), 20'000u);
}

TEST(WorldLocalFlags, MissingFlagsAreCreatedWithZeroAndCountWithoutClamping)
{
    World world;
    // Reading is enough to create the entry, as the next check shows.
    EXPECT_EQ(world.localFlag(7), 0);
    EXPECT_EQ(world.localFlags().count(7u), 1u);
    EXPECT_EQ(world.decrementLocalFlag(8), -1);
    EXPECT_EQ(world.incrementLocalFlag(7), 1);
    world.setLocalFlag(9, 42);
    EXPECT_EQ(world.localFlag(9), 42);
}
