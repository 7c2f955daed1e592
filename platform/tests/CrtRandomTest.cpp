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
    EXPECT_GT(highest, 32000);
}
