// The results panel on small runs whose current model the real engine evaluates.
#include "ResultsPanelFixture.h"

#include "grid/FlexGridView.h"
#include "shell/core/RunSharedFunctions.h"
#include "shell/core/SettingsKeys.h"
#include "shell/frmWait.h"

#include "testruns/ErrorMatchers.h"
#include "testruns/FakeDataSet.h"
#include "testruns/RunFixtures.h"

#include "filetest/FileSizeLimit.h"
#include "filetest/UserWithoutRoot.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Given to CalcEnd as the fitness, this shows as " --", and the model then carries the number
// itself.
constexpr double kNoResultValue = -11111;

// White marks an error within its bound, or one without a bound; yellow an error over it or a
// wrong class; red an undefined model output; orange an error that is undefined because the target
// is 0.
const QColor kWhite(255, 255, 255);
const QColor kYellow(255, 255, 192);
const QColor kRed(255, 192, 192);
const QColor kOrange(255, 224, 192);

// The progress dialog that is up, if any.
shell::frmWait* waitDialog()
{
    // Qt lists hidden top-level widgets too, so the visibility check is what passes over a dialog
    // that is closed but not yet destroyed.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<shell::frmWait*>(widget); dialog != nullptr && dialog->isVisible())
            return dialog;
    return nullptr;
}

// Runs pAction at the second time events are let run: once the engine is reporting samples (the
// first time is the progress dialog's showing).
void duringTheEngineCall(std::function<void()> pAction)
{
    // Both lambdas hold a copy of the action, because this function returns before either timer
    // fires. Call it before Init, since the events run only while Init evaluates.
    QTimer::singleShot(0, [pAction] { QTimer::singleShot(0, pAction); });
}

// Equality compares the doubles exactly, without tolerance, so even a slight rewrite of a model's
// figures shows.
struct Figures {
    double fitness, rSquare, max;
    bool tested;
    friend bool operator==(const Figures&, const Figures&) = default;
};

Figures trainingFiguresOf(const Model& model)
{
    return {model.TrainingFitness(), model.TrainingRSquare(), model.TrainingFitnessMax(),
            model.IsTested(dsTrainingSet)};
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Figures;
// otherwise a failed comparison would print the raw bytes.
void PrintTo(const Figures& f, std::ostream* out)
{
    *out << f.fitness << " " << f.rSquare << " " << f.max << (f.tested ? " tested" : " untested");
}

}  // namespace

// The default model x + y is the target itself, so each error is 0. Ten training samples at a
// selection range of 100 then give the full fitness, 10 * 100 = 1000, which is also the maximum in
// stat 3.
TEST_F(ResultsPanelTest, EvaluatesTheChosenSetAndKeepsItsFiguresOnTheModelAndItsCaptionsInTheRun)
{
    const std::shared_ptr<::Run> run = makeRun({.testingSet = true});
    QSignalSpy changed(panel.get(), &ctlResults::ResultsChanged);
    QSignalSpy finished(panel.get(), &ctlResults::FinishedCalculating);

    panel->Init(run);
    EXPECT_EQ(stat(1).text(), " 1000");
    EXPECT_EQ(stat(2).text(), " 1");
    EXPECT_EQ(stat(3).text(), " 1000");
    EXPECT_EQ(stat(4).text(), "0");
    EXPECT_EQ(stat(11).text(), "--");  // no confusion matrix for function finding
    EXPECT_EQ(trainingFiguresOf(*currentModel(*run)), (Figures{1000, 1, 1000, true}));
    EXPECT_EQ(cell(0, 1), "Target");
    EXPECT_EQ(cell(0, 3), "Relative Error");
    // One heading row and ten samples; the testing set below gives 1 + 5 = 6 rows.
    EXPECT_EQ(control<FlexGridView>("dgData").Rows(), 11);
    EXPECT_EQ(QStringList({cell(2, 0), cell(2, 1), cell(2, 2), cell(2, 3)}), QStringList({"2", "2.5", "2.5", "0"}));
    EXPECT_EQ(panel->Status(), "TABLE1");
    EXPECT_EQ(host.last("StatusChanged").text, "TABLE1");
    // Captions are stored as the label shows them, leading space included, under a prefix for the
    // set. That is why the training ones still stand after the switch to the testing set.
    EXPECT_EQ(valueOf(*run, "results_status#train_Fitness").toString(), " 1000");
    EXPECT_EQ(valueOf(*run, "results_status#train_LastStatus").toString(), "1");
    EXPECT_GE(changed.count(), 1);
    // One evaluation ends in exactly one FinishedCalculating, while ResultsChanged may come more
    // than once.
    EXPECT_EQ(finished.count(), 1);
    // Showing the results is no change of the run, nor is the user's choice of a set.
    EXPECT_FALSE(run->IsDirty());

    option("optSet", 2).click();
    EXPECT_FALSE(run->IsDirty());
    EXPECT_EQ(panel->Status(), "TABLE2");
    EXPECT_EQ(host.last("StatusChanged").text, "TABLE2");
    EXPECT_EQ(currentModel(*run)->TestingFitness(), 500);  // five samples, selection range 100
    EXPECT_TRUE(currentModel(*run)->IsTested(dsTestingSet));
    EXPECT_EQ(control<FlexGridView>("dgData").Rows(), 6);
    EXPECT_EQ(valueOf(*run, "results_status#test_Fitness").toString(), " 500");
    EXPECT_EQ(valueOf(*run, "results_status#test_LastStatus").toString(), "2");
    EXPECT_EQ(valueOf(*run, "results_status#test_MSE").toString(), stat(16).text());
    EXPECT_EQ(valueOf(*run, "results_status#train_Fitness").toString(), " 1000");
    EXPECT_EQ(finished.count(), 2);
}

