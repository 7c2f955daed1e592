// The tests that run themselves again as a user without root, run by root from a copy of their
// program in a folder that only root may enter (a clone in root's home): the user cannot execute
// the program there, so each skips, saying where to run the tests from.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <pwd.h>
#include <unistd.h>

#include <string>

namespace {

constexpr int kRunTimeoutMs = 180000;

TEST(RerunOutOfReachTest, FromAFolderOnlyRootMayEnterTheRerunTestsSkipSayingWhereToRunThem)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root runs tests again as a user without root";
    if (::getpwnam("nobody") == nullptr)
        GTEST_SKIP() << "the machine has no user \"nobody\"";
    QTemporaryDir closed;
    ASSERT_TRUE(closed.isValid());
    ASSERT_TRUE(
        QFile::setPermissions(closed.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const struct {
        QString program;
        const char* test;
    } reruns[] = {
        {QStringLiteral(SHELLCORE_TESTS), "RunFilesTest.AFileOfAGroupTheUserIsNotInKeepsNoGroupBits"},
        {QCoreApplication::applicationFilePath(),
         "MainWindowTest.ASaveWhereTheUserMayNotWriteSaysPermissionDeniedForTheRunFile"},
    };
    for (const auto& rerun : reruns) {
        SCOPED_TRACE(rerun.test);
        const QString copy = closed.filePath(QFileInfo(rerun.program).fileName());
        ASSERT_TRUE(QFile::copy(rerun.program, copy));
        ASSERT_TRUE(QFile::setPermissions(copy, QFile::permissions(rerun.program)));

        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("GTEST_OUTPUT"));
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(copy, {QStringLiteral("--gtest_color=no"), QStringLiteral("--gtest_filter=") + rerun.test});
        const bool finished = program.waitForStarted() && program.waitForFinished(kRunTimeoutMs);
        if (!finished)
            program.kill();
        const std::string output = QString::fromLocal8Bit(program.readAll()).toStdString();
        ASSERT_TRUE(finished) << output;
        EXPECT_EQ(program.exitCode(), 0) << output;
        EXPECT_NE(output.find("[  SKIPPED ] 1 test"), std::string::npos) << output;
        EXPECT_NE(output.find("who may not execute " + copy.toStdString()), std::string::npos) << output;
        EXPECT_NE(output.find("run the tests from a clone where nobody may enter"), std::string::npos) << output;
    }
}

}  // namespace
