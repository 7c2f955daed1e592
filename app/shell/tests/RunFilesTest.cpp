#include "shell/core/RunFiles.h"
#include "shell/core/ErrorReport.h"
#include "shell/core/SaveFailures.h"

#include "filetest/FaultyFolder.h"
#include "filetest/UserWithoutRoot.h"
#include "shelltest/SmallFileSystem.h"
#include "shelltest/WorkFiles.h"
#include "testruns/RunFixtures.h"
#include "testruns/SmallRun.h"

#include "objectmodel/Models.h"
#include "objectmodel/Run.h"
#include "objectmodel/RunEnums.h"
#include "objectmodel/Runs.h"

#include "utilities/FileShared.h"
#include "utilities/NumberedError.h"

#include "platform/Database.h"
#include "platform/OutputFile.h"
#include "platform/WorkFileLock.h"

#include "TestText.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

long errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const NumberedError& error) {
        return error.number();
    }
    return 0;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

std::shared_ptr<::Run> namedRun(const QString& name)
{
    auto run = std::make_shared<::Run>();
    putValue(*run, "run_gen", "RunName", name, 8);
    return run;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// The hidden files beside the run files of a folder: the work files of saves.
QStringList hiddenFiles(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
}

QStringList temporaryFiles()
{
    return shelltest::workFiles();
}

class RunFilesTest : public ::testing::Test {
protected:
    // A run file of the test folder, closed.
    QString runFile(const QString& name)
    {
        const QString path = dir.filePath(name);
        testruns::createSmallRun(path)->Dispose(true);
        return path;
    }

    // The name stored in the run file at path, read from a copy.
    QString storedName(const QString& path)
    {
        const QString copy = dir.filePath("reread.dov");
        QFile::remove(copy);
        EXPECT_TRUE(QFile::copy(path, copy));
        auto run = std::make_shared<::Run>();
        run->Load(copy, false);
        const QString name = run->Name();
        run->Dispose(true);
        return name;
    }

    QTemporaryDir dir;
};

}  // namespace

TEST_F(RunFilesTest, VersionsFromTheFirstTwoLines)
{
    QByteArray big(1 << 20, 'x');
    big.replace(5000, 13, "<Varnoke><QEL");
    const struct {
        const char* name;
        QByteArray bytes;
        int16_t version;
    } cases[] = {
        {"empty.dov", "", 3},
        {"v1.dov", "<Varnoke><QEL 1.00>\r\nrest\r\n", 2},
        {"v2.dov", "first\r\n<VERSION>2.0</VERSION>\r\n", 2},
        {"v2lf.dov", "first\n<VERSION>2.0</VERSION>\n", 2},
        {"caps.dov", "<VARNOKE><QEL 1.00>\r\n", 3},
        {"third.dov", "a\r\nb\r\n<VERSION>2.0</VERSION>\r\n", 3},
        {"big.dov", big, 3},
    };
    for (const auto& c : cases) {
        writeFile(dir.filePath(c.name), c.bytes);
        EXPECT_EQ(shell::GetRunFileVersion(dir.filePath(c.name)), c.version) << c.name;
    }
    EXPECT_EQ(shell::GetRunFileVersion(dir.filePath("missing.dov")), 0);
    EXPECT_EQ(shell::GetRunFileVersion(dir.path()), 0);
    EXPECT_EQ(shell::GetRunFileVersion(runFile("current.dov")), 3);
}

TEST_F(RunFilesTest, AddRunGivesEachRunAKeyOfItsOwn)
{
    Runs runs;
    shell::AddRun(namedRun("Sales"), runs);
    shell::AddRun(namedRun("Sales"), runs);
    const std::shared_ptr<::Run> third = shell::AddRun(namedRun("Sales"), runs);
    EXPECT_EQ(runs.Item(1)->HashCode(), "Sales");
    EXPECT_EQ(runs.Item(2)->HashCode(), "Sales001");
    EXPECT_EQ(third->HashCode(), "Sales002");
    EXPECT_EQ(runs.Item("Sales002"), third);

    EXPECT_EQ(errorOf([&] { shell::AddRun(namedRun(""), runs); }), 40105);
    EXPECT_EQ(runs.count(), 3);

    Runs full;
    full.Add(namedRun("Q"), "Q");
    for (int i = 1; i < 1000; ++i)
        full.Add(namedRun("Q"), QStringLiteral("Q%1").arg(i, 3, 10, QLatin1Char('0')));
    const std::shared_ptr<::Run> late = namedRun("Q");
    EXPECT_EQ(errorOf([&] { shell::AddRun(late, full); }), 40104);
    EXPECT_EQ(late->HashCode(), "Q999");
    EXPECT_EQ(full.count(), 1000);
}

