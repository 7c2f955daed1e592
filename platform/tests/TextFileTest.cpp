#include "platform/TextFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;

TEST(TextFileTest, LineEnds)
{
    EXPECT_EQ(splitLines("a\r\nb\nc\rd"), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(splitLines("a\r\n\r\nb\r\n"), QStringList({"a", "", "b"}));
    EXPECT_TRUE(splitLines("").isEmpty());
}

TEST(TextFileTest, Utf8OrWindows1252)
{
    EXPECT_EQ(decodeText("\xEF\xBB\xBFna\xC3\xAFve"), QString::fromUtf8("na\xC3\xAFve"));
    EXPECT_EQ(decodeText("caf\xE9 \x80"), QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC"));
}

TEST(TextFileTest, LeadingLinesStopAtTheCountAndTellAnUnreadableFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("lines.txt");
    ASSERT_TRUE(writeTextFile(path, "one\r\ntwo\rthree\nfour"));
    EXPECT_EQ(readLeadingLines(path, 2), QStringList({"one", "two"}));
    EXPECT_EQ(readLeadingLines(path, 9), QStringList({"one", "two", "three", "four"}));
    EXPECT_EQ(readLeadingLines(path, 0), QStringList());
    EXPECT_EQ(readLeadingLines(dir.filePath("missing.txt"), 1), std::nullopt);
    EXPECT_EQ(readLeadingLines(dir.path(), 1), std::nullopt);
}

TEST(TextFileTest, LineReaderGivesTheLinesOfSplitLines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("lines.txt");
    // The second case puts a CR LF across the reader's block border, the third a lone CR there.
    const QByteArray border = QByteArray((1 << 16) - 1, 'x');
    const QByteArray cases[] = {
        "\xEF\xBB\xBF"
        "a\r\n\r\nb\rc\nd\r\n",
        border + "\r\nnext",
        border + "\rnext\r",
        "caf\xE9\r\nnaïve",
        "",
    };
    for (const QByteArray& bytes : cases) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        TextLineReader reader;
        ASSERT_TRUE(reader.open(path));
        QStringList lines;
        while (const std::optional<QString> line = reader.next())
            lines << *line;
        EXPECT_EQ(lines, splitLines(decodeText(bytes))) << bytes.left(20).toStdString();
    }
    TextLineReader missing;
    EXPECT_FALSE(missing.open(dir.filePath("none.txt")));
}