// "Best Fitness:" heads the figures of the history's best model on the set shown; another current
// model's fitness is headed "Fitness:", and so is the only figure on a set where other models have
// none yet (they may score higher).
TEST_F(ResultsPanelTest, BestFitnessHeadsOnlyTheBestModelsFigures)
{
    const std::shared_ptr<::Run> run = makeRun({.testingSet = true});
    // makeRun leaves 123 here, which the second model might beat. With 1000 set, the first model
    // is the best of the history before anything is evaluated.
    currentModel(*run)->SetTrainingFitness(1000);
    const std::shared_ptr<Model> worse = run->RunModels()->CreateModel(run);
    worse->Init1(run, modelCodes(Division));
    worse->SetTestingFitness(shell::NoValue);
    // The checks below need the newest model to be the current one, as CreateModel makes it.
    ASSERT_EQ(run->RunModels()->CurrentModel(), worse);
    const auto caption = [&] {
        for (QLabel* label : panel->findChildren<QLabel*>(QStringLiteral("lblStatsNames")))
            if (label->property("Index").toInt() == 1)
                return label->text();
        return QStringLiteral("no lblStatsNames 1");
    };

    panel->Init(run);
    // Guards the premise: x / y must really have scored below the first model, or the caption
    // would prove nothing.
    ASSERT_LT(worse->TrainingFitness(), 1000);
    EXPECT_EQ(caption(), "Fitness:");
    // Model 1 is the first one created, x + y. Changing the current model does not redraw the
    // panel here; Init is called again for that.
    run->RunModels()->SetModelCurrent(1);
    panel->Init(run);
    EXPECT_EQ(stat(1).text(), " 1000");
    EXPECT_EQ(caption(), "Best Fitness:");
    // On the testing set the other model has no figure yet; once it has a lower one, the current
    // model's is the best.
    option("optSet", 2).click();
    EXPECT_EQ(stat(1).text(), " 500");
    EXPECT_EQ(caption(), "Fitness:");
    worse->SetTestingFitness(100);
    // Going over to set 1 and back makes the panel work out the caption for set 2 again, now that
    // 100 stands against 500.
    option("optSet", 1).click();
    option("optSet", 2).click();
    EXPECT_EQ(caption(), "Best Fitness:");
    EXPECT_TRUE(shell.errors().reports.empty()) << reported();
}

