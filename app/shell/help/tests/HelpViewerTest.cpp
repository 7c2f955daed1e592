// The help window: one per owner, reused by the next topic, nothing shown for a missing page.
#include "shell/help/HelpViewer.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QWidget>

#include <gtest/gtest.h>

using shell::HelpViewer;

namespace {

// Each test gets its own temporary folder holding two small pages and its own owner widget, so a
// window opened by one test cannot turn up in another. The tests judge HelpViewer from outside,
// through the dialogs found directly below the owner.
class HelpViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        write("default.htm", "<html><head><title>Contents</title></head><body><h1>Contents</h1>"
                             "<a href=\"menus.htm\">Menus</a></body></html>");
        write("menus.htm", "<html><head><title>Menus</title></head><body><h1>Menus</h1></body></html>");
    }

    // A failed ASSERT_TRUE leaves only this helper, not the test that called it.
    void write(const char* pName, const char* pHtml) const
    {
        QFile file(QDir(folder.path()).filePath(QString::fromLatin1(pName)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pHtml);
    }

    // Visibility plays no part in the search, so a hidden window that still belongs to the owner
    // is counted too.
    QList<QDialog*> helpWindows() const
    {
        return owner.findChildren<QDialog*>(QStringLiteral("frmHelp"), Qt::FindDirectChildrenOnly);
    }

    // Empty unless exactly one window exists, so comparing the page also checks the window count.
    // The file name leaves out folder and anchor: "wizard.htm#textfiles" gives "wizard.htm".
    QString shownPage() const
    {
        const QList<QDialog*> windows = helpWindows();
        if (windows.size() != 1)
            return {};
        return windows.front()->findChild<QTextBrowser*>(QStringLiteral("brwHelp"))->source().fileName();
    }

    QTemporaryDir folder;
    // Declared after the folder and so destroyed before it: the owner's child windows are gone
    // when the pages are deleted.
    QWidget owner;
};

}  // namespace

TEST_F(HelpViewerTest, ShowsTheTopicInOneWindowPerOwnerThatTheNextTopicReuses)
{
    owner.setWindowTitle(QStringLiteral("Owner"));
    // Larger than the 720 by 560 expected below, so a window that took its size from the owner
    // would fail the check.
    owner.resize(1300, 900);
    ASSERT_TRUE(HelpViewer::ShowTopic(&owner, folder.path(), QStringLiteral("default.htm")));
    EXPECT_EQ(shownPage(), "default.htm");
    QDialog* window = helpWindows().front();
    EXPECT_TRUE(window->isVisible());
    // Titled as the help, at a size of its own rather than the owner's.
    EXPECT_EQ(window->windowTitle(), "Solvenar 3.0 Help");
    EXPECT_EQ(window->size(), QSize(720, 560));
    EXPECT_EQ(window->findChild<QTextBrowser*>()->documentTitle(), "Contents");

    ASSERT_TRUE(HelpViewer::ShowTopic(&owner, folder.path(), QStringLiteral("menus.htm")));
    EXPECT_EQ(helpWindows().size(), 1);
    EXPECT_EQ(shownPage(), "menus.htm");

    // Links between the pages are followed inside the window.
    auto* browser = window->findChild<QTextBrowser*>();
    // Going back works only if both topics were loaded into this same browser, whose history then
    // holds the first page.
    browser->backward();
    EXPECT_EQ(shownPage(), "default.htm");
#ifdef SCREENSHOT_DIR
    QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
    window->grab().save(QStringLiteral(SCREENSHOT_DIR "/frmHelp.png"));
#endif

    HelpViewer::Close(&owner);
    EXPECT_FALSE(window->isVisible());
    HelpViewer::Close(&owner);  // closing again is harmless
}

TEST_F(HelpViewerTest, ATopicWithAnAnchorOpensItsPageAtThatPlace)
{
    // The 200 paragraphs push the anchor well below the visible part, so the scroll bar can only
    // be above 0 if the view moved to it.
    QByteArray page = "<html><body><h1>Wizard</h1>";
    for (int i = 0; i < 200; ++i)
        page += "<p>Line " + QByteArray::number(i) + "</p>";
    page += "<h2><a name=\"textfiles\"></a>Text files</h2><p>The text-file page.</p></body></html>";
    write("wizard.htm", page.constData());
    ASSERT_TRUE(HelpViewer::ShowTopic(&owner, folder.path(), QStringLiteral("wizard.htm#textfiles")));
    EXPECT_EQ(shownPage(), "wizard.htm");
    auto* browser = helpWindows().front()->findChild<QTextBrowser*>();
    // Checked on the browser itself, because shownPage drops the anchor.
    EXPECT_EQ(browser->source().fragment(), "textfiles");
    EXPECT_GT(browser->verticalScrollBar()->value(), 0);
    // The page is opened from its top for a topic without an anchor.
    ASSERT_TRUE(HelpViewer::ShowTopic(&owner, folder.path(), QStringLiteral("default.htm")));
    EXPECT_EQ(browser->verticalScrollBar()->value(), 0);
    HelpViewer::Close(&owner);
}

TEST_F(HelpViewerTest, AMissingPageOrFolderShowsNothing)
{
    EXPECT_FALSE(HelpViewer::ShowTopic(&owner, folder.path(), QStringLiteral("absent.htm")));
    EXPECT_FALSE(HelpViewer::ShowTopic(&owner, folder.path(), QStringLiteral("absent.htm#textfiles")));
    EXPECT_FALSE(HelpViewer::ShowTopic(&owner, QString(), QStringLiteral("default.htm")));
    EXPECT_FALSE(HelpViewer::ShowTopic(&owner, folder.path() + QStringLiteral("/none"), QStringLiteral("default.htm")));
    EXPECT_TRUE(helpWindows().isEmpty());
    // Here the owner never got a window, and closing must cope with that as well.
    HelpViewer::Close(&owner);
}
