#include "core/Stopwatch.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

TEST(Stopwatch, ElapsedUnitsFromTheReplaceableClock)
{
    FakeClock clock;
    Stopwatch w;
    clock.set(1000);
    w.start();
    clock.advance(16'667);
    w.stop();
    EXPECT_EQ(w.elapsedTicks(), 16'667);
    EXPECT_EQ(w.elapsedMicroseconds(), 16'667);
    EXPECT_EQ(w.elapsedMilliseconds(), 16);
    EXPECT_EQ(w.elapsedNanoseconds(), 16'667'000);
    EXPECT_DOUBLE_EQ(w.elapsedSeconds(), 0.016667);
    EXPECT_EQ(w.stopCount(), 17'667);
}

// The cost of one counter read, measured when the stopwatch is made, comes off the whole-unit
// results but not off the seconds or the raw ticks.
TEST(Stopwatch, TheMeasuredReadCostComesOffTheElapsedUnits)
{
    FakeClock clock;
    clock.setReadCost(3);
    Stopwatch w; // two back-to-back reads: 3 ticks apart
    clock.set(1000);
    w.start(); // reads 1000
    clock.advance(2'000);
    w.stop(); // reads 3003
    EXPECT_EQ(w.elapsedTicks(), 2'003);
    EXPECT_EQ(w.elapsedMicroseconds(), 2'000);
    EXPECT_EQ(w.elapsedNanoseconds(), 2'000'000);
    EXPECT_EQ(w.elapsedMilliseconds(), 2);
    EXPECT_DOUBLE_EQ(w.elapsedSeconds(), 0.002003);

    // Made under a costlier clock, a stopwatch keeps the cost it measured.
    clock.setReadCost(500);
    Stopwatch costly;
    clock.setReadCost(0);
    costly.start();
    clock.advance(1'499);
    costly.stop();
    EXPECT_EQ(costly.elapsedMilliseconds(), 0) << "1499 - 500 ticks is under a millisecond";
    EXPECT_EQ(costly.elapsedMicroseconds(), 999);
}

TEST(Stopwatch, LongSpansDoNotOverflow)
{
    FakeClock clock;
    Stopwatch w;
    w.start();
    clock.advance(int64_t(30) * 24 * 3600 * 1'000'000); // thirty days
    w.stop();
    EXPECT_EQ(w.elapsedNanoseconds(), int64_t(30) * 24 * 3600 * 1'000'000'000);
}

TEST(Stopwatch, ScopeTimerStoresMilliseconds)
{
    FakeClock clock;
    int32_t result = -1;
    ScopeTimer t(7, &result);
    clock.advance(42'000);
    t.finish();
    EXPECT_EQ(result, 42);
    EXPECT_EQ(t.tag(), 7);
}