TEST_F(ResultsPanelTest, BindingARunWhileAControlHasTheFocusStoresNothingOfTheOldView)
{
    panel->show();
    panel->activateWindow();
    // A widget gets the keyboard focus only in an active window, so the wait has to come before
    // setFocus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel.get()));
    option("optSet", 1).setFocus();
    ASSERT_TRUE(option("optSet", 1).hasFocus());
    const std::shared_ptr<::Run> run = makeRun();
    panel->Init(run);
    EXPECT_TRUE(shell.errors().reports.empty()) << reported();
    EXPECT_EQ(stat(1).text(), " 1000");
    // This key has no train_ or test_ prefix; finding it would mean that a status was stored while
    // no set had been chosen for the new run.
    EXPECT_FALSE(valueOf(*run, "results_status#LastStatus").isValid());
    EXPECT_TRUE(run->Save(run->Path(), pwParameters));
}

TEST_F(ResultsPanelTest, EachRowShowsTheModelItsErrorAndTheStatusColour)
{
    const std::shared_ptr<::Run> run = makeRun();
    panel->Init(run);
    // One row of input for DrawDataGrid with the texts and colour expected. The first five members
    // become run parameters or the target, and the output and undefined count make up the sample
    // point.
    struct Case {
        int errorType;
        double selectionRange, precision;
        int category;
        double target, output;
        std::int16_t undefined;
        QString model, error;
        QColor colour;
    };
    // For target 10 and output 11 the relative error is 1 / 10 = 10 percent. The first two cases
    // differ only in the selection range, 100 against 5, so the same error turns from white to
    // yellow. The third has type 1 and is bounded by the precision, 10, so an error that equals it
    // still passes. In category 1 the error is 0 for a match and WRONG otherwise.
    const Case cases[] = {
        {0, 100, 0.01, 0, 10, 11, 0, "11", "10", kWhite},
        {0, 5, 0.01, 0, 10, 11, 0, "11", "10", kYellow},
        {1, 100, 10, 0, 10, 11, 0, "11", "10", kWhite},  // the error equals its bound
        {2, 1, 0.01, 0, 10, 12.5, 0, "12.5", "2.5", kYellow},
        {3, 100, 0.5, 0, 10, 10.5, 0, "10.5", "0.5", kWhite},
        {0, 100, 0.01, 0, 0, 3, 0, "3", "UNDEFINED", kOrange},
        {3, 100, 0.01, 0, 0, 3, 0, "3", "UNDEFINED", kOrange},
        {5, 0, 0, 0, 0, -3, 0, "-3", "3", kWhite},  // no bound beyond type 3
        {5, 0, 0, 1, 1, 0, 0, "0", "WRONG", kYellow},
        {5, 0, 0, 1, 0, 1, 0, "1", "WRONG", kYellow},
        {0, 100, 0.01, 1, 0, 1, 0, "1", "WRONG", kYellow},  // WRONG before UNDEFINED
        {5, 0, 0, 1, 1, 1, 0, "1", "0", kWhite},
        {0, 100, 0.01, 0, 10, 0, 1, "ERROR", "ERROR", kRed},
    };
    FlexGridView& grid = control<FlexGridView>("dgData");
    for (const Case& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("type %1 target %2 output %3").arg(c.errorType).arg(c.target).arg(c.output).toStdString());
        // The run is bound once, before the loop, and the parameters change under it: DrawDataGrid
        // has to read them at each call.
        shell::SetParameter("set_ff#ErrorType", c.errorType, *run);
        shell::SetParameter("set_ff#SelectionRange", c.selectionRange, *run);
        shell::SetParameter("set_ff#Precision", c.precision, *run);
        shell::SetParameter("set_gen#ProblemCategory", c.category, *run);
        // One sample given column by column: the inputs 1 and 2, then the target.
        FakeDataSet set({{1.0}, {2.0}, {c.target}});
        bool hasErrors = false;
        panel->DrawDataGrid(false, 1, {SamplePoint{c.output, c.undefined}}, &set, hasErrors, 1);
        EXPECT_EQ(cell(1, 2), c.model);
        EXPECT_EQ(cell(1, 3), c.error);
        EXPECT_EQ(hasErrors, c.undefined != 0);
        // Columns 1 to 3, target, model and error, take the colour together.
        for (int col = 1; col <= 3; ++col)
            EXPECT_EQ(grid.gridModel().CellBackColor(1, col), c.colour) << col;
    }

    // A sample the evaluation never reached.
    FakeDataSet set({{1.0}, {2.0}, {3.0}});
    // Starts as true so that the check below proves the call resets it.
    bool hasErrors = true;
    // The final 0 is the number of samples evaluated. The point still holds a 3, yet the row must
    // show "--" instead of it; the target is known and stays.
    panel->DrawDataGrid(false, 1, {SamplePoint{3, 0}}, &set, hasErrors, 0);
    EXPECT_EQ(QStringList({cell(1, 1), cell(1, 2), cell(1, 3)}), QStringList({"3", "--", "--"}));
    EXPECT_FALSE(hasErrors);
}

