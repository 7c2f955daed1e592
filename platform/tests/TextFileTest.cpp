#include "platform/TextFile.h"

#include <QStringEncoder>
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

namespace {

QByteArray encoded(const QString& text, QStringConverter::Encoding encoding)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

}  // namespace

// pandas' encoding='utf-16' and a spreadsheet's "Unicode text" write UTF-16 after its byte-order
// mark: little endian, or big endian. Without the mark the bytes are read as before.
TEST(TextFileTest, Utf16AfterItsByteOrderMark)
{
    const QString text = QString::fromUtf8("Girth\t\xce\xb2 (\xc2\xb5m)\r\n8.3\t70\n\xf0\x9f\x8c\xb3\r");
    for (const auto encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE})
        EXPECT_EQ(decodeText(encoded(text, encoding)), text) << encoding;
    EXPECT_EQ(decodeText(QByteArray("a\0b\0", 4)), QString::fromLatin1("a\0b\0", 4));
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
    // In UTF-16 a line end is two bytes, and a block border may fall between them.
    for (const auto encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        const QString first = QString(40000, u'\x3b1');
        writeBytes(path, encoded(first + "\r\ntwo\nthree", encoding));
        EXPECT_EQ(readLeadingLines(path, 2), QStringList({first, "two"})) << encoding;
        EXPECT_EQ(readLeadingLines(path, 9), QStringList({first, "two", "three"})) << encoding;
    }
}

TEST(TextFileTest, LineReaderGivesTheLinesOfSplitLines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("lines.txt");
    // The second case puts a CR LF across the reader's block border, the third a lone CR there.
    const QByteArray border = QByteArray((1 << 16) - 1, 'x');
    // In UTF-16, after its mark, the reader's block border falls inside a CR LF, after a lone CR and
    // between the two halves of a character outside the BMP.
    const QString wide = QString((1 << 15) - 2, u'x');
    const QString astral = QString::fromUtf8("\xf0\x9f\x8c\xb3");
    const QByteArray cases[] = {
        "\xEF\xBB\xBF"
        "a\r\n\r\nb\rc\nd\r\n",
        border + "\r\nnext",
        border + "\rnext\r",
        "caf\xE9\r\nnaïve",
        "",
        encoded(wide + "\r\nnext\rlast\n", QStringConverter::Utf16LE),
        encoded(wide + "\rnext\r\n" + astral, QStringConverter::Utf16BE),
        encoded(wide + astral + "\n", QStringConverter::Utf16LE),
        encoded(QString(), QStringConverter::Utf16LE),
        // A file cut short: UTF-16 with one byte more, UTF-8 ending inside a character.
        encoded("a\r\nb", QStringConverter::Utf16LE) + '\x8c',
        encoded("a\r\nb", QStringConverter::Utf16BE) + '\x8c',
        "a\r\nna\xC3\xAF\xC3",
        "a\r\nna\xC3\xAFve",
    };
    for (const QByteArray& bytes : cases) {
        writeBytes(path, bytes);
        TextLineReader reader;
        ASSERT_TRUE(reader.open(path));
        QStringList lines;
        while (const std::optional<QString> line = reader.next())
            lines << *line;
        EXPECT_EQ(lines, splitLines(decodeText(bytes))) << bytes.left(20).toStdString();
        // The first lines alone read as the whole file does.
        EXPECT_EQ(readLeadingLines(path, 9), splitLines(decodeText(bytes)).mid(0, 9)) << bytes.left(20).toStdString();
    }
    TextLineReader missing;
    EXPECT_FALSE(missing.open(dir.filePath("none.txt")));
}
