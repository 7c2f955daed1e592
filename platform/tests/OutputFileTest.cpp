#include "platform/OutputFile.h"
#include "platform/WorkFileLock.h"

#include "filetest/FaultyFolder.h"
#include "filetest/FileSizeLimit.h"
#include "filetest/UserWithoutRoot.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

using namespace platform;
using filetest::FileSizeLimit;
using filetest::namesIn;

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void putBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

mode_t modeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Bytes that no prefix of repeats: a cut file shows.
QByteArray drawnBytes(quint32 seed, int size)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random.bounded(256));
    return bytes;
}

// Writes bytes to path in pieces of piece bytes; the commit's result.
bool writeInPieces(OutputFile& file, const QByteArray& bytes, int piece)
{
    for (qsizetype at = 0; at < bytes.size(); at += piece)
        file.device().write(bytes.constData() + at, std::min<qsizetype>(piece, bytes.size() - at));
    return file.commit();
}

// A writer of path in a child process: it opens the file and writes content (more than a block, so
// that bytes reach the file beside), says so through a pipe, and waits there until it is told to
// commit, after which it ends with 0 where the commit succeeded, or until it is killed.
class ChildWriter {
public:
    ChildWriter(const QString& path, const QByteArray& content)
    {
        int said[2];
        int told[2];
        if (::pipe2(said, O_CLOEXEC) != 0 || ::pipe2(told, O_CLOEXEC) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            OutputFile file(path);
            const bool written =
                file.open() && file.device().write(content.constData(), content.size()) == content.size();
            const char state = written ? 'w' : 'f';
            char go = 0;
            const bool goOn = ::write(said[1], &state, 1) == 1 && ::read(told[0], &go, 1) == 1;
            ::_exit(goOn && written && file.commit() ? 0 : 1);
        }
        for (const int end : {said[1], told[0]})
            static_cast<void>(::close(end));
        said_ = said[0];
        told_ = told[1];
    }
    ~ChildWriter()
    {
        if (pid_ > 0)
            kill();
        for (const int end : {said_, told_})
            if (end >= 0)
                static_cast<void>(::close(end));
    }
    ChildWriter(const ChildWriter&) = delete;
    ChildWriter& operator=(const ChildWriter&) = delete;

    // Waits, as long as it takes, until the child has written its content; false where it failed.
    bool written() const
    {
        char state = 0;
        ssize_t got;
        do
            got = ::read(said_, &state, 1);
        while (got < 0 && errno == EINTR);
        return got == 1 && state == 'w';
    }
    // Tells the child to commit and waits for its end; true where the commit succeeded.
    bool commit()
    {
        const char go = 'c';
        if (::write(told_, &go, 1) != 1)
            return false;
        const int status = ended();
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    // Ends the child as kill -9 does, in the middle of its write.
    void kill()
    {
        static_cast<void>(::kill(pid_, SIGKILL));
        static_cast<void>(ended());
    }

private:
    int ended()
    {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
        pid_ = -1;
        return status;
    }

    pid_t pid_ = -1;
    int said_ = -1;
    int told_ = -1;
};

}  // namespace

TEST(OutputFileTest, ReplacesTheFileWholeAndLeavesNothingBeside)
{
    QTemporaryDir box;
    const QString path = box.filePath("out.txt");
    putBytes(path, "old content");
    OutputFile file(path);
    ASSERT_TRUE(file.open());
    file.device().write("new");
    // Until the commit the old file stands.
    EXPECT_EQ(bytesOf(path), "old content");
    EXPECT_EQ(namesIn(box.path()).size(), 2);
    ASSERT_TRUE(file.commit()) << file.error();
    EXPECT_EQ(bytesOf(path), "new");
    EXPECT_EQ(namesIn(box.path()), QStringList{"out.txt"});
}

TEST(OutputFileTest, OneNotCommittedLeavesTheTargetAsItWas)
{
    QTemporaryDir box;
    const QString kept = box.filePath("kept.txt");
    const QString absent = box.filePath("absent.txt");
    putBytes(kept, "old");
    {
        OutputFile replacing(kept);
        OutputFile making(absent);
        ASSERT_TRUE(replacing.open());
        ASSERT_TRUE(making.open());
        replacing.device().write("new");
        making.device().write("new");
    }
    EXPECT_EQ(bytesOf(kept), "old");
    EXPECT_EQ(namesIn(box.path()), QStringList{"kept.txt"});
}

