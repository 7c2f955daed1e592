#include "PrivateTempFolder.h"

#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

TEST(PrivateTempFolderTest, RemovedWithItsFilesWhenItGoes)
{
    QString folder;
    {
        PrivateTempFolder temp;
        ASSERT_TRUE(temp.isValid());
        folder = temp.path();
        EXPECT_TRUE(QFileInfo(folder).fileName().startsWith("QEL"));
        const QString file = temp.newFilePath();
        writeBytes(file, "data");
        EXPECT_TRUE(QFileInfo::exists(file));
        EXPECT_NE(temp.newFilePath(), file);  // a name already taken is never handed out again
    }
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// Removed before it goes, at the program's end, it hands out no folder any more.
TEST(PrivateTempFolderTest, RemovedWithItsFilesAndLockWhenAsked)
{
    PrivateTempFolder temp;
    ASSERT_TRUE(temp.isValid());
    const QString folder = temp.path();
    writeBytes(temp.newFilePath(), "data");
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(PrivateTempFolder::sessionLockName())));
    temp.remove();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(temp.isValid());
    EXPECT_EQ(temp.path(), QString());
}
