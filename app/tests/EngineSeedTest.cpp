// The evolutions of a test process start from its engine seed (SOLVENAR_ENGINE_SEED, printed at the
// start): a run evolved again from the same file, as the user starts it in the window, finds the
// same models, with either engine library; another seed finds others.
#include "WindowWalk.h"

#include "enginetest/ProgramEngineSeed.h"
#include "enginetest/TestEngineSeed.h"

#include <cstdint>

namespace {

class EngineSeedTest : public WindowWalkTest {
protected:
    void TearDown() override
    {
        enginetest::FixProgramEngineSeed(enginetest::TestEngineSeed());
        WindowWalkTest::TearDown();
    }

    // The history of the run pName, opened afresh and evolved for ten generations: each model's
    // codes, constants and training fitness.
    QStringList evolvedHistory(const QString& pName)
    {
        openWalkedRun(pName);
        evolveCurrentRun(10);
        const QStringList history = currentHistory();
        closeCurrentRun();
        return history;
    }
};

}  // namespace

TEST_F(EngineSeedTest, ARunEvolvedAgainFromTheSameSeedFindsTheSameModels)
{
    const std::uint32_t seed = enginetest::TestEngineSeed();
    // A regression sample (libOstrel.so) and a time series with random constants (libOstrelnc.so).
    for (const char* run : {"Var1_01", "Predicted"}) {
        SCOPED_TRACE(::testing::Message() << run << ", engine seed " << seed);
        const QString name = QLatin1String(run);
        const QStringList first = evolvedHistory(name);
        ASSERT_FALSE(first.isEmpty());
        EXPECT_EQ(evolvedHistory(name), first);
        enginetest::FixProgramEngineSeed(seed + 1);
        EXPECT_NE(evolvedHistory(name), first) << "engine seed " << seed + 1;
        enginetest::FixProgramEngineSeed(seed);
    }
}
