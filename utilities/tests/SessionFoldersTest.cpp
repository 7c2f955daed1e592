#include "utilities/SessionFolders.h"

#include "PrivateTempFolder.h"
#include "TestSupport.h"

#include "platform/WorkFileLock.h"
#include "utilities/FileShared.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Points TMPDIR at a folder of its own while it lives. The process's own private folder (the
// library's, which the sweep passes over) is made first where TMPDIR pointed: made in the test's
// folder, it would go with it, and the tests after this one would find it gone.
class TempVariable {
public:
    explicit TempVariable(const QString& path) : saved_(qgetenv("TMPDIR"))
    {
        FileShared().GetTemporaryPath();
        qputenv("TMPDIR", QFile::encodeName(path));
    }
    ~TempVariable() { qputenv("TMPDIR", saved_); }

private:
    QByteArray saved_;
};

// The private folder that a process killed in the middle of its work leaves in the temporary folder.
QString folderOfKilledProcess()
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        PrivateTempFolder folder;
        writeBytes(folder.newFilePath(), "work copy");
        const QByteArray path = QFile::encodeName(folder.path());
        (void)!::write(pipe[1], path.constData(), static_cast<size_t>(path.size()));
        ::kill(::getpid(), SIGKILL);
    }
    ::close(pipe[1]);
    char buffer[4096];
    const ssize_t got = ::read(pipe[0], buffer, sizeof buffer);
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return got > 0 ? QFile::decodeName(QByteArray(buffer, static_cast<int>(got))) : QString();
}

TEST(SessionFoldersTest, TheStartRemovesOnlyTheFoldersOfProgramsThatNoLongerRun)
{
    QTemporaryDir scratch;
    const TempVariable temp(scratch.path());

    const QString killed = folderOfKilledProcess();
    ASSERT_FALSE(killed.isEmpty());
    ASSERT_TRUE(QFileInfo(killed).isDir());
    PrivateTempFolder live;
    writeBytes(live.newFilePath(), "work copy");
    ASSERT_TRUE(live.path().startsWith(scratch.path()));
    // Without a lock file a folder goes by its process id: a running one stays, an ended one goes.
    const QDir folder(scratch.path());
    const QString running = folder.filePath(QStringLiteral("QEL%1-abcdef").arg(::getppid()));
    pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const QString gone = folder.filePath(QStringLiteral("QEL%1-ghijkl").arg(ended));
    const QString other = folder.filePath(QStringLiteral("QELnotes"));
    for (const QString& path : {running, gone, other})
        ASSERT_TRUE(QDir().mkpath(path));

    EXPECT_EQ(sessionfolders::RemoveLeftSessionFolders(), 2);
    EXPECT_FALSE(QFileInfo::exists(killed));
    EXPECT_FALSE(QFileInfo::exists(gone));
    EXPECT_EQ(QDir(live.path()).entryList({QStringLiteral("QEL*.tmp")}, QDir::Files).size(), 1);
    EXPECT_TRUE(QFileInfo::exists(running));
    EXPECT_TRUE(QFileInfo::exists(other));
}

// A process id that no process has any longer.
pid_t endedProcess()
{
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    return ended;
}

// Session folders of an ended program that the user does not own, or that are links to a folder,
// stay with everything in them; the user's own beside them goes.
TEST(SessionFoldersTest, TheSweepLeavesFoldersOfOtherUsersAndLinks)
{
    QTemporaryDir scratch;
    QTemporaryDir elsewhere;
    const TempVariable temp(scratch.path());
    const pid_t ended = endedProcess();
    const QDir folder(scratch.path());
    const QString own = folder.filePath(QStringLiteral("QEL%1-ownabc").arg(ended));
    const QString link = folder.filePath(QStringLiteral("QEL%1-linkab").arg(ended));
    const QString foreign = folder.filePath(QStringLiteral("QEL%1-other1").arg(ended));
    for (const QString& path : {own, foreign})
        ASSERT_TRUE(QDir().mkpath(path));
    writeBytes(QDir(elsewhere.path()).filePath(QStringLiteral("kept.txt")), "kept");
    ASSERT_TRUE(QFile::link(elsewhere.path(), link));
    writeBytes(QDir(foreign).filePath(QStringLiteral("work.tmp")), "theirs");
    constexpr uid_t Nobody = 65534;
    const bool chowned = ::chown(QFile::encodeName(foreign).constData(), Nobody, Nobody) == 0;

    EXPECT_EQ(sessionfolders::RemoveLeftSessionFolders(), chowned ? 1 : 2);
    EXPECT_FALSE(QFileInfo::exists(own));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(QDir(elsewhere.path()).filePath(QStringLiteral("kept.txt"))));
    if (!chowned)
        GTEST_SKIP() << "only root can give a folder to another user (uid " << Nobody << ")";
    EXPECT_TRUE(QFileInfo::exists(QDir(foreign).filePath(QStringLiteral("work.tmp"))));
    (void)!::chown(QFile::encodeName(foreign).constData(), ::geteuid(), ::getegid());
}