TEST_F(RunFilesTest, SavingReplacesTheTargetWholeAndReconnects)
{
    for (const bool compact : {false, true}) {
        const QString target = runFile(compact ? "compact.dov" : "copy.dov");
        const std::shared_ptr<::Run> run = shell::OpenRunFile(FileShared(), target);
        EXPECT_EQ(run->OriginalPath(), target);
        EXPECT_NE(run->Path(), target);
        run->SetName("renamed");
        ASSERT_TRUE(shell::SavePersistable(run.get(), run->Path(), 6));

        shell::SaveRunFile(*run, run->Path(), target, compact);

        EXPECT_NE(run->Connection(), nullptr) << "connected to the work file again";
        EXPECT_EQ(hiddenFiles(dir.path()), QStringList());
        EXPECT_EQ(platform::Database::openRunFile(target).scalar("PRAGMA integrity_check").toString(), "ok");
        EXPECT_EQ(storedName(target), "renamed");
        const QString work = run->Path();
        run->Dispose(true);
        QFile::remove(work);
    }
}

TEST_F(RunFilesTest, ANewTargetIsCreatedAndALinkedOneWrittenThrough)
{
    const QString original = runFile("original.dov");
    const std::shared_ptr<::Run> run = shell::OpenRunFile(FileShared(), original);
    run->SetName("elsewhere");
    shell::SavePersistable(run.get(), run->Path(), 6);

    shell::SaveRunFile(*run, run->Path(), dir.filePath("new.dov"), false);
    EXPECT_EQ(storedName(dir.filePath("new.dov")), "elsewhere");

    ASSERT_TRUE(QFile::link(original, dir.filePath("link.dov")));
    shell::SaveRunFile(*run, run->Path(), dir.filePath("link.dov"), true);
    EXPECT_TRUE(QFileInfo(dir.filePath("link.dov")).isSymLink());
    EXPECT_EQ(storedName(original), "elsewhere");
    run->Dispose(true);
}

TEST_F(RunFilesTest, AFailedSaveLeavesTheTargetAndReconnects)
{
    const QString original = runFile("original.dov");
    const std::shared_ptr<::Run> run = shell::OpenRunFile(FileShared(), original);
    shell::SavePersistable(run.get(), run->Path(), 6);

    EXPECT_EQ(errorOf([&] { shell::SaveRunFile(*run, run->Path(), dir.filePath("no/such/folder/x.dov"), false); }), 76);
    EXPECT_EQ(errorOf([&] { shell::SaveRunFile(*run, run->Path(), dir.filePath("no/such/folder/x.dov"), true); }), 76);
    EXPECT_NE(run->Connection(), nullptr);

    // A folder in the target's place cannot be replaced; it stays, and so does nothing else.
    const QString occupied = dir.filePath("occupied.dov");
    QDir(dir.path()).mkpath("occupied.dov/inside");
    EXPECT_NE(errorOf([&] { shell::SaveRunFile(*run, run->Path(), occupied, false); }), 0);
    EXPECT_TRUE(QFileInfo(occupied + "/inside").isDir());
    EXPECT_EQ(hiddenFiles(dir.path()), QStringList());
    EXPECT_NE(run->Connection(), nullptr);
    EXPECT_EQ(storedName(original), "sum of two");
    run->Dispose(true);
}

// A file that its user may not change is refused before anything is done, by a compacting save
// and a copying one, also through a link to it: its bytes and mode stay, no file appears beside
// it, and the run stays connected. Root may change any file, so the test runs as a user without
// root.
TEST_F(RunFilesTest, AFileTheUserMayNotChangeIsRefusedBeforeAnythingIsWritten)
{
    if (filetest::ranAsUserWithoutRoot())
        return;
    const QString target = runFile("kept.dov");
    ASSERT_TRUE(QFile::link(target, dir.filePath("link.dov")));
    const std::shared_ptr<::Run> run = shell::OpenRunFile(FileShared(), target);
    run->SetName("changed");
    ASSERT_TRUE(shell::SavePersistable(run.get(), run->Path(), 6));
    const QByteArray name = QFile::encodeName(target);
    ASSERT_EQ(::chmod(name.constData(), 0444), 0);
    const QByteArray bytes = fileBytes(target);
    const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const char* given : {"kept.dov", "link.dov"})
        for (const bool compact : {false, true}) {
            const QString path = dir.filePath(given);
            SCOPED_TRACE(QStringLiteral("%1, compact %2").arg(path).arg(compact).toStdString());
            try {
                shell::SaveRunFile(*run, run->Path(), path, compact);
                ADD_FAILURE() << "the file was written";
            } catch (const NumberedError& error) {
                EXPECT_EQ(error.number(), 70);
                EXPECT_EQ(error.description(),
                          path + " is read-only: you may not change it. Save the run under another name with Save As.");
            }
            EXPECT_EQ(fileBytes(target), bytes);
            struct stat info {};
            ASSERT_EQ(::stat(name.constData(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, 0444u);
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), files);
            EXPECT_NE(run->Connection(), nullptr);
        }

    // Given leave to write, the same save replaces it.
    ASSERT_EQ(::chmod(name.constData(), 0644), 0);
    shell::SaveRunFile(*run, run->Path(), target, true);
    EXPECT_EQ(storedName(target), "changed");
    const QString work = run->Path();
    run->Dispose(true);
    QFile::remove(work);
}

