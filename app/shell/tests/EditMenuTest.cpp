// The Edit menu: its entries by the current run, Change Seed through a test seed dialog and
// Change Data through a test data panel.
#include "PanelWindowFixture.h"

#include "shell/core/RunSharedFunctions.h"

#include "testruns/RunFixtures.h"

#include "SizedDataSet.h"

#include <QDialog>
#include <QFileInfo>

using shell::MsgAnswer;
using shell::PanelKind;

namespace {

// A seed dialog whose user does what the test says to the clone it was given.
class TestSeedDialog final : public shell::ISeedDialog {
public:
    void Init(std::shared_ptr<::Run>& pRun) override { clone = pRun; }
    bool OkPressed() const override { return ok; }
    QDialog& Dialog() override { return dialog; }

    QDialog dialog;
    std::shared_ptr<::Run> clone;
    bool ok = false;
};

class EditMenuTest : public HostedTestPanels {
protected:
    void SetUp() override
    {
        components.createSeedDialog = [this](AlgorithmType, shell::ShellContext&, QWidget*) {
            auto dialog = std::make_unique<TestSeedDialog>();
            seed = dialog.get();
            return dialog;
        };
        HostedTestPanels::SetUp();
    }

    QAction* entry(const char* pName, int pIndex = -1) const
    {
        for (QAction* action : window->findChildren<QAction*>(pName))
            if (pIndex < 0 || action->property("Index").toInt() == pIndex)
                return action;
        return nullptr;
    }

    // The state of Copy, Change Seed and both Change Data entries after the menu drops down, and
    // the caption of the second Change Data entry.
    QString editState()
    {
        window->mnuEdit_Click();
        QString state;
        for (QAction* action : {entry("mnuEditCopy"), entry("mnuChangeSeed"), entry("mnuEditChangeData", 1),
                                entry("mnuEditChangeData", 2)})
            state += action->isEnabled() ? u'1' : u'0';
        return state + u' ' + entry("mnuEditChangeData", 2)->text();
    }

    // Change Seed, the dialog's user doing pEdit to the clone and answering OK or Cancel.
    void changeSeed(bool pOk, const std::function<void(::Run&)>& pEdit = {})
    {
        prompter().onModal([this, pOk, pEdit](QDialog&) {
            EXPECT_TRUE(QFileInfo::exists(window->currentRun()->Path() + ".clone"));
            if (pEdit)
                pEdit(*seed->clone);
            seed->ok = pOk;
            return pOk ? QDialog::Accepted : QDialog::Rejected;
        });
        window->mnuChangeSeed_Click();
    }

    // The first report of the error handler, for failure messages.
    std::string firstReport()
    {
        const auto& reports = shell.errors().reports;
        return reports.empty() ? std::string()
                               : QString("%1 %2: %3")
                                     .arg(reports[0].number)
                                     .arg(reports[0].source, reports[0].description)
                                     .toStdString();
    }

    // A ready model with the next Id, as an evolution leaves it, made current.
    static void addNumberedModel(const std::shared_ptr<::Run>& pRun)
    {
        std::shared_ptr<Model> model = makeModel(pRun, std::vector<int32_t>(39, -1));
        model->SetId(pRun->RunModels()->count() + 1);
        pRun->RunModels()->Add(model);
        pRun->RunModels()->SetModelCurrent(model->Id());
    }

    TestSeedDialog* seed = nullptr;
};

}  // namespace

TEST_F(EditMenuTest, EntriesFollowTheCurrentRun)
{
    EXPECT_EQ(editState(), "0000 " + QString("Change Testin&g Data..."));

    const std::shared_ptr<::Run> plain = openRun("plain");
    EXPECT_EQ(editState(), "0011 &Add Testing Data...");  // no model yet
    addModel(plain);
    EXPECT_EQ(editState(), "0111 &Add Testing Data...");
    addModel(plain, false);
    EXPECT_EQ(editState().mid(1, 1), "0");  // the current model is not ready

    openRun("tested", {.testingSet = true});
    EXPECT_EQ(editState(), "0011 C&hange Testing Data...");
    openRun("series", {.timeSeries = true});
    EXPECT_EQ(editState(), "0001 C&hange Time Series...");
}

TEST_F(EditMenuTest, WithoutASeedDialogChangeSeedOnlySaysSo)
{
    components.createSeedDialog = nullptr;
    makeWindow();
    const std::shared_ptr<::Run> run = openRun("plain");
    addModel(run);
    prompter().answer(MsgAnswer::OK);
    window->mnuChangeSeed_Click();
    EXPECT_EQ(prompter().messages(), QStringList{"The Change Seed dialog is not built yet."});
    EXPECT_EQ(prompter().prompts()[0].message.icon, shell::MsgIcon::Information);
    EXPECT_FALSE(QFileInfo::exists(run->Path() + ".clone"));
    EXPECT_FALSE(run->IsDirty());
}

TEST_F(EditMenuTest, CancelledSeedKeepsTheHistoryButTheWorkFileIsSaved)
{
    const std::shared_ptr<::Run> run = openRun("plain");
    addNumberedModel(run);
    addNumberedModel(run);
    run->SetAuthor("Ada");
    changeSeed(false, [](::Run& clone) { clone.RunModels()->Clear(); });
    EXPECT_EQ(run->RunModels()->count(), 2);
    EXPECT_FALSE(QFileInfo::exists(run->Path() + ".clone"));
    EXPECT_TRUE(shell.errors().reports.empty()) << firstReport();
    // What the work file holds now is what a reload finds.
    auto reloaded = std::make_shared<::Run>();
    ASSERT_TRUE(reloaded->Load(run->Path(), false));
    EXPECT_EQ(reloaded->Author(), "Ada");
    EXPECT_EQ(reloaded->RunModels()->count(), 2);
}

