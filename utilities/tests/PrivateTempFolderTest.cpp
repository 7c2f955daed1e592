#include "PrivateTempFolder.h"

#include "TestSupport.h"

#include "platform/WorkFileLock.h"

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

// Removed by another program (a cleaner of the temporary folder), it is made again, its user's
// alone and locked, and hands out names in it again; its files stay lost.
TEST(PrivateTempFolderTest, MadeAgainWhenAnotherProgramRemovedIt)
{
    PrivateTempFolder temp;
    ASSERT_TRUE(temp.isValid());
    const QString folder = temp.path();
    const QString file = temp.newFilePath();
    writeBytes(file, "data");
    EXPECT_TRUE(temp.restore());
    ASSERT_TRUE(QDir(folder).removeRecursively());

    EXPECT_TRUE(temp.restore());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(QFileInfo(folder).permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                  QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::Permissions());
    EXPECT_TRUE(platform::isLockedWorkFile(QDir(folder).filePath(PrivateTempFolder::sessionLockName())));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(QFileInfo(temp.newFilePath()).absolutePath(), folder);

    temp.remove();
    EXPECT_FALSE(temp.restore()) << "a folder removed at the program's end stays removed";
    EXPECT_FALSE(QFileInfo::exists(folder));
}
