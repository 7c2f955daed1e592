// solvenar-evolve evolves a run as the window's Evolve followed by Save does: from the same engine
// seed the run file it saves holds the same tables, history and figures included.
#include "RunFileTables.h"
#include "WindowWalk.h"

#include "enginetest/ProgramEngineSeed.h"
#include "enginetest/TestEngineSeed.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>

#include <cstdint>

namespace {

class EvolveCommandWindowTest : public WindowWalkTest {
protected:
    void TearDown() override
    {
        enginetest::FixProgramEngineSeed(enginetest::TestEngineSeed());
        WindowWalkTest::TearDown();
    }

    // The run file of pName made afresh at pPath: a sample copy or a small run of the test data.
    void makeRun(const QString& pName, const QString& pPath)
    {
        QFile::remove(pPath);
        if (pName == u"Constants" || pName == u"Predicted") {
            testruns::SmallRunOptions options;
            options.constants = true;
            options.timeSeries = pName == u"Predicted";
            options.seriesValues = 60;
            options.testingSet = pName == u"Constants";
            options.inexactTarget = pName == u"Constants";
            testruns::createSmallRun(pPath, options)->Dispose(true);
        } else {
            ASSERT_TRUE(QFile::copy(sampleCopy(pName), pPath));
        }
    }

    // The tables of the run pName evolved in the window for pGenerations generations and saved
    // (then, opened again, optimised for pOptimize generations and saved, when asked).
    QStringList windowEvolved(const QString& pName, int pGenerations, std::uint32_t pSeed, int pOptimize = 0)
    {
        const QString path = dir.filePath(pName + QStringLiteral("-window.dov"));
        makeRun(pName, path);
        enginetest::FixProgramEngineSeed(pSeed);
        window->OpenRunCommand(path);
        EXPECT_TRUE(window->currentRun());
        if (!window->currentRun())
            return {};
        evolveCurrentRun(pGenerations);
        window->mnuFileSave_Click();
        closeCurrentRun();
        if (pOptimize > 0) {
            // Opened again, as the command opens it again.
            window->OpenRunCommand(path);
            click(nodeOf(QStringLiteral("RUN")));
            control<QComboBox>("cmbStopCondition").setCurrentIndex(0);
            control<QLineEdit>("txtStopValue").setText(QString::number(pOptimize));
            QPushButton* optimize = nullptr;
            for (QPushButton* button : shownPanel()->findChildren<QPushButton*>(QStringLiteral("cmdResAction")))
                if (button->property("index").toInt() == 1)
                    optimize = button;
            EXPECT_TRUE(optimize != nullptr && optimize->isEnabled());
            if (optimize != nullptr)
                optimize->click();
            window->mnuFileSave_Click();
            closeCurrentRun();
        }
        return runFileTables(path);
    }

    // The tables of the run pName evolved by the command for pGenerations generations (then
    // optimised for pOptimize generations by a second command, when asked).
    QStringList commandEvolved(const QString& pName, int pGenerations, std::uint32_t pSeed, int pOptimize = 0)
    {
        const QString path = dir.filePath(pName + QStringLiteral("-command.dov"));
        makeRun(pName, path);
        evolveByCommand(path, pGenerations, pSeed, {});
        if (pOptimize > 0)
            evolveByCommand(path, pOptimize, pSeed, {QStringLiteral("--optimize")});
        return runFileTables(path);
    }

    static void evolveByCommand(const QString& pPath, int pGenerations, std::uint32_t pSeed, QStringList pOptions)
    {
        QProcess command;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // No display of any kind.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(name));
        command.setProcessEnvironment(environment);
        pOptions << pPath << QStringLiteral("--generations") << QString::number(pGenerations)
                 << QStringLiteral("--seed") << QString::number(pSeed) << QStringLiteral("--quiet");
        command.start(QStringLiteral(SOLVENAR_EVOLVE), pOptions);
        EXPECT_TRUE(command.waitForFinished(300000));
        EXPECT_EQ(command.exitCode(), 0) << command.readAllStandardError().toStdString();
    }
};

}  // namespace

TEST_F(EvolveCommandWindowTest, TheCommandSavesTheTablesOfTheWindowsEvolutionFromTheSameSeed)
{
    const std::uint32_t seed = enginetest::TestEngineSeed();
    // Function finding, classification and a time series (libOstrel.so); function finding and a
    // time series with random constants (libOstrelnc.so).
    for (const char* run : {"Var1_01", "Cancer1_01", "Sunspots_01", "Constants", "Predicted"}) {
        SCOPED_TRACE(::testing::Message() << run << ", engine seed " << seed);
        const QString name = QLatin1String(run);
        const QStringList window = windowEvolved(name, 12, seed);
        const QStringList command = commandEvolved(name, 12, seed);
        ASSERT_FALSE(window.isEmpty());
        EXPECT_TRUE(command == window) << firstDifference(command, window);
    }
}

TEST_F(EvolveCommandWindowTest, TheCommandsOptimizeAndLongRunsSaveTheTablesOfTheWindows)
{
    const std::uint32_t seed = enginetest::TestEngineSeed();
    // Optimize from the history of an evolution, on a sample and on a run with random constants,
    // for a generation (which may leave the best as it was) and for more.
    const struct {
        const char* run;
        int generations;
    } optimised[] = {{"Cancer1_01", 12}, {"Constants", 12}, {"Var1_01", 1}};
    for (const auto& [run, generations] : optimised) {
        SCOPED_TRACE(::testing::Message() << run << " optimised for " << generations << ", engine seed " << seed);
        const QString name = QLatin1String(run);
        const QStringList window = windowEvolved(name, 12, seed, generations);
        const QStringList command = commandEvolved(name, 12, seed, generations);
        ASSERT_FALSE(window.isEmpty());
        EXPECT_TRUE(command == window) << firstDifference(command, window);
    }
    // The live chart keeps laps of 500 generations.
    SCOPED_TRACE(::testing::Message() << "Var1_01 for 1003 generations, engine seed " << seed);
    const QStringList window = windowEvolved(QStringLiteral("Var1_01"), 1003, seed);
    const QStringList command = commandEvolved(QStringLiteral("Var1_01"), 1003, seed);
    EXPECT_TRUE(command == window) << firstDifference(command, window);
}
