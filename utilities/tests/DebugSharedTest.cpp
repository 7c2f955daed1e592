/*
 * Checks that printing an array replaces the whole file and that an array holding a point is
 * refused.
 */
#include "utilities/DebugShared.h"

#include "TestSupport.h"

#include <QPoint>

#include <gtest/gtest.h>

TEST(DebugSharedTest, PrintArrayToFile)
{
    SettingsSandbox box;
    const DebugShared debug;
    const QString path = box.filePath("array.txt");
    writeBytes(path, "old contents that are longer than the new ones");
    debug.PrintArrayToFile({5, 7}, path, 1);
    // The third argument, 1, numbers the first element; an empty line closes the output.
    EXPECT_EQ(readBytes(path), QByteArray("1 -> 5\r\n2 -> 7\r\n\r\n"));

    EXPECT_EQ(errorNumberOf([&] { debug.PrintArrayToFile({QVariant(QPoint(1, 2))}, path); }), 13);
}
