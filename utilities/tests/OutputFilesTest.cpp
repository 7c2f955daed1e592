#include "utilities/OutputFiles.h"

#include "TestSupport.h"

#include "filetest/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include <unistd.h>

namespace {

// The description of the failure that writing `lines` lines of 40 bytes to path raises while no
// file may grow past limit bytes; none where the write succeeds.
std::optional<QString> failureOfLines(const QString& path, int lines, std::optional<rlim_t> limit)
{
    const QByteArray line = QByteArray(38, '7') + "\r\n";
    std::optional<filetest::FileSizeLimit> full;
    if (limit)
        full.emplace(*limit);
    try {
        writeOutputFile("OutputFilesTest", path, [&](QIODevice& file) {
            for (int i = 0; i < lines; ++i)
                file.write(line);
        });
    } catch (const NumberedError& error) {
        return error.description();
    }
    return std::nullopt;
}

}  // namespace

// A write that fails in a block, or only at the commit, names the same cause in words with the
// file, as a write that fails at once does; the file stays as it was.
TEST(OutputFilesTest, AFailureAtABlockOrAtTheCommitNamesItsCause)
{
    QTemporaryDir box;
    const QString path = box.filePath("scores.txt");
    struct Case {
        const char* name;
        QString path;
        int lines;
        std::optional<rlim_t> limit;
        QString told;
    };
    const Case cases[] = {
        {"past the limit at a block", path, 5000, 100000, "File too large: " + path},
        {"past the limit at the commit", path, 10, 100, "File too large: " + path},
        {"a full device", "/dev/full", 10, std::nullopt, "Disk full: /dev/full"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        writeBytes(path, "old");
        EXPECT_EQ(failureOfLines(item.path, item.lines, item.limit), item.told);
        EXPECT_EQ(readBytes(path), "old");
    }
    EXPECT_EQ(failureOfLines(path, 5000, std::nullopt), std::nullopt);
    EXPECT_EQ(readBytes(path).size(), 5000 * 40);
}

// An output aimed at an open run's file or work file, by any path that leads there, is refused
// before anything is written; every other file is written.
TEST(OutputFilesTest, TheFilesOfOpenRunsAreRefusedThroughAnyLink)
{
    const QTemporaryDir box;
    const QDir dir(box.path());
    const QByteArray runBytes = "the run, whole";
    const QByteArray workBytes = "the work copy, whole";
    const QString run = dir.filePath("run.dov");
    const QString work = dir.filePath("work.tmp");
    writeBytes(run, runBytes);
    writeBytes(work, workBytes);
    ASSERT_TRUE(dir.mkdir("sub"));
    // The run was opened through a link of its own.
    const QString opened = dir.filePath("opened.dov");
    ASSERT_TRUE(QFile::link(run, opened));
    ASSERT_TRUE(QFile::link(run, dir.filePath("link.dov")));
    ASSERT_TRUE(QFile::link(box.path(), dir.filePath("folder")));
    ASSERT_EQ(::link(QFile::encodeName(run).constData(), QFile::encodeName(dir.filePath("hard.dov")).constData()), 0);
    writeBytes(dir.filePath("other.txt"), "another file");
    const QStringList openRunFiles = {opened, work};

    struct Case {
        QString target;
        QByteArray kept;  // empty where the output is written
    };
    const Case cases[] = {
        {opened, runBytes},
        {run, runBytes},
        {dir.filePath("link.dov"), runBytes},
        {dir.filePath("hard.dov"), runBytes},
        {dir.filePath("folder/run.dov"), runBytes},
        {dir.filePath("sub/../run.dov"), runBytes},
        {work, workBytes},
        {dir.filePath("other.txt"), {}},
        {dir.filePath("new.txt"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        const QStringList before = filetest::namesIn(box.path());
        bool filled = false;
        const auto write = [&] {
            writeOutputFile("Saving", c.target, openRunFiles, [&](QIODevice& file) {
                filled = true;
                file.write("output");
            });
        };
        if (c.kept.isEmpty()) {
            write();
            EXPECT_EQ(readBytes(c.target), "output");
            continue;
        }
        try {
            write();
            ADD_FAILURE() << "written";
        } catch (const NumberedError& error) {
            EXPECT_EQ(error.number(), 75);
            EXPECT_EQ(error.source(), "Saving");
            EXPECT_EQ(error.description(), "The output file must be different from the file of an open run.");
        }
        EXPECT_FALSE(filled);
        EXPECT_EQ(readBytes(c.target), c.kept);
        EXPECT_EQ(filetest::namesIn(box.path()), before);
    }
    EXPECT_EQ(QFile::symLinkTarget(opened), run);
}
