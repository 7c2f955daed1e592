/*
 * Checks the file helpers against real files: splitting paths, writing and reading text, wildcard
 * lookup, temporary paths and the export of a grid. Written files are compared byte by byte, so
 * that line ends and encodings are checked exactly. Failures show in three forms: a thrown error
 * number, an error output argument, or a false or empty result. FakeGrid stands in for a real grid
 * and offers its cells through Qt properties and an invokable method.
 */
#include "utilities/FileShared.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QObject>

#include <gtest/gtest.h>

namespace {

// One path with the pieces expected from it; the folder part keeps its closing separator.
struct PathCase {
    const char* path;
    const char* withoutFileName;
    const char* fileName;
    const char* withoutExtension;
    const char* extension;
};

TEST(FileSharedTest, PathPieces)
{
    // Only the last dot counts, so "model.v2.dov" has the extension "dov"; a path without a dot
    // comes back whole as its extension.
    const PathCase cases[] = {
        {"/data/runs/model.dov", "/data/runs/", "model.dov", "/data/runs/model", "dov"},
        {"model.v2.dov", "", "model.v2.dov", "model.v2", "dov"},
        {"noext", "", "noext", "", "noext"},
        {"/data/", "/data/", "", "", "/data/"},
    };
    const FileShared fs;
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(fs.PathWithoutFileName(c.path), c.withoutFileName);
        EXPECT_EQ(fs.FileNameFromPath(c.path), c.fileName);
        EXPECT_EQ(fs.FileNameWithoutExtension(c.path), c.withoutExtension);
        EXPECT_EQ(fs.FileExtension(c.path), c.extension);
        // The two parts must join to the path again, with no separator lost or doubled.
        EXPECT_EQ(fs.PathWithoutFileName(c.path) + fs.FileNameFromPath(c.path), c.path);
    }
}

TEST(FileSharedTest, SaveTextFileWritesContentsAndCrLf)
{
    SettingsSandbox box;
    const FileShared fs;
    const QString path = box.filePath("out.txt");
    fs.SaveTextFile("x", path);
    EXPECT_EQ(readBytes(path), QByteArray("x\r\n"));

    writeBytes(path, "a much longer text that must disappear");
    // The shorter text replaces the longer one without a remainder, is stored as UTF-8 and gets
    // one more CR LF.
    fs.SaveTextFile(QString::fromUtf8("caf\xC3\xA9\r\nb"), path, true);
    EXPECT_EQ(readBytes(path), QByteArray("caf\xC3\xA9\r\nb\r\n"));

    fs.SaveTextFile("y", box.filePath("missing.txt"), true);  // nothing to delete: no error
    EXPECT_EQ(errorNumberOf([&] { fs.SaveTextFile("z", box.filePath("no/such/folder.txt")); }), 76);
}

TEST(FileSharedTest, WholeFileReading)
{
    SettingsSandbox box;
    const FileShared fs;
    const QString utf8 = box.filePath("utf8.txt");
    const QString ansi = box.filePath("ansi.txt");
    writeBytes(utf8, "caf\xC3\xA9\r\nline\r\n");
    // The lone byte E9 is not valid UTF-8, so the reader has to fall back to a single-byte
    // encoding, where it is an e with an acute accent.
    writeBytes(ansi, "caf\xE9\r\n");

    int16_t error = -1;
    EXPECT_EQ(fs.GetFileAsString(utf8, error), QString::fromUtf8("caf\xC3\xA9\r\nline\r\n"));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(fs.GetFileAsString(ansi, error), QString::fromUtf8("caf\xC3\xA9\r\n"));

    const QString missing = box.filePath("missing.txt");
    EXPECT_EQ(fs.GetFileAsString(missing, error), "");
    EXPECT_EQ(error, 53);
    EXPECT_FALSE(QFileInfo::exists(missing));
    // A folder is reported as 75, a missing file as 53.
    EXPECT_EQ(fs.GetFileAsString(box.dir.path(), error), "");
    EXPECT_EQ(error, 75);

    QString contents = "untouched";
    EXPECT_FALSE(fs.OpenFile(missing, contents));
    // A failed open leaves the caller's text as it was.
    EXPECT_EQ(contents, "untouched");
    EXPECT_TRUE(fs.OpenFile(ansi, contents));
    EXPECT_EQ(contents, QString::fromUtf8("caf\xC3\xA9\r\n"));
}