// Feeds CalcEnd made-up results, with no engine involved. An index in the array is also the index
// of the label that shows the value, and entries not named stay 0. The calls build on each other,
// since the model keeps what an earlier one stored.
TEST_F(ResultsPanelTest, CalcEndShowsTheFiguresByCategoryAndErrorType)
{
    const std::shared_ptr<::Run> run = makeRun();
    panel->Init(run);
    const std::shared_ptr<Model> model = currentModel(*run);
    const auto results = [](std::initializer_list<std::pair<int, double>> values) {
        runcontrol::EvaluationResultsArray r{};
        for (const auto& [index, value] : values)
            r[static_cast<std::size_t>(index)] = value;
        return r;
    };

    // Entry 16 cannot be negative, so -0.5 reads UNDEFINED, whereas entry 22 may be and keeps its
    // sign.
    panel->CalcEnd(results({{1, 900}, {2, 0.81}, {3, 1000}, {16, -0.5}, {17, 1}, {22, -0.9}}));
    EXPECT_EQ(QStringList({stat(1).text(), stat(2).text(), stat(3).text()}), QStringList({" 900", " 0.81", " 1000"}));
    EXPECT_EQ(stat(16).text(), "UNDEFINED");
    EXPECT_EQ(stat(17).text(), "1");
    EXPECT_TRUE(stat(22).text().startsWith("-0.9")) << stat(22).text().toStdString();
    EXPECT_EQ(trainingFiguresOf(*model), (Figures{900, 0.81, 1000, true}));
    // The panel is never shown in this test, so isVisible would be false throughout; isHidden
    // tells whether the control itself was hidden.
    EXPECT_FALSE(control<QGroupBox>("frFF").isHidden());
    EXPECT_TRUE(control<QGroupBox>("frClassif").isHidden());
    EXPECT_FALSE(stat(15).isHidden());  // outliers for relative error
    EXPECT_TRUE(stat(22).isHidden());
    EXPECT_EQ(control<QLabel>("lblFPFN").text(), " --");

    // Two separate markers: the no-result number gives " --" for the fitness, and -1 gives "
    // UNDEFINED" for R-square. The fitness marker also goes into the model, which the check after
    // the next call relies on.
    panel->CalcEnd(results({{1, kNoResultValue}, {2, -1}, {3, 1000}}));
    EXPECT_EQ(QStringList({stat(1).text(), stat(2).text()}), QStringList({" --", " UNDEFINED"}));

    // Function finding with undefined samples: the outliers stay, the model keeps its fitness.
    panel->CalcEnd(results({{1, 10}, {3, 1000}, {4, 2}, {15, 4}}));
    EXPECT_EQ(QStringList({stat(1).text(), stat(4).text(), stat(15).text(), stat(16).text(), stat(11).text()}),
              QStringList({" --", "2", "4", " --", "--"}));
    // Still the marker from the call before, not 10: with two undefined samples the new fitness is
    // neither shown nor stored.
    EXPECT_EQ(model->TrainingFitness(), kNoResultValue);

    // Classification by number of hits with three undefined samples.
    shell::SetParameter("set_gen#ProblemCategory", 1, *run);
    shell::SetParameter("set_ff#ErrorType", 11, *run);
    model->SetTrainingFitness(40);
    // By number of hits the fitness stays meaningful with undefined samples, less one for each: 50
    // - 3 = 47.
    panel->CalcEnd(results({{1, 50}, {2, 0.7}, {3, 100}, {4, 3}, {11, 5}, {12, 6}, {13, 7}, {14, 8}}));
    EXPECT_EQ(QStringList({stat(1).text(), stat(2).text(), stat(3).text(), stat(4).text(), stat(5).text()}),
              QStringList({" 47", " --", " 100", "3", " --"}));
    EXPECT_EQ(QStringList({stat(11).text(), stat(12).text(), stat(13).text(), stat(14).text()}),
              QStringList({"5", "6", "7", "8"}));
    // The two kinds of wrong classification together, entries 12 and 13: 6 + 7.
    EXPECT_EQ(control<QLabel>("lblFPFN").text(), "13");
    EXPECT_FALSE(control<QLabel>("lblFPFN").isHidden());
    EXPECT_TRUE(stat(15).isHidden());
    EXPECT_FALSE(control<QGroupBox>("frClassif").isHidden());
    EXPECT_TRUE(control<QGroupBox>("frFF").isHidden());
    // The 47 is only displayed. The model keeps its 40, while its maximum is replaced by 100.
    EXPECT_EQ(model->TrainingFitness(), 40);
    EXPECT_EQ(model->TrainingFitnessMax(), 100);
}

