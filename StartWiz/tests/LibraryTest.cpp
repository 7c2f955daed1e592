// The wizard as the host reaches it: libBrevant.so registered in the host's factory and created by
// its ProgID.
#include "startwiz/ctLWiz.h"

#include "shelltest/ShellTestContext.h"

#include <QDialog>

#include <gtest/gtest.h>

TEST(BrevantLibraryTest, TheHostCreatesTheWizardByItsProgIdAndCancelsIt)
{
    platform::ProgIdFactory factory;
    Brevant::RegisterClasses(factory);
    std::unique_ptr<Brevant::ctLWiz> wizard = factory.Create<Brevant::ctLWiz>("QELNewProjectWiz.ctlWiz");
    ASSERT_NE(wizard, nullptr);

    shelltest::ShellTestContext shell;
    wizard->SetErrObj(&shell.errors());
    wizard->SetPrompter(&shell.prompter());
    QString shown;
    shell.prompter().onModal([&](QDialog& dialog) {
        shown = dialog.windowTitle();
        dialog.reject();
        return dialog.result();
    });
    wizard->Start();
    EXPECT_EQ(shown, "Varnoke Solvenar 3.0 - Introduction");
    EXPECT_EQ(wizard->TempRunPath(), "");
    EXPECT_TRUE(shell.errors().reports.empty());
}
