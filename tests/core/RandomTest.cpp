#include "core/GameRandom.h"
#include "core/MTRand.h"

#include <gtest/gtest.h>

#include <random>

TEST(MTRand, MatchesReferenceGeneratorAndSharesOneState)
{
    MTRand_int32 a(0);
    EXPECT_EQ(a.next(), 2357136044u);
    EXPECT_EQ(a.next(), 2546248239u);
    EXPECT_EQ(a.next(), 3071714933u);

    MTRand_uint32 b(12345);
    std::mt19937 reference(12345);
    for (int i = 0; i < 2000; ++i) // crosses a regeneration of the 624 words
        ASSERT_EQ(b.next(), reference()) << i;
}

TEST(MTRand, SeedingAnotherGeneratorRestartsEveryUser)
{
    MTRand_int32 user(7);
    user.next();
    const uint32_t expectedAfterReseed = [] {
        std::mt19937 r(99);
        return r();
    }();
    MTRand_int32 other(99); // another module seeds between two draws of `user`
    EXPECT_EQ(user.next(), expectedAfterReseed);
    EXPECT_EQ(user.nextBelow(1), 0u);
    // A zero bound gives 0 rather than dividing by zero, and still takes its draw.
    MTRand_int32 seeded(5);
    std::mt19937 reference(5);
    EXPECT_EQ(seeded.nextBelow(0), 0u);
    reference();
    EXPECT_EQ(seeded.next(), reference());
}

TEST(GameRandom, FifteenBitLinearCongruential)
{
    gameSrand(1);
    // s = s * 214013 + 2531011; result (s >> 16) & 0x7FFF
    EXPECT_EQ(gameRand(), 41);
    EXPECT_EQ(gameRand(), 18467);
    EXPECT_EQ(gameRand(), 6334);
    gameSrand(123456);
    for (int i = 0; i < 10000; ++i) {
        const int v = gameRand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, kGameRandMax);
    }
}
