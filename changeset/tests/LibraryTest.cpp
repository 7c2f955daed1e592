// The wizard as the data panel reaches it: libCuldane.so registered in the host's factory, created
// by its ProgID and called through the header-only interface alone, as the panel's ChangeDataSet
// does.
#include "WizardFixtures.h"

#include "changeset/Culdane.h"

#include "shell/core/RunSharedFunctions.h"

#include "objectmodel/Run.h"

#include "datasets/IDataSet3.h"

#include <QDialog>

#include <gtest/gtest.h>

using culdanetest::Files;
using culdanetest::WindowView;
using Kind = culdanetest::Files::Kind;

TEST(CuldaneLibraryTest, TheHostReplacesAndCreatesThroughTheInterface)
{
    Files files;
    shelltest::ShellTestContext shell;
    platform::ProgIdFactory factory;
    Culdane::RegisterClasses(factory, shell.prompter());

    // As ChangeDataSet: a wizard for each change, the set's terminal count, the run taken back.
    const auto change = [&](std::shared_ptr<::Run>& run, DataSetEnum set, const QString& path) {
        std::unique_ptr<_ChangeSetWiz> wizard = factory.Create<_ChangeSetWiz>("Culdane.ChangeSetWiz");
        EXPECT_NE(wizard, nullptr);
        wizard->SetErrObj(shell.errors());
        EXPECT_EQ(wizard->ErrObj(), &shell.errors());
        shell.prompter().onModal([=](QDialog& dialog) {
            WindowView window(dialog);
            window.toTextFilePage(path);
            window.nav(3);
            window.nav(4);
            return dialog.result();
        });
        const std::shared_ptr<IDataSet3> existing = run->GetDataSet(set);
        const int32_t terminals = (existing ? existing : run->GetDataSet(dsTrainingSet))->TerminalCount();
        return existing ? wizard->Replace(terminals, set, run) : wizard->Create(terminals, set, run);
    };

    std::shared_ptr<::Run> run = files.run("run.qel", Kind::FunctionFinding);
    const QString training = files.write("training-new.txt", culdanetest::numberRows(12, 3));
    EXPECT_TRUE(change(run, dsTrainingSet, training));
    EXPECT_EQ(run->GetDataSet(dsTrainingSet)->Rows(), 12);
    const QString testing = files.write("testing-new.txt", culdanetest::numberRows(3, 3));
    EXPECT_TRUE(change(run, dsTestingSet, testing));
    EXPECT_EQ(run->GetDataSet(dsTestingSet)->Rows(), 3);
    EXPECT_EQ(shell::GetParameter("data#test_Path", *run).toString(), testing);
    EXPECT_TRUE(shell.errors().reports.empty());
}
