#include "EngineClock.h"
#include "EngineState.h"
#include "EngineTest.h"

#include <cstdint>
#include <vector>

using namespace engine;

namespace {

std::vector<int> FirstDraws()
{
    SeedRandomFromClock();
    std::vector<int> draws;
    for (int i = 0; i < 8; ++i)
        draws.push_back(state.random.next());
    return draws;
}

// Each seed against the one taken just before it: two equal ones somewhere among a thousand 32-bit
// seeds come by chance in about one run in ten thousand, two equal ones in a row in one in millions.
TEST(ENGINE_SUITE(EngineClockTest), SeedsTakenBackToBackDiffer)
{
    uint32_t before = ClockSeed();
    for (int i = 0; i < 1000; ++i) {
        const uint32_t seed = ClockSeed();
        ASSERT_NE(seed, before) << "seed " << i;
        before = seed;
    }
    EXPECT_NE(FirstDraws(), FirstDraws());
}

TEST(ENGINE_SUITE(EngineClockTest), AFixedSeedRepeatsTheDrawsUntilReleased)
{
    testhook::FixSeed(12345u);
    const std::vector<int> first = FirstDraws();
    EXPECT_EQ(FirstDraws(), first);
    platform::CrtRandom expected(12345u);
    EXPECT_EQ(first.front(), expected.next());
    testhook::FixSeed(std::nullopt);
    EXPECT_NE(FirstDraws(), first);
}

}  // namespace