TEST_F(ResultsPanelTest, TheStatusChoosesTheViewAndTheSetThatExists)
{
    // A status is the view's name followed by the number of the set, 1 for training and 2 for
    // testing. The fields are the status asked for, the one that results, and the set evaluated
    // for it.
    struct Case {
        bool testingSet;
        QString status;
        QString shown;
        DataSetEnum tested;
    };
    const Case cases[] = {
        {true, "CHART2", "CHART2", dsTestingSet},
        {false, "CHART2", "CHART1", dsTrainingSet},  // no testing set: the training set
        {true, "TABLE1", "TABLE1", dsTrainingSet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status.toStdString());
        const std::shared_ptr<::Run> run = makeRun({.testingSet = c.testingSet});
        panel->Init(run, c.status);
        EXPECT_EQ(panel->Status(), c.shown);
        EXPECT_EQ(host.last("StatusChanged").text, c.shown);
        EXPECT_EQ(control<ChartControl>("chrtChart").isHidden(), c.shown.startsWith("TABLE"));
        EXPECT_EQ(control<FlexGridView>("dgData").isHidden(), c.shown.startsWith("CHART"));
        EXPECT_TRUE(currentModel(*run)->IsTested(c.tested));
        // With no testing set there is nothing to choose, so the whole group is disabled.
        EXPECT_EQ(control<QGroupBox>("frSetSel").isEnabled(), c.testingSet);
        EXPECT_TRUE(shell.errors().reports.empty()) << reported();
    }

    // Another status keeps the view; the set is the one last evaluated.
    panel->SetMode(1);
    const std::shared_ptr<::Run> run = makeRun({.testingSet = true});
    panel->Init(run, "TABLE0");
    EXPECT_EQ(panel->Status(), "CHART1");
    EXPECT_EQ(panel->CopyCaption(), "Copy Chart");
    EXPECT_TRUE(panel->CanPrint());

    // The name is matched with its case: "chart" is not CHART and leads to the grid, mode 0,
    // though the setting keeps the text as given.
    panel->SetModeByName("chart");
    EXPECT_EQ(panel->Mode(), 0);
    EXPECT_EQ(shell.context().settings().read(shell::settings::ResultsMode), "chart");
    EXPECT_EQ(host.last("StatusChanged").text, "TABLE1");
    EXPECT_EQ(panel->CopyCaption(), "Copy Data");
    EXPECT_FALSE(panel->CanPrint());
    panel->SetModeByName("CHART");
    EXPECT_EQ(panel->Status(), "CHART1");
}

TEST_F(ResultsPanelTest, CancelLeavesTheModelAsItWasAndTheRowsNeverEvaluatedEmpty)
{
    const std::shared_ptr<::Run> run = makeRun();
    const Figures before = trainingFiguresOf(*currentModel(*run));
    // Set before Init, which does not return until the evaluation is over. It fires when events
    // first run, with the progress dialog up, and so stops the engine after one sample.
    QTimer::singleShot(0, [] {
        if (shell::frmWait* dialog = waitDialog())
            dialog->findChild<QPushButton*>("cmdStop")->click();
    });
    panel->Init(run);
    EXPECT_TRUE(shell.errors().reports.empty()) << reported();
    EXPECT_EQ(trainingFiguresOf(*currentModel(*run)), before);
    EXPECT_EQ(QStringList({stat(1).text(), stat(3).text()}), QStringList({" --", " --"}));
    // Sample 1 was evaluated before the stop took effect, x + y = 1 + 0, and its row keeps the
    // value.
    EXPECT_EQ(cell(1, 2), "1");
    for (int row = 2; row <= 10; ++row)
        EXPECT_EQ(QStringList({cell(row, 2), cell(row, 3)}), QStringList({"--", "--"})) << row;
    EXPECT_EQ(waitDialog(), nullptr);
    // A cancelled evaluation must leave the panel ready for another try.
    EXPECT_TRUE(control<QPushButton>("cmdRefresh").isEnabled());
}

