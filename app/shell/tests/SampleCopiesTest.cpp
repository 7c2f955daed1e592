/*
 * Checks that samples from the program folder are opened as copies in the user's runs folder, and
 * how that folder is chosen. The folder comes from the stored path of the last run file, and
 * opening a copy stores the path of that copy in turn. The window test follows one sample through
 * a click, a change, a save and a second click, and compares digests to see which file was
 * written.
 */
#include "MainWindowFixture.h"

#include "shell/core/LinkMarkers.h"
#include "shell/core/SampleCopies.h"
#include "shell/core/SettingsKeys.h"

#include "platform/ProgramFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QUrl>

namespace {

// A file that cannot be opened gives an empty digest. Two such digests are equal, so a caller has
// to rule out the empty one before comparing.
QByteArray digest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

}  // namespace

// The program folder is read-only to the program: a sample opened from the start page or the Open
// dialog is the user's copy in the runs folder, and the shipped file keeps its bytes.
TEST_F(StartPageWindowTest, ASampleLinkOpensTheUsersCopyAndNeverWritesTheShippedFile)
{
    const QString sample = platform::programFile(QStringLiteral("Var1_01.dov"));
    const QByteArray shipped = digest(sample);
    ASSERT_FALSE(shipped.isEmpty());
    const QString runs = dir.filePath(QStringLiteral("runs"));
    // The folder has to exist, or the documents folder would be used instead. Last.dov itself is
    // never created; only its folder counts.
    ASSERT_TRUE(QDir().mkpath(runs));
    shell.context().settings().write(shell::settings::DOVPATH, runs + QStringLiteral("/Last.dov"));
    const QString copy = runs + QStringLiteral("/Var1_01.dov");

    auto* browser = window->findChild<QTextBrowser*>(QStringLiteral("wbBrowser"));
    ASSERT_NE(browser, nullptr);
    const QUrl link(QStringLiteral("#MRU#") + shell::PercentEncodedPath(sample));
    // Emitting the signal stands in for the click on the link.
    emit browser->anchorClicked(link);

    ASSERT_TRUE(window->currentRun());
    EXPECT_EQ(window->currentRun()->OriginalPath(), copy);
    EXPECT_EQ(statusPanel(2), "File: Var1_01.dov");
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("Panel2"))->toolTip(), copy);
    EXPECT_EQ(shell.context().settings().read(shell::settings::DOVPATH), copy);
    // Before any change the copy has the same bytes as the sample, so the difference found after
    // saving comes from the save.
    EXPECT_EQ(digest(copy), shipped);

    changeCurrentRun(QStringLiteral("my own"));
    window->mnuFileSave_Click();
    EXPECT_TRUE(shell.errors().reports.empty());
    EXPECT_TRUE(window->close());
    EXPECT_EQ(digest(sample), shipped);
    EXPECT_NE(digest(copy), shipped);

    // A second click opens the same copy, with the user's work in it.
    makeWindow();
    // The browser belongs to the new window; the earlier pointer must not be used any more.
    browser = window->findChild<QTextBrowser*>(QStringLiteral("wbBrowser"));
    emit browser->anchorClicked(link);
    ASSERT_TRUE(window->currentRun());
    EXPECT_EQ(window->currentRun()->OriginalPath(), copy);
    // The changed name shows that the existing copy was opened and not replaced by a fresh one
    // from the sample.
    EXPECT_EQ(window->currentRun()->Name(), "my own");
    EXPECT_TRUE(window->close());
    EXPECT_EQ(digest(sample), shipped);
}

TEST(SampleCopiesTest, TheRunsFolderIsTheLastFolderUsedOutsideTheProgramFolder)
{
    shelltest::ShellTestContext shell;
    shell::SettingsStore& store = shell.context().settings();
    const QString documents = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                                              QStringLiteral("/Solvenar"));
    QTemporaryDir dir;
    // The canonical path has its symbolic links resolved, so it can be compared as text with the
    // folder returned.
    const QString folder = QFileInfo(dir.path()).canonicalFilePath();
    // Documents is the fallback for three cases: nothing stored, a folder that no longer exists,
    // and a path inside the program folder. The file x.dov need not exist as long as its folder
    // does.
    const struct {
        QString stored;
        QString folder;
    } cases[] = {
        {QString(), documents},
        {folder + QStringLiteral("/x.dov"), folder},
        {folder + QStringLiteral("/gone/x.dov"), documents},
        {platform::programFile(QStringLiteral("Var1_01.dov")), documents},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        store.write(shell::settings::DOVPATH, c.stored);
        EXPECT_EQ(shell::GetRunsFolder(store), c.folder);
    }
    EXPECT_TRUE(shell::IsInProgramFolder(platform::programFile(QStringLiteral("Var1_01.dov"))));
    // Subfolders count as part of the program folder too.
    EXPECT_TRUE(shell::IsInProgramFolder(platform::programFile(QStringLiteral("templates/x.tpl"))));
    EXPECT_FALSE(shell::IsInProgramFolder(folder + QStringLiteral("/Var1_01.dov")));
    // A file outside the program folder is opened where it is.
    EXPECT_EQ(shell::GetOpenablePath(folder + QStringLiteral("/a.dov"), store), folder + QStringLiteral("/a.dov"));
}
