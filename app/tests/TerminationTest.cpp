// The program ended from outside (SIGTERM, SIGHUP, SIGINT) while a run is open: it goes without a
// question, with the exit code that tells the signal, takes its temporary folder with it and leaves
// the user's file as it was.
#include "testruns/SmallRun.h"

#include "filetest/UserWithoutRoot.h"

#include "objectmodel/Run.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <signal.h>

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The program's environment with the test's folders for its temporary files and its home.
QProcessEnvironment environmentWith(const QString& temp, const QTemporaryDir& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), temp);
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    return environment;
}

// The work copies in the private folders under temp.
QStringList workCopies(const QDir& temp)
{
    QStringList copies;
    for (const QString& folder : temp.entryList({QStringLiteral("QEL*")}, QDir::Dirs | QDir::NoDotAndDotDot))
        copies << QDir(temp.filePath(folder)).entryList({QStringLiteral("QEL*.tmp")}, QDir::Files);
    return copies;
}

// Waits until the program has its run open: a work copy in its private folder under temp.
void waitForTheOpenRun(QProcess& program, const QString& temp)
{
    QElapsedTimer waited;
    waited.start();
    while (workCopies(QDir(temp)).isEmpty() && waited.elapsed() < 60000 && program.state() == QProcess::Running)
        QThread::msleep(50);
    ASSERT_FALSE(workCopies(QDir(temp)).isEmpty())
        << "the run did not open: " << program.readAllStandardError().toStdString();
}

// Starts the program with the signals that the tests send (SIGHUP, SIGINT, SIGTERM) at their
// default dispositions and unblocked, whatever this test program was started with (nohup, a
// background job of a script): what the program inherits is what the test gives it.
void startWithDefaultSignals(QProcess& program, const QString& executable, const QStringList& arguments)
{
    program.setChildProcessModifier([] {
        sigset_t sent;
        sigemptyset(&sent);
        for (const int signal : {SIGHUP, SIGINT, SIGTERM}) {
            ::signal(signal, SIG_DFL);
            sigaddset(&sent, signal);
        }
        ::sigprocmask(SIG_UNBLOCK, &sent, nullptr);
    });
    program.start(executable, arguments);
}

// Starts the program on the run file at path, as startWithDefaultSignals does, with the test's
// folders, and waits until the run is open.
void startWithTheRun(QProcess& program, const QString& temp, const QTemporaryDir& home, const QString& path)
{
    program.setProcessEnvironment(environmentWith(temp, home));
    startWithDefaultSignals(program, QStringLiteral(SOLVENAR_PROGRAM), {path});
    ASSERT_TRUE(program.waitForStarted(20000));
    waitForTheOpenRun(program, temp);
}

// What the end left under temp: nothing when the private folder went with its lock and marks.
QStringList leftIn(const QString& temp)
{
    return QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

TEST(TerminationTest, TheProgramEndedBySignalLeavesNoWorkFolderAndTheUsersFileAsItWas)
{
    // Each signal and the exit code that tells it, as a shell gives for a process it killed.
    const struct {
        int signal;
        int exitCode;
    } cases[] = {{SIGTERM, 143}, {SIGHUP, 129}, {SIGINT, 130}};
    for (const auto& [signal, exitCode] : cases) {
        SCOPED_TRACE(signal);
        QTemporaryDir temp;
        QTemporaryDir home;
        QTemporaryDir runs;
        const QString path = runs.filePath(QStringLiteral("Sums.dov"));
        testruns::createSmallRun(path)->Dispose(true);
        const QByteArray before = bytesOf(path);

        QProcess program;
        startWithTheRun(program, temp.path(), home, path);
        if (HasFatalFailure())
            return;

        ::kill(static_cast<pid_t>(program.processId()), signal);
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << program.readAllStandardError().toStdString();
        EXPECT_EQ(program.exitCode(), exitCode);
        EXPECT_EQ(leftIn(temp.path()), QStringList());
        EXPECT_EQ(bytesOf(path), before);
    }
}

// Whether the signal is in one of the process's masks of /proc ("SigCgt:" caught by a handler of
// its own, "SigIgn:" ignored).
bool inMask(qint64 pid, const char* mask, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(mask))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1) & 1U) != 0;
    return false;
}

bool catches(qint64 pid, int signal)
{
    return inMask(pid, "SigCgt:", signal);
}

