// A run evolved in the window from the process's engine seed on 1, 2, 3 or 4 threads finds the
// same history and saves the same run file: the threads share only the scoring of each generation.
#include "WindowWalk.h"

#include "enginetest/ProgramEngineSeed.h"
#include "enginetest/TestEngineSeed.h"

#include "RunFileTables.h"

#include <QDir>

#include <cstdint>

namespace {

class EvolutionThreadsTest : public WindowWalkTest {
protected:
    void TearDown() override
    {
        useTestThreads();
        WindowWalkTest::TearDown();
    }

    // The threads of the process's evolutions, as SOLVENAR_TEST_ENGINE_THREADS fixes them; the most
    // threads a pass ran on since the last call.
    static uint32_t useTestThreads()
    {
        const uint32_t threads = enginetest::TestEngineThreads();
        return enginetest::UseProgramEngineThreads(threads, threads > 0);
    }

    struct Evolved {
        QStringList history;
        QStringList reopened;  // the history of the saved file opened again
        QStringList file;      // the saved file's tables
        uint32_t widestPass = 0;
    };

    // The run pName, as a copy of its own, evolved for ten generations on pThreads threads and saved.
    Evolved evolved(const QString& pName, uint32_t pThreads)
    {
        enginetest::UseProgramEngineThreads(pThreads, true);
        openWalkedRun(pName);
        Evolved e;
        evolveCurrentRun(10);
        e.history = currentHistory();
        const QString saved = dir.filePath(QStringLiteral("%1-%2.dov").arg(pName).arg(pThreads));
        QFile::remove(saved);
        prompter().chooseFile(saved);
        window->mnuFileSaveAs_Click();
        EXPECT_EQ(window->currentRun()->OriginalPath(), saved);
        closeCurrentRun();
        e.file = runFileTables(saved);
        window->OpenRunCommand(saved);
        EXPECT_TRUE(window->currentRun());
        if (window->currentRun())
            e.reopened = currentHistory();
        closeCurrentRun();
        e.widestPass = useTestThreads();
        return e;
    }
};

}  // namespace

TEST_F(EvolutionThreadsTest, ARunEvolvedOnAnyNumberOfThreadsIsTheRunOfOne)
{
    // A regression and a classification sample (libOstrel.so), a time series with random
    // constants (libOstrelnc.so).
    for (const char* run : {"Var1_01", "Cancer1_01", "Predicted"}) {
        SCOPED_TRACE(run);
        const QString name = QLatin1String(run);
        const Evolved one = evolved(name, 1);
        ASSERT_FALSE(one.history.isEmpty());
        EXPECT_EQ(one.reopened, one.history);
        EXPECT_EQ(one.widestPass, 1u);
        for (const uint32_t threads : {2u, 3u, 4u}) {
            SCOPED_TRACE(::testing::Message() << threads << " threads");
            const Evolved shared = evolved(name, threads);
            EXPECT_EQ(shared.history, one.history);
            EXPECT_EQ(shared.reopened, one.history);
            EXPECT_TRUE(shared.file == one.file) << firstDifference(shared.file, one.file);
            EXPECT_EQ(shared.widestPass, threads);
        }
    }
}
