/*
 * Drives the main window through opening, saving and closing runs, and checks that the
 * recent-files list agrees in the places it appears: the Run menu, the stored setting and the
 * start page. Files that no longer exist are asked for as well, to see that a message is shown and
 * the entry goes from the list. The fixture reads the menu and page from the window's child
 * objects by name, so those object names must stay as they are.
 */
#include "MainWindowFixture.h"

#include "shell/IPanel.h"
#include "shell/WdWebBrowser.h"

#include "shell/core/MRUManagement.h"
#include "shell/core/SettingsKeys.h"

#include <QAction>
#include <QMenu>
#include <QTextBrowser>

using shell::MsgAnswer;

namespace {

struct MenuEntry {
    QString caption;
    QString path;
    bool visible;
    friend bool operator==(const MenuEntry&, const MenuEntry&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MenuEntry; failed comparisons then print readable entries.
void PrintTo(const MenuEntry& entry, std::ostream* out)
{
    *out << '{' << entry.caption.toStdString() << ", " << entry.path.toStdString() << ", " << entry.visible << '}';
}

class RecentFilesWindowTest : public StartPageWindowTest {
protected:
    // The Run menu's recent-files entries 0, 1, ... in menu order.
    std::vector<MenuEntry> menuEntries() const
    {
        std::vector<MenuEntry> entries;
        for (QAction* action : window->findChild<QMenu*>("mnuFile")->actions())
            if (action->objectName() == "mnuFileMRU")
                entries.push_back({action->text(), action->data().toString(), action->isVisible()});
        return entries;
    }

    // Looks up by the action's Index property rather than its position among the menu's actions,
    // and gives null when there is no such entry.
    QAction* menuEntry(int index) const
    {
        for (QAction* action : window->findChild<QMenu*>("mnuFile")->actions())
            if (action->objectName() == "mnuFileMRU" && action->property("Index").toInt() == index)
                return action;
        return nullptr;
    }

    QString startPageText() const
    {
        return window->findChild<shell::WdWebBrowser*>("ctlMain")->wbBrowser().toPlainText();
    }
};

}  // namespace

TEST_F(RecentFilesWindowTest, OpeningAndSavingPutTheRunFirstAndAMissingFileLeaves)
{
    using shell::MRUManagement;
    // With no recent files the menu still holds one hidden, empty entry. It counts in the sizes
    // checked below, and the real files follow it.
    EXPECT_EQ(menuEntries(), (std::vector<MenuEntry>{{"", "", false}}));

    const QString first = runFile("first.dov");
    window->OpenRunCommand(first);
    window->currentRun()->SetName("First");
    // The ampersand is there for the caption check: a menu reads a single one as a shortcut mark,
    // so it has to appear doubled, while the path kept with the entry stays unchanged.
    const QString copy = dir.filePath("copy & more.dov");
    prompter().chooseFile(copy);
    window->mnuFileSaveAs_Click();
    EXPECT_EQ(menuEntries(), (std::vector<MenuEntry>{{"", "", false},
                                                     {MRUManagement::MenuCaption(1, copy), copy, true},
                                                     {MRUManagement::MenuCaption(2, first), first, true}}));
    EXPECT_TRUE(menuEntries()[1].caption.endsWith("/.../copy && more.dov"));

    // Save puts the run first again under its current name.
    window->currentRun()->SetName("Renamed");
    window->mnuFileSave_Click();
    QString name;
    QString path;
    // GetNext steps through the list, so it is reset first to read the newest entry.
    shell.context().mru().Reset();
    ASSERT_TRUE(shell.context().mru().GetNext(name, path));
    EXPECT_EQ(name, "Renamed");
    EXPECT_EQ(path, copy);

    // The entry of a file that went: its message, and it leaves the list and the start page.
    window->mnuFileClose_Click();
    QFile::remove(first);
    prompter().answer(MsgAnswer::OK);
    // The entry of first.dov was at 2 before the save under the new name and is at 3 now. Once it
    // has gone, three entries remain, the hidden one included.
    menuEntry(3)->trigger();
    EXPECT_EQ(prompter().messages(), QStringList({"The file " + first + " does not exist."}));
    EXPECT_EQ(menuEntries().size(), 3u);
    EXPECT_FALSE(shell.context().settings().read(shell::settings::Mru).contains("first.dov"));
    EXPECT_FALSE(startPageText().contains("first.dov"));
    EXPECT_TRUE(shell.errors().reports.empty());
}

TEST_F(RecentFilesWindowTest, TheStartPageOpensItsLinksAndForgetsMissingFiles)
{
    const QString file = runFile("linked.dov");
    shell.context().mru().Add("Linked", file);
    // This file is never created, so its entry leads nowhere.
    shell.context().mru().Add("Gone", dir.filePath("gone.dov"));
    window->Init();
    shell::IPanel& startPage = window->panel(shell::PanelKind::WdWebBrowser);
    EXPECT_TRUE(startPageText().contains("Gone"));

    prompter().answer(MsgAnswer::OK);
    // Calls OpenRun directly with the start page as its panel, instead of clicking a link in the
    // page.
    window->OpenRun(startPage, dir.filePath("gone.dov"));
    EXPECT_EQ(prompter().messages().size(), 1);
    EXPECT_FALSE(startPageText().contains("Gone"));
    // The hidden entry and "Linked" are left.
    EXPECT_EQ(menuEntries().size(), 2u);

    window->OpenRun(startPage, file);
    ASSERT_TRUE(window->currentRun());
    EXPECT_EQ(window->currentRun()->OriginalPath(), file);
    EXPECT_TRUE(shell.errors().reports.empty());
}
