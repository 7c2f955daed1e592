#include "PrivateTempFolder.h"

#include "TestSupport.h"

#include "utilities/SessionFolders.h"

#include "platform/WorkFileLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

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

namespace {

// What another program may put at the name of a removed private folder, and whether the folder is
// then made again under the same name.
struct StandingCase {
    const char* what;
    std::function<bool(const QString& at, const QString& elsewhere)> put;  // false: cannot be made here
    bool sameName;
};

bool makeFolder(const QString& at, mode_t mode)
{
    const QByteArray name = QFile::encodeName(at);
    return ::mkdir(name.constData(), mode) == 0 && ::chmod(name.constData(), mode) == 0;
}

}  // namespace

// A private folder removed by a cleaner is made again under its name only where nothing stands
// there, or where a folder of the user's own open to the user alone does; a link or a folder of
// another user or open to others is not the program's: a new private folder is made under a new
// name, and what stands at the former name gets nothing.
TEST(PrivateTempFolderTest, MadeUnderANewNameWhereSomethingElseTookItsName)
{
    const StandingCase cases[] = {
        {"a folder of the user's own, open to the user alone",
         [](const QString& at, const QString&) { return makeFolder(at, 0700); }, true},
        {"a folder open to others", [](const QString& at, const QString&) { return makeFolder(at, 0777); }, false},
        {"a link to a folder of the user's own",
         [](const QString& at, const QString& elsewhere) {
             return makeFolder(elsewhere, 0700) && QFile::link(elsewhere, at);
         },
         false},
        {"a link that leads nowhere",
         [](const QString& at, const QString& elsewhere) { return QFile::link(elsewhere, at); }, false},
        // Only root can give a folder to another user.
        {"a folder of another user",
         [](const QString& at, const QString&) {
             return ::geteuid() == 0 && makeFolder(at, 0700) &&
                    ::chown(QFile::encodeName(at).constData(), 65534, 65534) == 0;
         },
         false},
    };
    QStringList notMade;
    for (const StandingCase& c : cases) {
        SCOPED_TRACE(c.what);
        PrivateTempFolder temp;
        ASSERT_TRUE(temp.isValid());
        const QString former = temp.path();
        const QString elsewhere = former + QStringLiteral("-elsewhere");
        ASSERT_TRUE(QDir(former).removeRecursively());
        if (!c.put(former, elsewhere)) {
            notMade << c.what;
            QFile::remove(former);
            QDir(former).removeRecursively();
            continue;
        }
        const QFileInfo standing(former);

        EXPECT_TRUE(temp.restore());

        const QString made = temp.path();
        EXPECT_EQ(made == former, c.sameName) << made.toStdString();
        EXPECT_EQ(temp.wasAt(former), !c.sameName);
        EXPECT_TRUE(sessionfolders::isPrivateFolder(made));
        EXPECT_TRUE(platform::isLockedWorkFile(QDir(made).filePath(PrivateTempFolder::sessionLockName())));
        EXPECT_EQ(QFileInfo(temp.newFilePath()).absolutePath(), made);
        EXPECT_TRUE(temp.restore());
        EXPECT_EQ(temp.path(), made) << "made once";
        if (!c.sameName) {
            // What stands at the former name is as it was: nothing went in.
            EXPECT_EQ(QFileInfo(former).isSymLink(), standing.isSymLink());
            EXPECT_EQ(QFileInfo(former).ownerId(), standing.ownerId());
            EXPECT_TRUE(QDir(former).isEmpty());
            EXPECT_TRUE(!QFileInfo::exists(elsewhere) || QDir(elsewhere).isEmpty());
        }
        temp.remove();
        EXPECT_FALSE(QFileInfo::exists(made));
        EXPECT_TRUE(QFileInfo(former).isSymLink() || c.sameName || QFileInfo(former).isDir())
            << "another's is not removed";
        QFile::remove(former);
        QDir(former).removeRecursively();
        QDir(elsewhere).removeRecursively();
    }
    if (!notMade.isEmpty())
        GTEST_SKIP() << "not made here: " << notMade.join(", ").toStdString();
}
