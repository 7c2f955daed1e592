#include "utilities/OutputFiles.h"

#include "TestSupport.h"

#include "filetest/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <QIODevice>
#include <QTemporaryDir>

#include <optional>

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