// On a file system without locks a save writes the run file all the same, compacted or copied,
// and leaves nothing beside it.
TEST_F(RunFilesTest, ARunFileOnAFileSystemWithoutLocksIsSaved)
{
    const filetest::FaultyFolder lockless(filetest::FaultyFolder::Fault::NoLocks);
    if (!lockless.isThisProcess())
        return lockless.rerunCurrentTest();
    const QString target = lockless.filePath("run.dov");
    ASSERT_TRUE(QFile::copy(runFile("original.dov"), target));
    const std::shared_ptr<::Run> run = shell::OpenRunFile(FileShared(), target);
    for (const bool compact : {true, false}) {
        const QString name = compact ? "compacted" : "copied";
        SCOPED_TRACE(name.toStdString());
        run->SetName(name);
        ASSERT_TRUE(shell::SavePersistable(run.get(), run->Path(), 6));
        shell::SaveRunFile(*run, run->Path(), target, compact);
        EXPECT_EQ(hiddenFiles(lockless.path()), QStringList());
        EXPECT_EQ(storedName(target), name);
    }
    const QString work = run->Path();
    run->Dispose(true);
    QFile::remove(work);
}

// A compacted save onto a file system without a free inode, or with one alone (the new file takes
// it, and its journal finds none), is told as a full disk, with the question of one, and leaves
// nothing beside the run file, which stays as it was.
TEST_F(RunFilesTest, ASaveWithoutAFreeInodeIsToldAsAFullDisk)
{
    shelltest::SmallFileSystem disk(1 << 20, 64);
    if (!disk.isMounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    const QString target = disk.filePath("run.dov");
    ASSERT_TRUE(QFile::copy(runFile("original.dov"), target));
    const QByteArray before = fileBytes(target);
    const std::shared_ptr<::Run> run = shell::OpenRunFile(FileShared(), target);
    run->SetName("renamed");
    ASSERT_TRUE(shell::SavePersistable(run.get(), run->Path(), 6));
    for (const int spare : {0, 1}) {
        SCOPED_TRACE(spare);
        disk.useUpInodes(spare);
        try {
            shell::SaveRunFile(*run, run->Path(), target, true);
            ADD_FAILURE() << "saved";
        } catch (const NumberedError& error) {
            EXPECT_EQ(error.number(), 61);
            EXPECT_EQ(error.description(), "Disk full: " + target);
            EXPECT_EQ(shell::saveRetryQuestion(error, target).text,
                      target + ": Disk full\r\nYou are trying to save this Run to an invalid drive or a drive without "
                               "enough space.\r\n\r\nDo you want to try again?");
        }
        EXPECT_EQ(hiddenFiles(disk.path()), QStringList());
        EXPECT_EQ(fileBytes(target), before);
        EXPECT_NE(run->Connection(), nullptr);
        disk.giveInodesBack();
    }
    shell::SaveRunFile(*run, run->Path(), target, true);
    EXPECT_EQ(storedName(target), "renamed");
    const QString work = run->Path();
    run->Dispose(true);
    QFile::remove(work);
}

// A failed save keeps the system's own words for the cause, finer than the number's.
TEST_F(RunFilesTest, AFailedSaveNamesTheCauseInTheSystemsWords)
{
    const std::shared_ptr<::Run> run = shell::OpenRunFile(FileShared(), runFile("original.dov"));
    ASSERT_TRUE(shell::SavePersistable(run.get(), run->Path(), 6));
    const QString tooLong = dir.filePath(QString(300, u'n') + ".dov");
    try {
        shell::SaveRunFile(*run, run->Path(), tooLong, false);
        ADD_FAILURE() << "the file was written";
    } catch (const NumberedError& error) {
        EXPECT_EQ(error.description(), "File name too long: " + tooLong);
        EXPECT_EQ(error.cause(), "File name too long");
    }
    EXPECT_NE(run->Connection(), nullptr);
    const QString work = run->Path();
    run->Dispose(true);
    QFile::remove(work);
}

// Two runs opened from one file, as by two instances of the program: a save that knows what the
// file was when its run read it is refused once the other has saved, and leaves that save whole.
TEST_F(RunFilesTest, ASaveOverAFileThatAnotherSaveChangedIsRefused)
{
    for (const bool compact : {false, true}) {
        const QString target = runFile(compact ? "shared-compact.dov" : "shared.dov");
        const shell::RunFileStamp read = shell::RunFileStamp::of(target);
        ASSERT_TRUE(read.exists);
        const std::shared_ptr<::Run> first = shell::OpenRunFile(FileShared(), target);
        const std::shared_ptr<::Run> second = shell::OpenRunFile(FileShared(), target);
        first->SetName("first");
        second->SetName("second");
        ASSERT_TRUE(shell::SavePersistable(first.get(), first->Path(), 6));
        ASSERT_TRUE(shell::SavePersistable(second.get(), second->Path(), 6));

        const shell::RunFileStamp written = shell::SaveRunFile(*first, first->Path(), target, compact, &read);
        EXPECT_FALSE(read.sameAs(written));
        EXPECT_TRUE(written.sameAs(shell::RunFileStamp::of(target)));
        EXPECT_EQ(errorOf([&] { shell::SaveRunFile(*second, second->Path(), target, compact, &read); }),
                  shell::RunFileChangedError);
        EXPECT_EQ(storedName(target), "first");
        EXPECT_EQ(hiddenFiles(dir.path()), QStringList());
        EXPECT_NE(second->Connection(), nullptr);

        // The first saves again over its own file; the second, told to, replaces it.
        EXPECT_NO_THROW(shell::SaveRunFile(*first, first->Path(), target, compact, &written));
        shell::SaveRunFile(*second, second->Path(), target, compact);
        EXPECT_EQ(storedName(target), "second");
        for (const auto& run : {first, second}) {
            const QString work = run->Path();
            run->Dispose(true);
            QFile::remove(work);
        }
    }
}

namespace {

// The supplementary groups of this process.
std::vector<gid_t> ownGroups()
{
    std::vector<gid_t> groups(static_cast<size_t>(std::max(::getgroups(0, nullptr), 0)));
    groups.resize(static_cast<size_t>(std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
    return groups;
}

// A group other than the one new files of this process get that it may give a file, if any.
std::optional<gid_t> anotherGroup(gid_t usual)
{
    if (::geteuid() == 0)
        return usual == 65534 ? 65533 : 65534;
    for (const gid_t group : ownGroups())
        if (group != usual)
            return group;
    return std::nullopt;
}

struct stat statOf(const QString& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info;
}

}  // namespace

// Saves that replace the user's file, compacted (Run > Save) or copied (Save As, the saves on
// closing), keep its permission bits, read-only ones too, and its group; a new file takes the
// permissions the umask leaves.
TEST_F(RunFilesTest, AReplacedFileKeepsItsPermissionsAndGroup)
{
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    const struct stat fresh = statOf(plain.fileName());
    const std::optional<gid_t> group = anotherGroup(fresh.st_gid);
    for (const bool compact : {false, true})
        for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0444}}) {
            SCOPED_TRACE(QStringLiteral("compact %1, mode %2").arg(compact).arg(mode, 0, 8).toStdString());
            const QString target = runFile(QStringLiteral("kept-%1-%2.dov").arg(compact).arg(mode, 0, 8));
            const QByteArray name = QFile::encodeName(target);
            if (group) {
                ASSERT_EQ(::chown(name.constData(), static_cast<uid_t>(-1), *group), 0);
            }
            ASSERT_EQ(::chmod(name.constData(), mode), 0);
            const std::shared_ptr<::Run> run = shell::OpenRunFile(FileShared(), target);
            ASSERT_TRUE(shell::SavePersistable(run.get(), run->Path(), 6));

            const ino_t replaced = statOf(target).st_ino;
            shell::SaveRunFile(*run, run->Path(), target, compact);
            EXPECT_NE(statOf(target).st_ino, replaced);
            EXPECT_EQ(statOf(target).st_mode & 0777, mode);
            if (group) {
                EXPECT_EQ(statOf(target).st_gid, *group);
            }

            const QString created = dir.filePath(QStringLiteral("new-%1-%2.dov").arg(compact).arg(mode, 0, 8));
            shell::SaveRunFile(*run, run->Path(), created, compact);
            EXPECT_EQ(statOf(created).st_mode & 0777, fresh.st_mode & 0777);
            EXPECT_EQ(statOf(created).st_gid, fresh.st_gid);
            const QString work = run->Path();
            run->Dispose(true);
            QFile::remove(work);
        }
}