TEST_F(ResultsPanelTest, ARunTheEngineRefusesRaises45000AndKeepsTheModelsFigures)
{
    const std::shared_ptr<::Run> run = makeRun();
    const Figures before = trainingFiguresOf(*currentModel(*run));
    // The model no longer fits the head the run file gives the engine.
    shell::SetParameter("set_gen#Head", 7, *run);
    shell.errors().handled = false;

    // The error is raised under the name of Refresh, while the single report carries Init, the
    // outer call. One report shows that the failure is not recorded at both levels.
    expectNumberedError([&] { panel->Init(run); }, 45000, "DOVRegressionTool_ctlResults_Refresh",
                        "Error testing the set.");
    EXPECT_EQ(trainingFiguresOf(*currentModel(*run)), before);
    EXPECT_EQ(QStringList({stat(1).text(), stat(2).text(), stat(3).text()}), QStringList({" --", " --", " --"}));
    ASSERT_EQ(shell.errors().reports.size(), 1u) << reported();
    EXPECT_EQ(shell.errors().reports[0].source, "DOVRegressionTool_ctlResults_Init");
    EXPECT_EQ(waitDialog(), nullptr);

    std::shared_ptr<::Run> restored = run;
    // The same failure through Restore carries other numbers: 40001 and the source of Restore
    // itself.
    expectNumberedError([&] { panel->Restore(restored, "TABLE1"); }, 40001, "DOVRegressionTool_ctlResults_Restore",
                        "Error testing the set.");
    EXPECT_EQ(trainingFiguresOf(*currentModel(*run)), before);
}

TEST_F(ResultsPanelTest, HidingOrBindingAnotherRunDuringAnEvaluationDropsItsOutcome)
{
    panel->show();
    const std::shared_ptr<::Run> first = makeRun();
    const Figures before = trainingFiguresOf(*currentModel(*first));
    // Runs inside Init, while the engine is working. The panel was shown first, since hiding a
    // panel that is not shown would change nothing.
    duringTheEngineCall([this] { panel->hide(); });
    panel->Init(first);
    // Still the values from makeRun, untested: the results of the abandoned evaluation do not
    // reach the model.
    EXPECT_EQ(trainingFiguresOf(*currentModel(*first)), before);
    EXPECT_FALSE(panel->CanCopy());
    EXPECT_EQ(waitDialog(), nullptr);
    EXPECT_TRUE(host.names().contains("Hide"));
    EXPECT_TRUE(shell.errors().reports.empty()) << reported();

    // The main window binds another run while the first one is evaluated: the second one follows.
    panel->show();
    const std::shared_ptr<::Run> second = makeRun();
    // A nested Init: it is called from the events that the outer Init lets run. The lambda holds
    // its own pointer, so the second run lives until then.
    duringTheEngineCall([this, second] { panel->Init(second); });
    panel->Init(first);
    EXPECT_EQ(trainingFiguresOf(*currentModel(*first)), before);
    // By the time the outer Init returns, the second run has been evaluated in full and is the one
    // displayed.
    EXPECT_EQ(trainingFiguresOf(*currentModel(*second)), (Figures{1000, 1, 1000, true}));
    EXPECT_EQ(stat(1).text(), " 1000");
    EXPECT_EQ(waitDialog(), nullptr);
    EXPECT_TRUE(shell.errors().reports.empty()) << reported();
}