// The seed carries its own figures: the training fitness the dialog computed, "--" for the
// R-square and testing figures it did not compute; the data sets' maxima stay.
TEST_F(EditMenuTest, ASeedOfAsManyGenesReplacesTheCurrentModelWithItsOwnFigures)
{
    const std::shared_ptr<::Run> run = openRun("plain");
    addNumberedModel(run);
    addNumberedModel(run);
    const std::shared_ptr<Model> before = run->RunModels()->CurrentModel();
    before->SetTrainingFitness(812.5);
    before->SetTrainingRSquare(0.75);
    before->SetTrainingFitnessMax(1000);
    before->SetTestingFitness(640);
    before->SetTestingRSquare(0.5);
    before->SetTestingFitnessMax(900);
    const int32_t id = before->Id();

    changeSeed(true, [](::Run& clone) {
        const std::shared_ptr<Model> model = clone.RunModels()->CurrentModel();
        std::vector<int32_t> codes = codesOf(*model);
        codes[0] = -2;
        model->SetModel(codes);
        // What the dialog's test of the seed leaves on it.
        model->SetTrainingFitness(433.25);
        model->SetTrainingRSquare(0);
        model->SetTestingFitness(0);
        model->SetTestingRSquare(0);
    });

    EXPECT_TRUE(shell.errors().reports.empty()) << firstReport();
    ASSERT_EQ(run->RunModels()->count(), 2);
    const std::shared_ptr<Model> after = run->RunModels()->CurrentModel();
    EXPECT_EQ(after->Id(), id);
    EXPECT_EQ(codesOf(*after)[0], -2);
    EXPECT_EQ(codesOf(*run->RunModels()->Item(1))[0], -1);  // the other model stays
    EXPECT_EQ(after->TrainingFitness(), 433.25);
    EXPECT_EQ(after->TrainingRSquare(), shell::NoValue);
    EXPECT_EQ(after->TrainingFitnessMax(), 1000);
    EXPECT_EQ(after->TestingFitness(), shell::NoValue);
    EXPECT_EQ(after->TestingRSquare(), shell::NoValue);
    EXPECT_EQ(after->TestingFitnessMax(), 900);
    EXPECT_TRUE(after->Selected());
    EXPECT_TRUE(run->IsDirty());
    EXPECT_FALSE(QFileInfo::exists(run->Path() + ".clone"));
    // The model is the run's own, not the dropped clone's.
    EXPECT_FALSE(after->ToKarva(BreakGenes).isEmpty());
}

TEST_F(EditMenuTest, ASeedOfOtherGenesBecomesTheWholeHistory)
{
    const std::shared_ptr<::Run> run = openRun("plain");
    addNumberedModel(run);
    addNumberedModel(run);
    putValue(*run, "set_gen", "ACIMaxComplexity", 3, 3);

    changeSeed(true, [](::Run& clone) {
        shell::SetParameter("set_gen#Genes", 5, clone);
        std::shared_ptr<Model> model = makeModel(clone.shared_from_this(), std::vector<int32_t>(5 * 13, -1));
        clone.RunModels()->Add(model);
        clone.RunModels()->SetModelCurrent(clone.RunModels()->count());
    });

    EXPECT_TRUE(shell.errors().reports.empty()) << firstReport();
    ASSERT_EQ(run->RunModels()->count(), 1);
    const std::shared_ptr<Model> after = run->RunModels()->CurrentModel();
    EXPECT_EQ(after->Id(), 1);
    EXPECT_EQ(after->Genes(), 5);
    EXPECT_EQ(shell::GetParameter("set_gen#Genes", *run).toInt(), 5);
    EXPECT_GE(shell::GetParameter("set_gen#ACIMaxComplexity", *run).toInt(), 5);
    EXPECT_TRUE(run->IsDirty());
}

TEST_F(EditMenuTest, ChangeDataShowsTheDataPanelOnlyForASetSmallEnough)
{
    const std::shared_ptr<::Run> run = openRun("plain");
    addModel(run);
    click(node(run, "Code"));
    ASSERT_EQ(window->tvTreeView().currentItem(), node(run, "Code"));

    window->mnuEditChangeData_Click(2);
    EXPECT_TRUE(test(PanelKind::ctlData).calls.contains("Restore(2)"));
    EXPECT_TRUE(test(PanelKind::ctlData).calls.contains("ChangeDataSet(2)"));
    EXPECT_EQ(visiblePanels(), QStringList{"ctlDataSets"});
    EXPECT_EQ(window->tvTreeView().currentItem(), node(run, "Samples"));

    // Too large to show: the panel on view stays, and so does the node chosen before.
    click(node(run, "Code"));
    test(PanelKind::ctlData).calls.clear();
    run->SetDataSet(std::make_shared<SizedDataSet>(1000, 261), dsTrainingSet);
    window->mnuEditChangeData_Click(1);
    EXPECT_TRUE(test(PanelKind::ctlData).calls.contains("ChangeDataSet(1)"));
    EXPECT_EQ(visiblePanels(), QStringList{"ctlRunCode"});
    EXPECT_EQ(activePanels(), QStringList{"ctlRunCode"});
    EXPECT_EQ(window->tvTreeView().currentItem(), node(run, "Code"));
    EXPECT_TRUE(shell.errors().reports.empty()) << firstReport();
}
