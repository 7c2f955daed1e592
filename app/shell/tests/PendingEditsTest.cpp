// The window has the shown panel write back the edits it holds before every command that saves,
// closes or leaves it, once per command.
#include "PanelWindowFixture.h"

#include <QDialog>

#include <functional>

using shell::MsgAnswer;
using shell::PanelKind;

TEST_F(HostedTestPanels, EveryCommandThatSavesClosesOrLeavesCommitsTheShownPanelsEditsOnce)
{
    std::shared_ptr<::Run> run = openRun("Alpha");
    const struct {
        const char* command;
        std::function<void()> run;
    } commands[] = {
        {"Save", [&] { window->mnuFileSave_Click(); }},
        {"Save As",
         [&] {
             // The file choice is queued before the click, because the command asks for it while
             // it runs.
             prompter().chooseFile(dir.filePath("Beta.dov"));
             window->mnuFileSaveAs_Click();
         }},
        {"Rename", [&] { window->mnuFileRename_Click(); }},
        {"Properties",
         [&] {
             // The dialog is dismissed, yet one commit is still expected, as it is for Open with
             // its cancelled file choice.
             prompter().onModal([](QDialog&) { return static_cast<int>(QDialog::Rejected); });
             window->mnuFileId_Click();
         }},
        {"New",
         [&] {
             prompter().answer(MsgAnswer::OK);
             window->mnuFileNew_Click();
         }},
        {"Open",
         [&] {
             prompter().cancelFile();
             window->mnuFileOpen_Click();
         }},
        {"a switch to another panel", [&] { click(node(run, "Run")); }},
        {"Close", [&] { window->mnuFileClose_Click(); }},
        {"Exit", [&] { window->close(); }},
    };
    int opened = 0;
    for (const auto& c : commands) {
        SCOPED_TRACE(c.command);
        // A command such as Close leaves no run open, so the next round opens one under a fresh
        // name: Alpha1, then Alpha2. It is assigned to the same variable because the lambda that
        // clicks the run's node captures it by reference.
        if (window->openRuns().count() == 0)
            run = openRun(QStringLiteral("Alpha%1").arg(++opened));
        click(node(run, "Settings"));
        ASSERT_TRUE(test(PanelKind::ctlSettings).IsActive());
        // Zeroed after the click on Settings, so that only commits made by the command itself are
        // counted.
        test(PanelKind::ctlSettings).commits = 0;
        c.run();
        EXPECT_EQ(test(PanelKind::ctlSettings).commits, 1);
    }
}