namespace {

// Whether this process may give a file the group.
bool isOwnGroup(gid_t group)
{
    const std::vector<gid_t> groups = ownGroups();
    return group == ::getegid() || std::find(groups.begin(), groups.end(), group) != groups.end();
}

struct ForeignGroupCase {
    bool compact;
    mode_t mode;  // the user's file
    mode_t kept;  // its replacement
};
constexpr ForeignGroupCase kForeignGroupCases[] = {
    {false, 0640, 0600}, {true, 0640, 0600}, {false, 0664, 0604}, {true, 0664, 0604}, {true, 0644, 0604}};

QString foreignGroupFile(const QString& folder, const ForeignGroupCase& c)
{
    return QDir(folder).filePath(QStringLiteral("foreign-%1-%2.dov").arg(c.compact).arg(c.mode, 0, 8));
}

}  // namespace

// A save that may not give the replacement the group of the user's file gives it no group bits:
// the replacement has the user's own group, whose members the file's bits were not meant for. The
// others' bits stay. Root makes the files, of its own group, for a user without root, who saves them.
TEST_F(RunFilesTest, AFileOfAGroupTheUserIsNotInKeepsNoGroupBits)
{
    const QString given = QStringLiteral("SOLVENAR_TEST_FOREIGN_GROUP_FILES");
    const filetest::UserWithoutRoot user;
    if (!user.isThisProcess()) {
        const QString folder = QDir(user.folder()).filePath("given");
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), user.uid(), static_cast<gid_t>(-1)), 0);
        for (const ForeignGroupCase& c : kForeignGroupCases) {
            const QString path = foreignGroupFile(folder, c);
            testruns::createSmallRun(path)->Dispose(true);
            const QByteArray name = QFile::encodeName(path);
            ASSERT_EQ(::chown(name.constData(), user.uid(), 0), 0);
            ASSERT_EQ(::chmod(name.constData(), c.mode), 0);
        }
        QProcessEnvironment extra;
        extra.insert(given, folder);
        user.rerunCurrentTest(extra);
        return;
    }
    const QString folder = qEnvironmentVariable(given.toLatin1().constData());
    if (folder.isEmpty())
        GTEST_SKIP() << "only root can give a file a group that its user is not in";
    for (const ForeignGroupCase& c : kForeignGroupCases) {
        const QString path = foreignGroupFile(folder, c);
        SCOPED_TRACE(path.toStdString());
        const gid_t foreign = statOf(path).st_gid;
        ASSERT_FALSE(isOwnGroup(foreign));
        const std::shared_ptr<::Run> run = shell::OpenRunFile(FileShared(), path);
        ASSERT_TRUE(shell::SavePersistable(run.get(), run->Path(), 6));

        shell::SaveRunFile(*run, run->Path(), path, c.compact);

        EXPECT_NE(statOf(path).st_gid, foreign);
        EXPECT_EQ(statOf(path).st_mode & 0777, c.kept);
        const QString work = run->Path();
        run->Dispose(true);
        QFile::remove(work);
    }
}

