/*
 * Checks the generator against a known sequence, its four-at-a-time draw against single draws, and
 * the range of its values.
 */
#include "platform/CrtRandom.h"

#include <gtest/gtest.h>

TEST(CrtRandomTest, FixedSeedGivesTheKnownSequence)
{
    platform::CrtRandom random(1);
    for (int expected : {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358})
        EXPECT_EQ(random.next(), expected);
    random.seed(1);
    EXPECT_EQ(random.next(), 41);
}

TEST(CrtRandomTest, FourAtOnceAreTheNextFour)
{
    for (const uint32_t seed : {0u, 1u, 123456789u, 0xFFFFFFFFu}) {
        platform::CrtRandom one(seed);
        platform::CrtRandom four(seed);
        // Both generators stay in step across rounds, so a wrong state left by nextFour shows in
        // the next one.
        for (int round = 0; round < 1000; ++round) {
            int drawn[4];
            four.nextFour(drawn);
            for (const int value : drawn)
                ASSERT_EQ(value, one.next()) << "seed " << seed << ", round " << round;
        }
    }
}

TEST(CrtRandomTest, StaysInFifteenBits)
{
    platform::CrtRandom random(123456789u);
    int lowest = platform::CrtRandom::Max, highest = 0;
    for (int i = 0; i < 100000; ++i) {
        const int r = random.next();
        lowest = std::min(lowest, r);
        highest = std::max(highest, r);
    }
    EXPECT_GE(lowest, 0);
    EXPECT_LE(highest, 32767);
    // The bounds alone would also pass for draws of fewer bits: 14 bits would peak at 16383.
    EXPECT_GT(highest, 32000);
}