// A disk that fills up after some bytes, at every point of the content: the old file stays byte for
// byte, a new one is never made, nothing stays beside, and the cause is the system's.
TEST(OutputFileTest, AWriteThatFailsKeepsTheOldFileWholeAndMakesNoNewOne)
{
    const quint32 seed = QRandomGenerator::global()->generate();
    std::cout << "seed " << seed << std::endl;
    const QByteArray old = drawnBytes(seed, 3000);
    const QByteArray content = drawnBytes(seed + 1, 20000);
    QTemporaryDir box;
    const QString replaced = box.filePath("replaced.bin");
    const QString created = box.filePath("created.bin");
    for (const rlim_t limit : {rlim_t{1}, rlim_t{4096}, rlim_t{19999}}) {
        for (const int piece : {1 << 16, 700}) {
            SCOPED_TRACE(testing::Message() << "limit " << limit << ", pieces of " << piece);
            putBytes(replaced, old);
            OutputFile over(replaced);
            OutputFile fresh(created);
            ASSERT_TRUE(over.open());
            ASSERT_TRUE(fresh.open());
            bool overCommitted = true;
            bool freshCommitted = true;
            {
                const FileSizeLimit full(limit);
                overCommitted = writeInPieces(over, content, piece);
                freshCommitted = writeInPieces(fresh, content, piece);
            }
            EXPECT_FALSE(overCommitted);
            EXPECT_FALSE(freshCommitted);
            EXPECT_EQ(over.error(), EFBIG);
            EXPECT_EQ(fresh.error(), EFBIG);
            EXPECT_FALSE(over.readOnly());
            EXPECT_TRUE(bytesOf(replaced) == old);
            EXPECT_EQ(namesIn(box.path()), QStringList{"replaced.bin"});
        }
    }
}

TEST(OutputFileTest, AReplacedFileKeepsItsModeAndANewOneTakesTheUmasks)
{
    QTemporaryDir box;
    const QString path = box.filePath("kept-mode.txt");
    putBytes(path, "old");
    for (const mode_t mode : {mode_t{0640}, mode_t{0604}, mode_t{0600}, mode_t{0755}}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        OutputFile file(path);
        ASSERT_TRUE(file.open());
        file.device().write("new");
        ASSERT_TRUE(file.commit());
        EXPECT_EQ(modeOf(path), mode);
    }
    const mode_t umask = ::umask(0);
    ::umask(umask);
    const QString fresh = box.filePath("fresh.txt");
    OutputFile file(fresh);
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(modeOf(fresh), 0666 & ~umask);
}

TEST(OutputFileTest, ALinkIsWrittenThroughAndStaysALink)
{
    QTemporaryDir box;
    const QString target = box.filePath("target.txt");
    const QString link = box.filePath("link.txt");
    putBytes(target, "old");
    ASSERT_TRUE(QFile::link(target, link));
    OutputFile file(link);
    ASSERT_TRUE(file.open());
    file.device().write("new");
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
    EXPECT_EQ(bytesOf(target), "new");
    EXPECT_EQ(file.path(), link);
}

TEST(OutputFileTest, ADeviceIsWrittenIntoAndNeverReplaced)
{
    OutputFile full("/dev/full");
    ASSERT_TRUE(full.open());
    full.device().write("lost");
    EXPECT_FALSE(full.commit());
    EXPECT_EQ(full.error(), ENOSPC);
    OutputFile null("/dev/null");
    ASSERT_TRUE(null.open());
    null.device().write("gone");
    EXPECT_TRUE(null.commit()) << null.error();
    for (const char* device : {"/dev/full", "/dev/null"}) {
        struct stat info {};
        ASSERT_EQ(::stat(device, &info), 0);
        EXPECT_TRUE(S_ISCHR(info.st_mode)) << device;
    }
}

TEST(OutputFileTest, AMissingFolderIsToldAndNothingMade)
{
    QTemporaryDir box;
    OutputFile file(box.filePath("gone/out.txt"));
    EXPECT_FALSE(file.open());
    EXPECT_EQ(file.error(), ENOENT);
    EXPECT_FALSE(file.readOnly());
    file.device().write("lost");
    EXPECT_FALSE(file.commit());
    EXPECT_TRUE(namesIn(box.path()).isEmpty());
}

// Root may change any file: the user's own rule is tested as a user without root elsewhere.
// Root may change any file: run by root, the test runs again as a user without root.
TEST(OutputFileTest, AFileThisUserMayNotChangeIsKept)
{
    if (filetest::ranAsUserWithoutRoot())
        return;
    QTemporaryDir box;
    const QString path = box.filePath("read-only.txt");
    putBytes(path, "kept");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    OutputFile file(path);
    EXPECT_FALSE(file.open());
    EXPECT_TRUE(file.readOnly());
    EXPECT_EQ(file.error(), 0);
    EXPECT_EQ(bytesOf(path), "kept");
    EXPECT_EQ(namesIn(box.path()), QStringList{"read-only.txt"});
}

// A writer killed in the middle of its write leaves its file beside the output; the next write of
// the same output removes it, whether the output stood before or not.
TEST(OutputFileTest, TheNextWriteRemovesWhatAKilledWriterLeft)
{
    const quint32 seed = QRandomGenerator::global()->generate();
    std::cout << "seed " << seed << std::endl;
    const QByteArray content = drawnBytes(seed, 100000);
    for (const bool standing : {false, true}) {
        SCOPED_TRACE(standing ? "an output replaced" : "a new output");
        QTemporaryDir box;
        const QString path = box.filePath("scores.txt");
        if (standing)
            putBytes(path, "old");
        {
            ChildWriter child(path, content);
            ASSERT_TRUE(child.written());
            child.kill();
        }
        ASSERT_EQ(namesIn(box.path()).size(), standing ? 2 : 1) << namesIn(box.path()).join(' ').toStdString();
        OutputFile next(path);
        ASSERT_TRUE(next.open());
        next.device().write("next");
        ASSERT_TRUE(next.commit()) << next.error();
        EXPECT_EQ(namesIn(box.path()), QStringList{"scores.txt"});
        EXPECT_EQ(bytesOf(path), "next");
    }
}