// The next open takes what saves killed at any step left beside the run, the files under the
// names they are made with included, but not those of a live save nor other files.
TEST_F(RunFilesTest, AnOpenRemovesTheWorkFilesOfKilledSaves)
{
    const QString target = runFile("run.dov");
    const QString id = QStringLiteral("0123456789abcdef0123456789abcdef");
    const QStringList leftovers = {".run.dov." + id + ".tmp", ".run.dov." + id + ".tmp.new",
                                   "..run.dov." + id + ".tmp.a.tmp", "..run.dov." + id + ".tmp.a.tmp.new",
                                   "..run.dov." + id + ".tmp.a.tmp-journal"};
    const QStringList kept = {".run.dov.live.tmp.new", ".run.dov.notes.new", ".run.dov.tmp.new.txt"};
    for (const QString& name : leftovers + kept)
        writeFile(dir.filePath(name), {});
    const platform::WorkFileLock live(dir.filePath(kept[0]));
    ASSERT_TRUE(live.held());

    const std::shared_ptr<::Run> run = shell::OpenRunFile(FileShared(), target);
    QStringList left = hiddenFiles(dir.path());
    left.sort();
    QStringList expected = kept;
    expected.sort();
    EXPECT_EQ(left, expected);
    const QString work = run->Path();
    run->Dispose(true);
    QFile::remove(work);
}

namespace {

// Lets go of a run opened from a file, and of its work file.
void closeOpened(const std::shared_ptr<::Run>& run)
{
    const QString work = run->Path();
    run->Dispose(true);
    QFile::remove(work);
}

// A path of `bytes` bytes in the file system's encoding: folder, then folders of 100 bytes, then
// a file name ending in ".dov".
QString pathOfBytes(const QString& folder, qsizetype bytes)
{
    QString path = folder + QLatin1Char('/');
    while (bytes - QFile::encodeName(path).size() > 200)
        path += QString(99, QLatin1Char('d')) + QLatin1Char('/');
    const qsizetype left = bytes - QFile::encodeName(path).size() - 4;
    return path + QString(left, QLatin1Char('r')) + QStringLiteral(".dov");
}

}  // namespace

// A run file of a name as long as the file system takes, in any script, and one deep in folders
// beyond the database library's longest path, are saved in place and open again with their models.
TEST_F(RunFilesTest, ARunFileOfAnyNameOrPathIsSavedInPlace)
{
    struct Case {
        const char* what;
        QString path;
    };
    // 82 CJK characters of three bytes each and ".dov": 250 bytes.
    const QString cjk = QString(82, QChar(0x6a21)) + QStringLiteral(".dov");
    const std::vector<Case> cases = {
        {"a name of 250 bytes", dir.filePath(QString(246, QLatin1Char('a')) + QStringLiteral(".dov"))},
        {"a name of 250 bytes in CJK", dir.filePath(cjk)},
        {"a name of 255 bytes", dir.filePath(QString(251, QLatin1Char('b')) + QStringLiteral(".dov"))},
        {"a path of 1000 bytes", pathOfBytes(dir.path(), 1000)},
    };
    ASSERT_EQ(QFile::encodeName(cases[1].path).size(), QFile::encodeName(cases[0].path).size());
    ASSERT_EQ(QFile::encodeName(cases[3].path).size(), 1000);
    for (const Case& item : cases) {
        SCOPED_TRACE(item.what);
        const QString folder = QFileInfo(item.path).absolutePath();
        ASSERT_TRUE(QDir().mkpath(folder));
        // Made under a short name: the database library's own journal beside a file of a long name
        // would not fit (the program writes the user's file only by copies and renames).
        ASSERT_TRUE(QFile::copy(runFile("made.dov"), item.path));
        QFile::remove(dir.filePath("made.dov"));
        for (const bool compact : {false, true}) {
            SCOPED_TRACE(compact ? "compacted" : "copied");
            const std::shared_ptr<::Run> run = shell::OpenRunFile(FileShared(), item.path);
            const int models = run->RunModels()->count() + 1;
            run->RunModels()->Add(makeModel(run, std::vector<int32_t>(39, -1)));
            run->SetName(compact ? "compacted" : "copied");
            ASSERT_TRUE(shell::SavePersistable(run.get(), run->Path(), 6));

            EXPECT_NO_THROW(shell::SaveRunFile(*run, run->Path(), item.path, compact));
            EXPECT_EQ(hiddenFiles(folder), QStringList());
            closeOpened(run);

            const std::shared_ptr<::Run> again = shell::OpenRunFile(FileShared(), item.path);
            EXPECT_EQ(again->Name(), compact ? "compacted" : "copied");
            EXPECT_EQ(again->RunModels()->count(), models);
            closeOpened(again);
        }
    }
}