TEST_F(ResultsPanelTest, SaveWritesTheGridAsTabSeparatedLinesAndACancelledDialogNothing)
{
    // Sample 1 has x = 1 and y = 0, so it is the one undefined sample. Sample 2 has x = 2 and y =
    // 0.5: the target is 2.5 and the model gives 4.
    const std::shared_ptr<::Run> run = makeRun({}, Division);  // x / y is undefined where y is 0
    // Type 2 changes the heading of the error column to Residual and shows the plain difference, 4
    // - 2.5 = 1.5 for sample 2.
    shell::SetParameter("set_ff#ErrorType", 2, *run);
    panel->Init(run);
    EXPECT_EQ(QStringList({cell(1, 2), cell(1, 3)}), QStringList({"ERROR", "ERROR"}));
    EXPECT_EQ(stat(1).text(), " --");
    EXPECT_EQ(stat(4).text(), "1");

    const QString path = dir.filePath("grid.txt");
    // The prompter is scripted, so its answer has to be set before the click that opens the
    // dialog.
    shell.prompter().chooseFile(path);
    control<QPushButton>("cmdSave").click();
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray text = saved.readAll();
    EXPECT_TRUE(text.startsWith("Target\tModel\tResidual\r\n1\tERROR\tERROR\r\n2.5\t4\t1.5\r\n"))
        << text.left(80).data();
    // The heading and ten samples, the last line ended like the others.
    EXPECT_EQ(text.count("\r\n"), 11);
    ASSERT_EQ(shell.prompter().prompts().size(), 1u);
    EXPECT_EQ(shell.prompter().prompts()[0].file.title, "Save As");

    const QString other = dir.filePath("other.txt");
    shell.prompter().cancelFile();
    control<QPushButton>("cmdSave").click();
    EXPECT_FALSE(QFile::exists(other));
    EXPECT_TRUE(shell.errors().reports.empty()) << reported();
}

// The grid saved onto a disk that fills up, and onto a file its owner protected: each file keeps its
// old bytes, nothing stays beside it, and the message names the file and the cause.
TEST_F(ResultsPanelTest, SaveKeepsTheOldFileWhereTheDiskIsFullOrTheFileReadOnly)
{
    // Root may write to files whatever their permission bits, so the read-only half needs an
    // ordinary user.
    if (filetest::ranAsUserWithoutRoot())
        return;
    panel->Init(makeRun());
    const QByteArray old = "the old grid, whole\r\n";
    const QString full = fileWith("full.txt", old);
    const QString readOnly = fileWith("read-only.txt", old);
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // Taken after the run and both files exist, so that a temporary or partial file left by a save
    // stands out.
    const QStringList before = filetest::namesIn(dir.path());

    shell.prompter().chooseFile(full);
    {
        // The old file, 21 bytes, fits into 40, but the new one does not: its heading takes 29 and
        // ten rows follow. The block lifts the limit again, so the second save can fail only for
        // the permissions.
        const filetest::FileSizeLimit disk(40);
        control<QPushButton>("cmdSave").click();
    }
    shell.prompter().chooseFile(readOnly);
    control<QPushButton>("cmdSave").click();

    expectKeptAndTold(full, readOnly, old, before);
}

// The grid saved onto the file of an open run, by its name or through a link: refused, the file
// kept whole.
TEST_F(ResultsPanelTest, SaveRefusesTheFileOfAnOpenRun)
{
    panel->Init(makeRun());
    const QByteArray old = "the open run, whole\r\n";
    const QString runFile = fileWith("open.dov", old);
    const QString link = dir.filePath("link.dov");
    // The link has a path of its own, so comparing the chosen name with the open runs' names would
    // not catch it.
    ASSERT_TRUE(QFile::link(runFile, link));
    host.openRunPaths = {runFile};
    for (const QString& target : {runFile, link}) {
        SCOPED_TRACE(target.toStdString());
        // Emptied in each round, so that the count of one below is for this target alone.
        shell.errors().reports.clear();
        shell.prompter().chooseFile(target);
        control<QPushButton>("cmdSave").click();
        // Reads the run file in both rounds, since writing through the link would have changed
        // that file.
        EXPECT_EQ(bytesOf(runFile), old);
        ASSERT_EQ(shell.errors().reports.size(), 1u);
        EXPECT_EQ(shell.errors().reports.front().description,
                  "The output file must be different from the file of an open run.");
    }
}