// A TMPDIR that names no folder is named in one warning, however often the folder is asked for.
TEST(SessionFoldersTest, AMissingTemporaryFolderIsNamedInOneWarning)
{
    static QStringList warnings;
    warnings.clear();
    QTemporaryDir scratch;
    const QString missing = scratch.filePath(QStringLiteral("gone"));
    const TempVariable temp(missing);
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg)
                warnings << text;
        });
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sessionfolders::SystemTempPath(), QStringLiteral("/tmp"));
    qInstallMessageHandler(previous);
    ASSERT_EQ(warnings.size(), 1) << warnings.join(u'|').toStdString();
    EXPECT_EQ(warnings.front(),
              QStringLiteral("The temporary folder %1 does not exist; /tmp is used instead.").arg(missing));
}

TEST(SessionFoldersTest, AMissingTemporaryFolderFallsBackToTmpNeverTheCurrentFolder)
{
    QTemporaryDir scratch;
    const QString current = QDir::currentPath();
    // The tests after this one run in the folder it was started in, also when it fails.
    const auto backToCurrent = qScopeGuard([&current] { QDir::setCurrent(current); });
    ASSERT_TRUE(QDir::setCurrent(scratch.path()));
    {
        const TempVariable temp(scratch.filePath(QStringLiteral("missing")));
        EXPECT_EQ(sessionfolders::SystemTempPath(), QStringLiteral("/tmp"));
        PrivateTempFolder folder;
        ASSERT_TRUE(folder.isValid());
        EXPECT_EQ(QFileInfo(folder.path()).absolutePath(), QStringLiteral("/tmp"));
    }
    EXPECT_TRUE(QDir(scratch.path()).isEmpty());
}

TEST(SessionFoldersTest, AFileMarkedOpenInAnotherRunningProgramIsSeen)
{
    QTemporaryDir scratch;
    const QString runFile = scratch.filePath(QStringLiteral("Sales.dov"));
    writeBytes(runFile, "run");
    const QString mine = FileShared().GetTemporaryPath();
    ASSERT_FALSE(mine.isEmpty());

    const TempVariable temp(scratch.path());
    std::optional<sessionfolders::OpenFileMark> mark(std::in_place, runFile);
    const QStringList marks = QDir(mine).entryList({QStringLiteral("open-*")}, QDir::Files);
    ASSERT_EQ(marks.size(), 1);
    EXPECT_FALSE(sessionfolders::IsOpenInAnotherSession(runFile)) << "this program's own mark";

    // Another program's folder with the same mark: seen while that program runs (its lock held).
    const QDir other(scratch.filePath(QStringLiteral("QEL999999-xyzabc")));
    ASSERT_TRUE(QDir().mkpath(other.path()));
    ASSERT_TRUE(QFile::copy(QDir(mine).filePath(marks.front()), other.filePath(marks.front())));
    const QString lock = other.filePath(PrivateTempFolder::sessionLockName());
    writeBytes(lock, {});
    {
        const platform::WorkFileLock running(lock);
        EXPECT_TRUE(sessionfolders::IsOpenInAnotherSession(runFile));
        EXPECT_TRUE(sessionfolders::IsOpenInAnotherSession(scratch.filePath(QStringLiteral("./Sales.dov"))));
        EXPECT_FALSE(sessionfolders::IsOpenInAnotherSession(scratch.filePath(QStringLiteral("Other.dov"))));
    }
    EXPECT_FALSE(sessionfolders::IsOpenInAnotherSession(runFile)) << "that program has ended";

    mark.reset();
    EXPECT_TRUE(QDir(mine).entryList({QStringLiteral("open-*")}, QDir::Files).isEmpty());
}

}  // namespace