// A name longer than the folder takes is told as such, naming the file; nothing is left beside it.
TEST_F(RunFilesTest, ANameTooLongForTheFolderIsToldAsSuch)
{
    const QString original = runFile("original.dov");
    const std::shared_ptr<::Run> run = shell::OpenRunFile(FileShared(), original);
    const QString tooLong = dir.filePath(QString(86, QChar(0x6a21)));  // 258 bytes
    for (const bool compact : {false, true}) {
        try {
            shell::SaveRunFile(*run, run->Path(), tooLong, compact);
            ADD_FAILURE() << "saved under a name too long";
        } catch (const NumberedError& error) {
            EXPECT_EQ(error.description(), "File name too long: " + tooLong);
        }
    }
    EXPECT_EQ(hiddenFiles(dir.path()), QStringList());
    EXPECT_NE(run->Connection(), nullptr);
    closeOpened(run);
}

// What killed saves of a run file of a long name left beside it goes at the next open, but not the
// work file of a live save of another file whose name begins alike.
TEST_F(RunFilesTest, AnOpenRemovesTheWorkFilesOfKilledSavesOfALongName)
{
    const QString name = QString(80, QChar(0x6a21)) + QStringLiteral(".dov");
    const QString target = runFile(name);
    const QString replacement = platform::hiddenWorkFile(target);
    const QString compaction = platform::hiddenWorkFile(replacement);
    const QString other = platform::hiddenWorkFile(dir.filePath(QString(40, QChar(0x6a21)) + QStringLiteral(".dov")));
    for (const QString& path : {replacement, compaction})
        EXPECT_LE(QFile::encodeName(QFileInfo(path).fileName()).size() + 8, 255) << "room for \"-journal\"";
    for (const QString& path :
         {replacement, replacement + ".new", compaction, compaction + ".new", compaction + "-journal", other})
        writeFile(path, {});
    const platform::WorkFileLock live(other);
    ASSERT_TRUE(live.held());
    const std::shared_ptr<::Run> run = shell::OpenRunFile(FileShared(), target);
    EXPECT_EQ(hiddenFiles(dir.path()), QStringList{QFileInfo(other).fileName()});
    closeOpened(run);
}

// An open of a run sweeps its folder of what killed writes of any output left there, but a live
// writer's file stays, also that of an output whose name begins with the run file's, and that
// writer's commit then succeeds.
TEST_F(RunFilesTest, AnOpenRemovesWhatKilledWritesLeftButNotALiveWritersFile)
{
    const QString target = runFile("run.dov");
    const QString output = dir.filePath("run.dov.csv");
    platform::OutputFile writer(output);
    ASSERT_TRUE(writer.open());
    writer.device().write("scores\r\n");
    const QStringList live = hiddenFiles(dir.path());
    ASSERT_EQ(live.size(), 1);
    const QString id = QStringLiteral("0123456789abcdef0123456789abcdef");
    for (const QString& name :
         {".run.dov.csv." + id + ".tmp", ".scores.txt." + id + ".tmp", ".chart.pdf." + id + ".tmp.new"})
        writeFile(dir.filePath(name), "left");

    const std::shared_ptr<::Run> run = shell::OpenRunFile(FileShared(), target);
    EXPECT_EQ(hiddenFiles(dir.path()), live);
    EXPECT_TRUE(writer.commit()) << writer.error();
    EXPECT_EQ(fileBytes(output), "scores\r\n");
    EXPECT_EQ(hiddenFiles(dir.path()), QStringList());
    closeOpened(run);
}

// The failures of a run's work file are told with the temporary folder and their cause, or as a
// work file removed by another program; others stay as they are.
TEST_F(RunFilesTest, AWorkFileFailureIsToldWithTheTemporaryFolderAndItsCause)
{
    const QString work = runFile("work.dov");
    const QString folder = QFileInfo(work).absolutePath();
    struct Case {
        NumberedError error;
        QString told;
    };
    const std::vector<Case> cases = {
        {NumberedError(3049, "Database", "Database error: \"COMMIT\" failed: database or disk is full"),
         "Disk full: the temporary folder " + folder},
        {NumberedError(61, "x", "Disk quota exceeded: " + work, "Disk quota exceeded"),
         "Disk quota exceeded: the temporary folder " + folder},
        {NumberedError(3049, "Database", "Database error: \"COMMIT\" failed: attempt to write a readonly database"),
         "Permission denied: the temporary folder " + folder},
        {NumberedError(3049, "Database", "Database error: \"COMMIT\" failed: disk I/O error"),
         "Device I/O error: the temporary folder " + folder},
        // A write past the file size limit (ulimit -f), whose cause the failure kept.
        {shell::toNumberedError(
             std::make_exception_ptr(platform::DatabaseError("\"COMMIT\" failed: disk I/O error", EFBIG))),
         "File too large: the temporary folder " + folder},
        // The same raised again by the data-set library under its own number, the cause kept.
        {NumberedError(41001, "Tabbren", "\"COMMIT\" failed: disk I/O error", "File too large"),
         "File too large: the temporary folder " + folder},
        {NumberedError(61, "x", "Disk full: /elsewhere/run.dov"), "Disk full: /elsewhere/run.dov"},
        {NumberedError(42007, "Marrowin", "Application-defined or object-defined error"),
         "Application-defined or object-defined error"},
    };
    for (const Case& item : cases) {
        const NumberedError told = shell::WorkFileFailure(item.error, work);
        EXPECT_EQ(told.description(), item.told);
        EXPECT_EQ(told.number(), item.error.number());
        EXPECT_EQ(told.source(), item.error.source());
    }
    ASSERT_TRUE(QFile::remove(work));
    EXPECT_EQ(shell::WorkFileFailure(NumberedError(3049, "Database", "Database error: The file does not exist."), work)
                  .description(),
              "The run's work file " + work +
                  " was removed by another program (its temporary folder was emptied). Save or Save As writes the "
                  "run again from the open run.");
}

