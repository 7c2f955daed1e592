#include "objectmodel/Runs.h"
#include "objectmodel/Errors.h"
#include "objectmodel/Run.h"

#include "utilities/FileShared.h"

#include "testruns/ErrorMatchers.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

std::shared_ptr<::Run> runAt(const QString& path, const QString& original = {})
{
    auto run = std::make_shared<::Run>();
    run->SetPath(path);
    run->SetOriginalPath(original);
    return run;
}

// A new file of the program's temporary folder, as the shell makes a work file.
QString workFile()
{
    const QString path = FileShared().GetTempFilePath();
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    return path;
}

}  // namespace

TEST(RunsTest, RunsAreReachedByPositionAndKey)
{
    Runs runs;
    EXPECT_FALSE(runs.HasRuns());
    const std::shared_ptr<::Run> first = runAt("/nowhere/a.dov");
    const std::shared_ptr<::Run> second = runAt("/nowhere/b.dov");
    EXPECT_EQ(runs.Add(first), first);
    EXPECT_EQ(runs.Add(second, "Sales"), second);
    EXPECT_TRUE(runs.HasRuns());
    EXPECT_EQ(runs.Item(2), second);
    EXPECT_EQ(runs.Item("sales"), second);
    EXPECT_EQ(runs.NewEnum(), (std::vector{first, second}));

    // A key in use is refused, whatever its case; the collection keeps one run under it.
    EXPECT_EQ(errorNumber([&] { runs.Add(runAt("/nowhere/c.dov"), "SALES"); }), 457);
    EXPECT_EQ(runs.count(), 2);
    EXPECT_EQ(errorNumber([&] { runs.Add(nullptr, "other"); }), ErrorObjectNotSet);

    EXPECT_EQ(errorNumber([&] { runs.Item(3); }), ErrorSubscriptOutOfRange);
    EXPECT_EQ(errorNumber([&] { runs.Item("none"); }), 5);
    EXPECT_EQ(errorNumber([&] { runs.Remove("none"); }), 5);
    EXPECT_EQ(errorNumber([&] { runs.Remove(0); }), ErrorSubscriptOutOfRange);
    EXPECT_EQ(runs.count(), 2);

    // A Path that names no file: the run goes, nothing is reported.
    runs.Remove("Sales");
    runs.Remove(1);
    EXPECT_FALSE(runs.HasRuns());
}

TEST(RunsTest, RemoveDeletesOnlyTheProgramsWorkFile)
{
    QTemporaryDir userFolder;
    ASSERT_TRUE(userFolder.isValid());
    const QString userFile = userFolder.filePath("sales.dov");
    QFile(userFile).open(QIODevice::WriteOnly);

    Runs runs;
    const QString work = workFile();
    runs.Add(runAt(work, userFile), "work");
    runs.Remove("work");
    EXPECT_FALSE(QFileInfo::exists(work));
    EXPECT_TRUE(QFileInfo::exists(userFile));

    // A file outside the temporary folder, or one that is the run's original, stays.
    const QString other = workFile();
    runs.Add(runAt(userFile, userFile), "user");
    runs.Add(runAt(other, other), "same");
    runs.Add(runAt(userFile), "outside");
    runs.Remove("user");
    runs.Remove("same");
    runs.Remove("outside");
    EXPECT_TRUE(QFileInfo::exists(userFile));
    EXPECT_TRUE(QFileInfo::exists(other));
    QFile::remove(other);
}