TEST_F(ResultsPanelTest, TheChartPagesThroughEverySampleWithTheScrollBarAndTheGrid)
{
    panel->show();
    const std::shared_ptr<::Run> run = makeRun({.trainingSamples = 1200});
    panel->Init(run, "CHART1");
    auto& scroll = control<QScrollBar>("hScroll");
    ChartControl& chart = control<ChartControl>("chrtChart");
    EXPECT_FALSE(scroll.isHidden());
    // The value is the first sample of the page, not a page number, and it may go as far as the
    // last sample.
    EXPECT_EQ(scroll.maximum(), 1200);
    EXPECT_EQ(chart.ToolTipText(), " Rows 1 to 500 ");

    scroll.setValue(1000);
    EXPECT_EQ(chart.ToolTipText(), " Rows 1000 to 1200 ");
    // From sample 1000 there are only 201 left, but the chart keeps its 500 rows and leaves the
    // rest without values, as row 202 shows.
    EXPECT_EQ(chart.Data().RowCount(), 500);
    // Row 201 is sample 1000 + 200. Sample n has x = n and y = (n - 1) / 2, so y is 599.5 for
    // 1200.
    EXPECT_EQ(chart.Data().Point(201, 2), 1200 + 599.5);  // target of sample 1200
    EXPECT_EQ(chart.Data().Point(202, 1), std::nullopt);

    auto& shown = control<QComboBox>("cmbResultsToShow");
    shown.setCurrentIndex(1);
    // Entry 1 leaves only the model: series 2, the target, is hidden, and series 1 stays. The
    // choice is stored in the run for the set shown.
    EXPECT_TRUE(chart.Data().Series(2).hidden);
    EXPECT_FALSE(chart.Data().Series(1).hidden);
    EXPECT_EQ(valueOf(*run, "results_status#train_ResultsToShow").toInt(), 1);

    // Scrolling the grid moves the page.
    panel->SetMode(0);
    EXPECT_TRUE(scroll.isHidden());
    // The top row of the grid becomes the first sample of the chart's page, even while the chart
    // is hidden: 300 to 300 + 500 - 1.
    control<FlexGridView>("dgData").SetTopRow(300);
    EXPECT_EQ(scroll.value(), 300);
    EXPECT_EQ(chart.ToolTipText(), " Rows 300 to 799 ");
}

TEST_F(ResultsPanelTest, PrintingPrintsTheChartAndAFailureIsShown)
{
    const std::shared_ptr<::Run> run = makeRun();
    panel->show();
    panel->Init(run, "CHART1");
    EXPECT_TRUE(panel->CanPrint());
    EXPECT_EQ(panel->PrintCaption(), "Print Chart");
    QPrinter printer(QPrinter::HighResolution);
    // PDF output needs no installed printer, so the test runs on a machine without one.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("chart.pdf"));
    panel->PrintContents(printer);
    QFile pdf(dir.filePath("chart.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    EXPECT_TRUE(shell.prompter().messages().isEmpty());

    // The directory does not exist, so the printer cannot open its output. The answer to the
    // message box is set beforehand, as it is asked for inside PrintContents.
    printer.setOutputFileName(dir.filePath("missing/chart.pdf"));
    shell.prompter().answer(shell::MsgAnswer::OK);
    panel->PrintContents(printer);
    EXPECT_EQ(shell.prompter().messages(),
              QStringList({"Printer error. Please check that the printer is installed and ready."}));
}

TEST_F(ResultsPanelTest, Screenshots)
{
    panel->show();
    const std::shared_ptr<::Run> run = makeRun({.testingSet = true});
    panel->Init(run, "TABLE1");
    // Saving an image does not create directories, so the target has to exist first.
    QDir().mkpath(SCREENSHOT_DIR);
    // Lets pending layout and paint events run, so that the picture shows the finished view; the
    // same is needed after the switch to the chart.
    QApplication::processEvents();
    EXPECT_TRUE(panel->grab().save(SCREENSHOT_DIR "/results-table.png"));
    panel->SetModeByName("CHART");
    QApplication::processEvents();
    EXPECT_TRUE(panel->grab().save(SCREENSHOT_DIR "/results-chart.png"));
}
