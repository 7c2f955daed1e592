#include "filetest/UserWithoutRoot.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace filetest {

namespace {

constexpr char kUserName[] = "nobody";
constexpr int kRerunTimeoutMs = 180000;
constexpr int kCheckTimeoutMs = 30000;

// Whether the user may execute the program: every folder above it searchable by the user, the
// program executable. A clone below a folder of mode 0700 (root's home) is out of its reach.
bool userMayRun(const QString& user, const QString& program)
{
    QProcess check;
    check.start(QStringLiteral("runuser"), {QStringLiteral("-u"), user, QStringLiteral("--"), QStringLiteral("test"),
                                            QStringLiteral("-x"), program});
    const bool finished = check.waitForStarted() && check.waitForFinished(kCheckTimeoutMs);
    if (!finished)
        check.kill();
    return finished && check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0;
}

// Set in a test's environment where it runs alone in a process that it was started in.
constexpr char kOwnProcess[] = "SOLVENAR_TEST_OWN_PROCESS";

// Runs the current test again, alone, through program and its arguments (the test program last) with
// environment, where the test is told that it has the process to itself. Its failures fail the
// test here (`where` says where it ran), and its skip skips it.
void runAgain(const QString& program, QStringList arguments, QProcessEnvironment environment, const std::string& where)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    ASSERT_NE(test, nullptr);
    environment.insert(QString::fromLatin1(kOwnProcess), QStringLiteral("1"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    arguments << QStringLiteral("--gtest_color=no")
              << QStringLiteral("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name());
    process.start(program, arguments);
    const bool finished = process.waitForStarted() && process.waitForFinished(kRerunTimeoutMs);
    if (!finished)
        process.kill();
    const std::string output = QString::fromLocal8Bit(process.readAll()).toStdString();
    ASSERT_TRUE(finished) << "the test " << where << " did not end: " << process.errorString().toStdString() << '\n'
                          << output;
    ASSERT_TRUE(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        << "the test " << where << " failed:\n"
        << output;
    if (output.find("[  SKIPPED ] 1 test") != std::string::npos)
        GTEST_SKIP() << where << ":\n" << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << where << ":\n" << output;
}

}  // namespace

UserWithoutRoot::UserWithoutRoot() : root_(::geteuid() == 0), uid_(::geteuid()), gid_(::getegid())
{
    if (!root_)
        return;
    const passwd* account = ::getpwnam(kUserName);
    if (account == nullptr)
        return;
    name_ = QString::fromLatin1(kUserName);
    uid_ = account->pw_uid;
    gid_ = account->pw_gid;
    // Under /tmp, which every user reaches whatever folders lie above the tests' own.
    QByteArray folder = QByteArrayLiteral("/tmp/solvenar-without-root-XXXXXX");
    if (::mkdtemp(folder.data()) == nullptr)
        return;
    folder_ = QFile::decodeName(folder);
    if (::chown(folder.constData(), uid_, gid_) != 0) {
        QDir(folder_).removeRecursively();
        folder_.clear();
    }
}

UserWithoutRoot::~UserWithoutRoot()
{
    if (!folder_.isEmpty())
        QDir(folder_).removeRecursively();
}

void UserWithoutRoot::rerunCurrentTest(const QProcessEnvironment& extra) const
{
    if (name_.isEmpty())
        GTEST_SKIP() << "the test needs a user without root, and root has no user \"" << kUserName << '"';
    ASSERT_FALSE(folder_.isEmpty()) << "no folder could be made for the user " << kUserName;
    const QString program = QCoreApplication::applicationFilePath();
    if (!userMayRun(name_, program))
        GTEST_SKIP() << "the test runs again as the user \"" << kUserName << "\", who may not execute "
                     << program.toStdString() << ": run the tests from a clone where " << kUserName
                     << " may enter (not below a folder that only root may enter, such as root's home)";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& key : extra.keys())
        environment.insert(key, extra.value(key));
    environment.insert(QStringLiteral("TMPDIR"), folder_);
    environment.insert(QStringLiteral("HOME"), folder_);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(folder_).filePath(QStringLiteral(".config")));
    for (const char* rootsOwn : {"XDG_RUNTIME_DIR", "GTEST_OUTPUT"})
        environment.remove(QString::fromLatin1(rootsOwn));

    // -m keeps the environment given here, the folders of the user's included.
    runAgain(QStringLiteral("runuser"),
             {QStringLiteral("-m"), QStringLiteral("-u"), name_, QStringLiteral("--"), program}, environment,
             "as " + std::string(kUserName));
}

bool ranAsUserWithoutRoot()
{
    const UserWithoutRoot user;
    if (user.isThisProcess())
        return false;
    user.rerunCurrentTest();
    return true;
}

bool ranInProcessOfItsOwn(const QProcessEnvironment& extra)
{
    if (qEnvironmentVariableIsSet(kOwnProcess))
        return false;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& key : extra.keys())
        environment.insert(key, extra.value(key));
    environment.remove(QStringLiteral("GTEST_OUTPUT"));
    runAgain(QCoreApplication::applicationFilePath(), {}, environment, "in a process of its own");
    return true;
}

}  // namespace filetest
