/*
 * Runs the built program as a separate process, with its home, settings and temporary folders all
 * in one throwaway folder, and judges it by its staying alive and by its error output.
 */
#include "platform/ProgramFolder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

// The program starts offscreen with the sample run, stays up without reporting a failure, and
// is ended.
TEST(SmokeTest, TheProgramRunsWithTheSampleRun)
{
    QTemporaryDir home;
    const QString sample = home.filePath("Var1_01.dov");
    ASSERT_TRUE(QFile::copy(platform::programFile("Var1_01.dov"), sample));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
    environment.insert("TMPDIR", home.path());
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(SOLVENAR_EXECUTABLE, {sample});
    ASSERT_TRUE(program.waitForStarted(10000));
    // False is the good answer here: the program outlived the 3 seconds. Since false can also mean
    // that it had already ended, the state is checked as well.
    EXPECT_FALSE(program.waitForFinished(3000)) << "the program ended: " << program.exitCode();
    EXPECT_EQ(program.state(), QProcess::Running);
    program.kill();
    // Waiting for the end lets the error output be read whole.
    program.waitForFinished(10000);
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_FALSE(errors.contains("Solvenar 3.0 error")) << errors.toStdString();
}
