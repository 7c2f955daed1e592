// The temporary folder on a file system without locks (TMPDIR on an NFS mount without its lock
// daemon, a cluster's shared scratch): a run opens there, evolves and is saved as on any other.
#include "ProgramWindowFixture.h"

#include "filetest/FaultyFolder.h"

#include "shell/core/RunFiles.h"

#include "utilities/FileShared.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The window made once TMPDIR names the folder without locks, so that the process's private
// folder is made there.
class LocklessTemporaryFolderTest : public ProgramWindowTest {
protected:
    void SetUp() override
    {
        if (!lockless.isThisProcess())
            return;
        kept = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(lockless.path()));
        ProgramWindowTest::SetUp();
    }
    void TearDown() override
    {
        if (lockless.isThisProcess())
            qputenv("TMPDIR", kept);
    }

    const filetest::FaultyFolder lockless{filetest::FaultyFolder::Fault::NoLocks};
    QByteArray kept;
};

}  // namespace

TEST_F(LocklessTemporaryFolderTest, ARunOpensEvolvesAndIsSaved)
{
    if (!lockless.isThisProcess())
        return lockless.rerunCurrentTest();
    ASSERT_TRUE(FileShared().GetTemporaryPath().startsWith(lockless.path() + '/'))
        << FileShared().GetTemporaryPath().toStdString();
    const QString path = dir.filePath("evolved.dov");
    testruns::createSmallRun(path)->Dispose(true);
    window->OpenRunCommand(path);
    ASSERT_TRUE(window->currentRun()) << (shell.errors().reports.empty()
                                              ? std::string()
                                              : shell.errors().reports[0].description.toStdString());
    EXPECT_TRUE(window->currentRun()->Path().startsWith(lockless.path() + '/'));
    evolveCurrentRun(10);
    const int models = window->currentRun()->RunModels()->count();
    window->mnuFileSave_Click();
    EXPECT_FALSE(window->currentRun()->IsDirty());
    window->mnuFileClose_Click();

    window->OpenRunCommand(path);
    ASSERT_TRUE(window->currentRun());
    EXPECT_EQ(window->currentRun()->RunModels()->count(), models);
    for (const shelltest::ErrorReport& report : shell.errors().reports)
        ADD_FAILURE() << report.number << " " << report.source.toStdString() << " " << report.description.toStdString();
}
