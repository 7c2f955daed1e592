#include "platform/TextFile.h"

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
