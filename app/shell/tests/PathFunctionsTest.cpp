/*
 * Checks how a path is given the case stored on disk, and which default filter and folder for runs
 * come out of the stored settings. Each test starts with its own SettingsFolder and works on real
 * paths, first building the files or settings it needs and then comparing the returned strings
 * exactly.
 */
#include "shell/core/PathFunctions.h"
#include "shell/core/SampleCopies.h"
#include "shell/core/SettingsStore.h"

#include "shelltest/ShellTestContext.h"

#include "platform/ProgramFolder.h"

#include "TestText.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Opening for writing creates an empty file, or empties one already there. QFile makes no folders,
// so the parent must exist first.
void touch(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
}

}  // namespace

TEST(PathFunctionsTest, TrueCasePathsTakeTheCaseStoredOnDisk)
{
    shelltest::SettingsFolder folder;
    const QString root = folder.path();
    QDir(root).mkpath("Runs/Sales");
    touch(root + "/Runs/Sales/Q1.dov");
    QDir(root).mkpath("Twin/ab");
    // Twin/ab and Twin/AB are two folders only on a file system that tells case apart, which the
    // last cases need; x.dov is in the first alone.
    QDir(root).mkpath("Twin/AB");
    touch(root + "/Twin/ab/x.dov");

    const struct {
        QString path;
        QString expected;
    } cases[] = {
        {root + "/runs/sales/q1.DOV", root + "/Runs/Sales/Q1.dov"},
        {root + "/Runs/Sales/Q1.dov", root + "/Runs/Sales/Q1.dov"},
        {root + "/runs/sales/missing.dov", ""},
        {root + "/nothing/q1.dov", ""},
        // The exact entry wins over others that differ in case only.
        {root + "/twin/ab/x.dov", root + "/Twin/ab/x.dov"},
        // No exact entry and two that match without regard to case: no answer.
        {root + "/twin/Ab/x.dov", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::GetTrueCasePath(c.path), c.expected) << c.path.toStdString();

    // The current folder belongs to the whole process, so it is put back at the end. A relative
    // path is answered with a relative one.
    const QString current = QDir::currentPath();
    QDir::setCurrent(root + "/Runs");
    EXPECT_EQ(shell::GetTrueCasePath("sales/q1.dov"), "Sales/Q1.dov");
    QDir::setCurrent(current);
}

TEST(PathFunctionsTest, DefaultRunFilterAndFolderFallBackToTheRunsFolderNeverTheProgramFolder)
{
    shelltest::SettingsFolder folder;
    shell::SettingsStore store;
    const QString runs = shell::GetRunsFolder(store);
    ASSERT_FALSE(shell::IsInProgramFolder(runs + "/Sales.dov"));
    EXPECT_EQ(shell::GetDefaultRunFilter(store), runs + "/*.dov");
    EXPECT_EQ(shell::GetDefaultRunFolder(store, "Sales.dov"), runs + "/Sales.dov");
    EXPECT_TRUE(QFileInfo(runs).isDir());
    // A last run in the program folder (a sample) is no place to save.
    store.write(shell::settings::DOVPATH, platform::programFile("Var1_01.dov"));
    EXPECT_EQ(shell::GetDefaultRunFilter(store), runs + "/*.dov");

    store.write(shell::settings::DOVPATH, "/data/runs/Last.dov");
    store.write(shell::settings::DOVPATHFOLDER, "/data/new/");
    // The filter takes the whole path of the last run, while the folder setting comes back as
    // stored, without "Sales.dov" appended.
    EXPECT_EQ(shell::GetDefaultRunFilter(store), "/data/runs/Last.dov");
    EXPECT_EQ(shell::GetDefaultRunFolder(store, "Sales.dov"), "/data/new/");
}