// The temporary folder that the user may not write, or that is full, is told at the open of a run
// with the folder and the cause. Root makes the folder so for a user without root, who opens.
TEST_F(RunFilesTest, AnOpenTellsATemporaryFolderThatMayNotBeWrittenOrIsFull)
{
    const QString given = QStringLiteral("SOLVENAR_TEST_TEMPORARY_FOLDER_CASE");
    const QString runName = QStringLiteral("SOLVENAR_TEST_RUN_TO_OPEN");
    const QString which = qEnvironmentVariable(given.toLatin1().constData());
    const filetest::UserWithoutRoot user;
    if (!user.isThisProcess()) {
        const QString made = runFile("given.dov");
        ASSERT_EQ(::chmod(QFile::encodeName(made).constData(), 0644), 0);
        for (const QString& kind : {QStringLiteral("read-only"), QStringLiteral("full")}) {
            SCOPED_TRACE(kind.toStdString());
            // In the user's temporary folder, or in the small file system mounted over it.
            std::optional<shelltest::SmallFileSystem> disk;
            if (kind == QLatin1String("full")) {
                disk.emplace(user.folder(), 1 << 20);
                if (!disk->isMounted())
                    GTEST_SKIP() << disk->whyNot().toStdString();
            }
            const QString path = QDir(user.folder()).filePath("given.dov");
            ASSERT_TRUE(QFile::copy(made, path));
            if (disk)
                disk->fill();
            else
                ASSERT_EQ(::chmod(QFile::encodeName(user.folder()).constData(), 0555), 0);
            QProcessEnvironment extra;
            extra.insert(given, kind);
            extra.insert(runName, path);
            user.rerunCurrentTest(extra);
            ASSERT_EQ(::chmod(QFile::encodeName(user.folder()).constData(), 0755), 0);
        }
        return;
    }
    if (which.isEmpty())
        GTEST_SKIP() << "only root can make a temporary folder that its user may not write or that is full";
    const QString temporary = QDir::cleanPath(qEnvironmentVariable("TMPDIR"));
    try {
        shell::OpenRunFile(FileShared(), qEnvironmentVariable(runName.toLatin1().constData()));
        ADD_FAILURE() << "opened";
    } catch (const NumberedError& error) {
        if (which == QLatin1String("read-only")) {
            EXPECT_EQ(error.number(), 2600);
            EXPECT_EQ(error.description(),
                      "Error creating temporary file.\r\nPermission denied: the temporary folder " + temporary);
        } else {
            EXPECT_TRUE(error.description().contains("Disk full: the temporary folder " + temporary))
                << error.description().toStdString();
        }
    }
}

TEST_F(RunFilesTest, AStampSeesChangedContentsNotJustNewMetadata)
{
    const QString path = dir.filePath("stamped.dov");
    writeFile(path, "contents");
    const shell::RunFileStamp before = shell::RunFileStamp::of(path);
    const QString copy = dir.filePath("copy.dov");
    ASSERT_TRUE(QFile::copy(path, copy));
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(copy, path));
    EXPECT_TRUE(before.sameAs(shell::RunFileStamp::of(path))) << "the same contents in a new file";
    writeFile(path, "contentz");
    EXPECT_FALSE(before.sameAs(shell::RunFileStamp::of(path)));
    QFile::remove(path);
    EXPECT_TRUE(before.sameAs(shell::RunFileStamp::of(path))) << "a deleted file holds nothing to lose";
    EXPECT_FALSE(shell::RunFileStamp::of(path).sameAs(before)) << "a file where there was none";
}

TEST_F(RunFilesTest, AFileThatIsNoRunLeavesNoWorkCopy)
{
    const QString garbage = dir.filePath("garbage.dov");
    writeFile(garbage, QByteArray(3000, 'g'));
    const QStringList before = temporaryFiles();
    EXPECT_EQ(errorOf([&] { shell::OpenRunFile(FileShared(), garbage); }), 42000);
    EXPECT_EQ(temporaryFiles(), before);
    EXPECT_EQ(errorOf([&] { shell::OpenRunFile(FileShared(), dir.filePath("missing.dov")); }), 53);
}

