// The engine seed's lines of a test program (enginetest/ProgramEngineSeed.h), read from a program
// whose two tests fail on purpose: the seed at the start, and a failed test names it only when it
// started an evolution in the program folder's engine libraries.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <gtest/gtest.h>

namespace {

TEST(SeedLinesTest, AFailedTestNamesTheEngineSeedOnlyWhenItStartedAnEvolution)
{
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SOLVENAR_ENGINE_SEED"), QStringLiteral("77"));
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral(SEED_LINES_PROBE_PATH), {});
    ASSERT_TRUE(probe.waitForFinished(120000));
    const QString output = QString::fromUtf8(probe.readAllStandardOutput());
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 1) << output.toStdString();
    EXPECT_TRUE(
        output.contains("Engine seed 77: every evolution starts from it (SOLVENAR_ENGINE_SEED=77 replays them)."))
        << output.toStdString();
    EXPECT_TRUE(output.contains("SeedLinesProbe.FailsAfterAnEvolution failed with engine seed 77 "
                                "(SOLVENAR_ENGINE_SEED=77 replays it)."))
        << output.toStdString();
    EXPECT_TRUE(output.contains("[  FAILED  ] SeedLinesProbe.FailsWithoutAnEvolution")) << output.toStdString();
    EXPECT_FALSE(output.contains("SeedLinesProbe.FailsWithoutAnEvolution failed with engine seed"))
        << output.toStdString();
}

}  // namespace
