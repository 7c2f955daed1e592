#include "platform/OutputFile.h"

#include "filetest/FileSizeLimit.h"
#include "filetest/UserWithoutRoot.h"

#include <QFile>
#include <QIODevice>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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