TEST_F(RunFilesTest, AFileThatDoesNotOpenIsNamedWithItsCauseOnTheSecondLine)
{
    const QString whole = runFile("whole.dov");
    const QByteArray bytes = fileBytes(whole);
    const QString unreadable = dir.filePath("unreadable.dov");
    writeFile(unreadable, bytes);
    QFile(unreadable).setPermissions(QFileDevice::WriteOwner);
    const struct {
        const char* name;
        QByteArray bytes;
        long number;
        const char* firstLine;
        const char* cause;
    } cases[] = {
        {"truncated.dov", bytes.left(bytes.size() / 2), 42000, "Invalid Run.",
         "not a run file, or the file is damaged"},
        {"random.dov", QByteArray(5000, 'r'), 42000, "Invalid Run.", "not a run file, or the file is damaged"},
        {"empty.dov", QByteArray(), 42000, "Invalid Run.", "the file is empty"},
        {"unreadable.dov", {}, 70, nullptr, "Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        if (QLatin1String(c.name) != "unreadable.dov")
            writeFile(path, c.bytes);
        else if (QFileInfo(path).isReadable())
            continue;  // the superuser reads every file
        try {
            shell::OpenRunFile(FileShared(), path);
            ADD_FAILURE() << "opened";
        } catch (const NumberedError& error) {
            const QStringList lines = error.description().split("\r\n");
            ASSERT_EQ(lines.size(), 2) << error.description().toStdString();
            EXPECT_EQ(error.number(), c.number);
            if (c.firstLine != nullptr) {
                EXPECT_EQ(lines[0], c.firstLine);
            }
            EXPECT_TRUE(lines[1].startsWith(path + ": ")) << lines[1].toStdString();
            if (c.cause != nullptr) {
                EXPECT_EQ(lines[1], path + ": " + c.cause);
            }
            EXPECT_FALSE(lines[1].contains(FileShared().GetTemporaryPath())) << lines[1].toStdString();
        }
    }
}

TEST_F(RunFilesTest, AConversionRunIsLoadedFromACopyOfTheTemplateWithoutDataSets)
{
    const QString templateFile = runFile("Template.tpl");
    const QByteArray templateBytes = fileBytes(templateFile);
    const QString old = dir.filePath("Old.dov");
    const QStringList before = temporaryFiles();

    auto run = std::make_shared<::Run>();
    shell::NewConversionRun(FileShared(), old, run, templateFile);
    EXPECT_EQ(run->OriginalPath(), old);
    EXPECT_EQ(run->Name(), "sum of two");
    EXPECT_EQ(run->GetDataSet(dsTrainingSet), nullptr);
    EXPECT_NE(run->Path(), templateFile);
    EXPECT_EQ(temporaryFiles().size(), before.size() + 1);
    EXPECT_TRUE(QFileInfo(run->Path()).isWritable());
    run->SetName("changed");
    EXPECT_TRUE(run->Save(run->Path(), pwParameters));
    run->Dispose(true);
    EXPECT_EQ(fileBytes(templateFile), templateBytes);
    QFile::remove(run->Path());

    // A missing template or one that is no run file leaves no copy behind.
    const QString garbage = dir.filePath("garbage.tpl");
    writeFile(garbage, QByteArray(3000, 'g'));
    for (const auto& [path, number] : {std::pair{dir.filePath("missing.tpl"), 53L}, std::pair{garbage, 42000L}}) {
        auto failed = std::make_shared<::Run>();
        EXPECT_EQ(errorOf([&] { shell::NewConversionRun(FileShared(), old, failed, path); }), number);
        EXPECT_EQ(temporaryFiles(), before);
    }
    // The program's template ships with the program.
    EXPECT_TRUE(QFileInfo(shell::ConversionTemplatePath()).isFile());
}

TEST_F(RunFilesTest, WrappersDoNothingWithoutAnObject)
{
    EXPECT_FALSE(shell::LoadPersistable(nullptr, QString("x"), true));
    EXPECT_FALSE(shell::SavePersistable(nullptr, QString("x"), 6));
    shell::DisposeObject(nullptr, true);
    shell::DisconnectObject(nullptr, 0);
    EXPECT_TRUE(shell::isFileError(52));
    EXPECT_TRUE(shell::isFileError(76));
    EXPECT_FALSE(shell::isFileError(51));
    EXPECT_FALSE(shell::isFileError(77));
}

// Another name beside a run file: the next free number, counting on from a numbered name.
TEST(AnotherRunFileNameTest, TheNextFreeNumberBesideTheFile)
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    for (const char* taken : {"Sales.dov", "Sales (2).dov", "Sales (3).dov", "Costs (7).dov"})
        writeFile(folder.filePath(taken), "run");
    const std::pair<const char*, const char*> cases[] = {
        {"Sales.dov", "Sales (4).dov"},
        {"Sales (2).dov", "Sales (4).dov"},
        {"Costs (7).dov", "Costs (8).dov"},
        {"New.dov", "New (2).dov"},
        {"Plain", "Plain (2)"},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(shell::AnotherRunFileName(folder.filePath(path)), folder.filePath(expected)) << path;
}
