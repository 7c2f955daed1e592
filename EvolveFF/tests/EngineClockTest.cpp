#include "EngineClock.h"
#include "EngineState.h"
#include "EngineTest.h"

#include <set>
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

TEST(ENGINE_SUITE(EngineClockTest), SeedsTakenBackToBackDiffer)
{
    std::set<uint32_t> seeds;
    for (int i = 0; i < 1000; ++i)
        seeds.insert(ClockSeed());
    EXPECT_EQ(seeds.size(), 1000u);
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