// Started under nohup, in a background job of a shell (SIGINT ignored as well), the program keeps
// both signals ignored: neither ends it; SIGTERM still does, as it always does.
TEST(TerminationTest, SignalsThatTheProgramWasStartedWithIgnoredStayIgnored)
{
    QTemporaryDir temp;
    QTemporaryDir home;
    QTemporaryDir runs;
    const QString path = runs.filePath(QStringLiteral("Sums.dov"));
    testruns::createSmallRun(path)->Dispose(true);
    QProcess program;
    program.setProcessEnvironment(environmentWith(temp.path(), home));
    program.setWorkingDirectory(home.path());
    // The shell ignores SIGINT as in a background job and becomes nohup, which ignores SIGHUP and
    // becomes the program: the ignores it inherits are these alone.
    startWithDefaultSignals(program, QStringLiteral("sh"),
                            {QStringLiteral("-c"), QStringLiteral("trap '' INT; exec nohup \"$0\" \"$1\""),
                             QStringLiteral(SOLVENAR_PROGRAM), path});
    ASSERT_TRUE(program.waitForStarted(20000));
    const qint64 pid = program.processId();
    waitForTheOpenRun(program, temp.path());
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(catches(pid, SIGTERM));
    for (const int signal : {SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        EXPECT_TRUE(inMask(pid, "SigIgn:", signal));
        EXPECT_FALSE(catches(pid, signal));
        ::kill(static_cast<pid_t>(pid), signal);
    }
    EXPECT_FALSE(program.waitForFinished(2000)) << "a signal the program was started with ignored ended it";

    // Had SIGHUP or SIGINT been taken, they would have ended the program first, with their exit code.
    ::kill(static_cast<pid_t>(pid), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << program.readAllStandardError().toStdString();
    EXPECT_EQ(program.exitCode(), 143);
    EXPECT_EQ(leftIn(temp.path()), QStringList());
}

// Without a private temporary folder (TMPDIR names a folder where nobody may make one, root
// neither), the end by a signal removes nothing: the folder the program was started from keeps
// its files.
TEST(TerminationTest, WithoutAPrivateFolderTheEndBySignalRemovesNothing)
{
    QTemporaryDir home;
    QTemporaryDir started;
    const QString kept = started.filePath(QStringLiteral("kept.txt"));
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("kept");
    file.close();

    QProcess program;
    program.setProcessEnvironment(environmentWith(QStringLiteral("/proc"), home));
    program.setWorkingDirectory(started.path());
    startWithDefaultSignals(program, QStringLiteral(SOLVENAR_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted(20000));
    QElapsedTimer waited;
    waited.start();
    while (!catches(program.processId(), SIGTERM) && waited.elapsed() < 60000 && program.state() == QProcess::Running)
        QThread::msleep(50);
    ASSERT_TRUE(catches(program.processId(), SIGTERM)) << "the program did not come up";

    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_TRUE(QFileInfo::exists(kept));
    EXPECT_EQ(bytesOf(kept), "kept");
}

// A settings file made read-only while the program runs does not hold up the end by a signal: the
// end asks nothing, and the file keeps its bytes.
TEST(TerminationTest, AReadOnlySettingsFileDoesNotHoldUpTheEndBySignal)
{
    if (filetest::ranAsUserWithoutRoot())
        return;
    QTemporaryDir temp;
    QTemporaryDir home;
    QTemporaryDir runs;
    const QString path = runs.filePath(QStringLiteral("Sums.dov"));
    testruns::createSmallRun(path)->Dispose(true);
    const QString settingsFile = home.filePath(QStringLiteral(".config/Solvenar 3.0.ini"));

    QProcess program;
    startWithTheRun(program, temp.path(), home, path);
    if (HasFatalFailure())
        return;
    // The open has stored the run's path and the recent-files list.
    QElapsedTimer waited;
    waited.start();
    while (bytesOf(settingsFile).count("Sums.dov") < 2 && waited.elapsed() < 60000)
        QThread::msleep(50);
    ASSERT_GE(bytesOf(settingsFile).count("Sums.dov"), 2) << bytesOf(settingsFile).toStdString();
    ASSERT_TRUE(QFile::setPermissions(settingsFile, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray before = bytesOf(settingsFile);

    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(30000)) << "the end waits for an answer";
    EXPECT_EQ(program.exitCode(), 143);
    EXPECT_EQ(bytesOf(settingsFile), before);
}

}  // namespace