TEST(FileSharedTest, ReadLines)
{
    SettingsSandbox box;
    const FileShared fs;
    const QString mixed = box.filePath("mixed.txt");
    // All three kinds of line end, and none after the last line; each line comes back with CR LF.
    writeBytes(mixed, "one\r\ntwo\nthree\rfour");
    EXPECT_EQ(fs.ReadFirstLine(mixed), "one\r\n");
    EXPECT_EQ(fs.ReadLines(mixed, 3), "one\r\ntwo\r\nthree\r\n");
    // Past the end the last line read stands for each missing line.
    EXPECT_EQ(fs.ReadLines(mixed, 6), "one\r\ntwo\r\nthree\r\nfour\r\nfour\r\nfour\r\n");

    const QString empty = box.filePath("empty.txt");
    writeBytes(empty, "");
    // An empty file still gives the number of lines asked for, all empty.
    EXPECT_EQ(fs.ReadLines(empty, 2), "\r\n\r\n");
    EXPECT_EQ(fs.ReadFirstLine(box.filePath("missing.txt")), "");

    // A CR LF split across the reading blocks is one line end.
    const QString longLine = box.filePath("long.txt");
    // 65535 letters make the CR byte 65536, the last of a 64 KiB block, and the LF the first of
    // the next.
    const QByteArray first((1 << 16) - 1, 'a');
    writeBytes(longLine, first + "\r\nb\r\n");
    EXPECT_EQ(fs.ReadLines(longLine, 2), QString::fromLatin1(first) + "\r\nb\r\n");
}

TEST(FileSharedTest, FileExists)
{
    SettingsSandbox box;
    const FileShared fs;
    writeBytes(box.filePath("data.txt"), "1 2\r\n");
    // A folder whose name looks like a text file must not count as one.
    QDir(box.dir.path()).mkdir("folder.txt");

    EXPECT_TRUE(fs.FileExists(box.filePath("data.txt")));
    EXPECT_FALSE(fs.FileExists(box.filePath("missing.txt")));
    EXPECT_FALSE(fs.FileExists(box.filePath("folder.txt")));
    EXPECT_FALSE(fs.FileExists(""));
    EXPECT_TRUE(fs.FileExists(box.filePath("*.txt")));
    EXPECT_TRUE(fs.FileExists(box.filePath("dat?.txt")));
    EXPECT_FALSE(fs.FileExists(box.filePath("*.csv")));
}

TEST(FileSharedTest, TemporaryFilesLiveInThePrivateFolder)
{
    const FileShared fs;
    const QString folder = fs.GetTemporaryPath();
    ASSERT_TRUE(folder.endsWith('/'));
    // The closing separator has to go first, or absolutePath would return the folder itself
    // instead of its parent.
    const QFileInfo folderInfo(QDir::cleanPath(folder));
    EXPECT_EQ(QDir::cleanPath(folderInfo.absolutePath()), QDir::cleanPath(QDir::tempPath()));
    EXPECT_EQ(folderInfo.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                          QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());

    const QString prefix = "QEL" + QString::number(QCoreApplication::applicationPid());
    const QString first = fs.GetTempFilePath();
    const QString second = fs.GetUniqueTempFilePath();
    EXPECT_NE(first, second);
    for (const QString& path : {first, second}) {
        EXPECT_EQ(fs.PathWithoutFileName(path), folder);
        EXPECT_TRUE(fs.FileNameFromPath(path).startsWith(prefix)) << path.toStdString();
        EXPECT_FALSE(QFileInfo::exists(path));
    }

    const QString saved = fs.SaveToTempFile("a\r\nb");
    EXPECT_EQ(fs.PathWithoutFileName(saved), folder);
    EXPECT_EQ(readBytes(saved), QByteArray("a\r\nb\r\n"));
    EXPECT_NE(fs.GetTempFilePath(), saved);
}

// A grid reached by name, as the data grids offer it.
class FakeGrid : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Rows READ rows)
    Q_PROPERTY(int Cols READ cols)

public:
    int rows() const { return 3; }
    int cols() const { return 3; }
    Q_INVOKABLE QString TextMatrix(int row, int col) const { return QString("r%1c%2").arg(row).arg(col); }
};

TEST(FileSharedTest, SaveGridToTextFile)
{
    SettingsSandbox box;
    const FileShared fs;
    FakeGrid grid;
    const QString path = box.filePath("grid.txt");
    // Starting at row 1 and column 1 leaves out the first of each, so the 3 by 3 grid gives two
    // lines of two cells.
    fs.SaveGridToTextFile(&grid, path, false, 1, 1);
    EXPECT_EQ(readBytes(path), QByteArray("r1c1\tr1c2\r\nr2c1\tr2c2\r\n"));

    QObject notAGrid;
    // A plain QObject has no Rows, Cols or TextMatrix to call.
    EXPECT_EQ(errorNumberOf([&] { fs.SaveGridToTextFile(&notAGrid, path); }), 438);
}

}  // namespace

#include "FileSharedTest.moc"