// The file beside of a writer that goes on in another process is no leftover: neither a write of
// the same output here nor the sweep of the folder's work files removes it, and that writer's
// commit then succeeds.
TEST(OutputFileTest, ALiveWritersFileInAnotherProcessIsNotRemoved)
{
    const quint32 seed = QRandomGenerator::global()->generate();
    std::cout << "seed " << seed << std::endl;
    const QByteArray content = drawnBytes(seed, 100000);
    QTemporaryDir box;
    const QString path = box.filePath("run.dov.csv");
    ChildWriter child(path, content);
    ASSERT_TRUE(child.written());
    OutputFile here(path);
    ASSERT_TRUE(here.open());
    here.device().write("here");
    ASSERT_TRUE(here.commit()) << here.error();
    EXPECT_EQ(bytesOf(path), "here");
    removeLeftoverWorkFiles(box.path(), isHiddenWorkFile);
    EXPECT_EQ(namesIn(box.path()).size(), 2) << namesIn(box.path()).join(' ').toStdString();
    EXPECT_TRUE(child.commit());
    EXPECT_TRUE(bytesOf(path) == content);
    EXPECT_EQ(namesIn(box.path()), QStringList{"run.dov.csv"});
}

// Lines written as scoring writes them, past a full disk: the write that meets the failure, at a
// block or at the commit, and every later one fail with the system's cause in errno and error(),
// and the target stays as it was.
TEST(OutputFileTest, AFailureInABlockKeepsItsCause)
{
    const QByteArray line = QByteArray(38, 'x') + "\r\n";
    QTemporaryDir box;
    const QString path = box.filePath("scores.txt");
    struct Case {
        const char* name;
        int lines;
        rlim_t limit;
        bool failsBeforeCommit;
    };
    const Case cases[] = {
        {"at a block", 5000, 100000, true},
        {"at the commit", 10, 100, false},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        putBytes(path, "old");
        OutputFile file(path);
        ASSERT_TRUE(file.open());
        int failed = 0;
        bool committed = true;
        {
            const FileSizeLimit full(item.limit);
            for (int i = 0; i < item.lines; ++i) {
                errno = 0;
                if (file.device().write(line) < 0) {
                    ++failed;
                    EXPECT_EQ(errno, EFBIG);
                } else {
                    EXPECT_EQ(failed, 0) << "a write went on after a failed one";
                }
            }
            committed = file.commit();
        }
        EXPECT_EQ(failed > 0, item.failsBeforeCommit);
        EXPECT_FALSE(committed);
        EXPECT_EQ(file.error(), EFBIG);
        EXPECT_EQ(bytesOf(path), "old");
        EXPECT_EQ(namesIn(box.path()), QStringList{"scores.txt"});
    }
}

// On a file system without locks (flock answers ENOLCK or EOPNOTSUPP) an output is written, and
// replaced, without a lock; the sweep of leftovers goes on removing only what it can lock, which
// there is nothing: a killed writer's file stays, and so does its journal.
TEST(OutputFileTest, AFileSystemWithoutLocksTakesOutputsUnlocked)
{
    const filetest::FaultyFolder lockless(filetest::FaultyFolder::Fault::NoLocks);
    if (!lockless.isThisProcess())
        return lockless.rerunCurrentTest();
    const QString leftover = lockless.filePath(".scores.txt.0123456789abcdef0123456789abcdef.tmp");
    putBytes(leftover, "left");
    putBytes(leftover + "-journal", "left");
    const QString path = lockless.filePath("scores.txt");
    for (const QByteArray& content : {QByteArray("new"), QByteArray("replaced")}) {
        OutputFile file(path);
        ASSERT_TRUE(file.open()) << std::strerror(file.error());
        file.device().write(content);
        ASSERT_TRUE(file.commit()) << std::strerror(file.error());
        EXPECT_EQ(bytesOf(path), content);
    }
    removeLeftoverWorkFiles(lockless.path(), isHiddenWorkFile);
    EXPECT_EQ(namesIn(lockless.path()),
              QStringList({QFileInfo(leftover).fileName(), QFileInfo(leftover).fileName() + "-journal", "scores.txt"}));

    // A work file made there is held without a lock, which no sweep can take: it stays.
    const QString work = lockless.filePath(".run.dov.fedcba9876543210fedcba9876543210.tmp");
    const WorkFileLock made = createLockedWorkFile(work);
    ASSERT_TRUE(made.held()) << std::strerror(errno);
    EXPECT_FALSE(made.locked());
    EXPECT_FALSE(removeUnlockedWorkFile(work));
    EXPECT_TRUE(QFileInfo::exists(work));
}
