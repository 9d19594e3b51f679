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
