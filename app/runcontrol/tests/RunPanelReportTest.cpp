// The run panel as a hosted panel: what it shows of a run, what it keeps in the run, printing,
// copying, layout and hiding.
#include "RunPanelFixture.h"

#include "runcontrol/RunPanelLayout.h"
#include "runcontrol/RunTexts.h"
#include "runcontrol/StoredFigures.h"

#include "objectmodel/Model.h"
#include "objectmodel/Models.h"

#include "shell/core/RunSharedFunctions.h"

#include "shelltest/ScopedLocale.h"

#include "testruns/RunFixtures.h"

#include "utilities/IDictionary.h"
#include "utilities/Twips.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <optional>

using shell::MsgAnswer;
using shell::MsgIcon;

namespace {

// Drives the run panel with a scripted engine and checks what it shows and what it writes into its
// run. A test binds a run, queues the engine's reports, clicks Evolve or Optimize, then reads
// labels, chart and stored parameters. Tests of persistence send the run through its file and
// compare a second panel, built on the reopened run, with the first. The engine, the prompter and
// the panel are shared by the cases of a loop, so each case binds anew and sets again what an
// earlier one changed. Answers to prompts must be queued before the click that raises them.
class RunPanelReportTest : public ScriptedRunPanelFixture {
protected:
    // The texts (or check states) of the panel's bound controls by key, in panel order.
    static QStringList boundValues(const runcontrol::ctlRun& panel)
    {
        // A list and not a map, so two controls bound to the same key both count and a change of
        // their order shows as a difference.
        QStringList values;
        for (QWidget* control : panel.findChildren<QWidget*>()) {
            const QString member = control->property("DataMember").toString();
            // Controls without a DataMember are not bound to the run's parameters and are left
            // out.
            if (member.isEmpty())
                continue;
            // A check box is read by its state, as its text is only the caption. A widget type
            // without a text property yields an empty value, so comparing two lists says nothing
            // about that widget.
            const QVariant value =
                qobject_cast<QCheckBox*>(control) != nullptr ? control->property("checked") : control->property("text");
            // The entry has the same member#tag form as the keys given to stored(), for example
            // run_status#StopValue=150.5.
            values << member + '#' + control->property("Tag").toString() + '=' + value.toString();
        }
        return values;
    }

    // Saves the run into its file and opens the file again as a new run.
    std::shared_ptr<::Run> savedAndReopened()
    {
        // The fixture's run stays as it is beside the new object, so whatever a test then reads
        // from the returned run has passed through the file. The path is set on the new run as
        // well, so that both name the same file.
        run->Save(run->Path(), pwAll);
        auto reopened = std::make_shared<::Run>();
        reopened->Load(run->Path(), true);
        reopened->SetPath(run->Path());
        return reopened;
    }

    // The key is section#name. The returned Quantity carries the type code beside the value, and
    // both are part of what the run file must keep.
    static Quantity stored(::Run& target, const QString& key) { return target.Parameters()->GetValue(key); }
};

}  // namespace

TEST_F(RunPanelReportTest, ARunWithoutModelsShowsAnEmptyPanel)
{
    // Shown after a run whose current model is not its best: no caption of that model stays.
    bind();
    // Model 2 is the better one, so making Model 1 current brings up the "Fitness:" caption. The
    // assertion below proves that there is a caption to get rid of before the empty run is shown.
    run->RunModels()->SetModelCurrent(1);
    panel.Init(run);
    ASSERT_EQ(control("Label1", 1)->text(), "Fitness:");
    run = runs.load({});
    run->RunModels()->Clear();
    panel.Init(run);
    EXPECT_EQ((QStringList{control("Label1", 1)->text(), control("lblReportTitles", 7)->text(),
                           control("lblReportTitles", 8)->text()}),
              (QStringList{"Best Fitness:", "Best of Run - Training", "Best of Run - Testing"}));
    // isVisibleTo asks whether the label would show if the panel did, so the answer does not
    // depend on the panel being on screen.
    EXPECT_FALSE(control("lblRunNote")->isVisibleTo(&panel));
    // An empty panel has " -- " with a space at the end, unlike the " --" of a single missing
    // figure in the other tests. Index 3 is the one value left blank.
    for (int index = 0; index < 8; ++index)
        EXPECT_EQ(val(index), index == 3 ? QString() : QStringLiteral(" -- ")) << index;
    for (const char* name : {"lblTrainFitness", "lblTrainRsquare", "lblTrainMaxFitness", "lblTestFitness",
                             "lblTestRsquare", "lblTestMaxFitness"})
        EXPECT_EQ(text(name), QString()) << name;
    // Optimize starts from an existing model and has none here, while Evolve can begin without
    // one.
    EXPECT_FALSE(optimize()->isEnabled());
    EXPECT_TRUE(evolve()->isEnabled());
    EXPECT_EQ(panel.Status(), QString());
}

// Fitness and R-square come from the current model, but only while the stored count of calculation
// errors is zero. With 2 errors both show " --" although the model still holds its 0.25. The
// average stays " --" in both cases, as no evolution has run.
TEST_F(RunPanelReportTest, TheCurrentModelGivesTheReport)
{
    const struct {
        int calcErrors;
        const char* best;
        const char* average;
        const char* rSquare;
    } cases[] = {{0, " 108", " --", " 0.25"}, {2, " --", " --", " --"}};
    for (const auto& c : cases) {
        bind();
        putValue(*run, "results_status", "train_CalcErrors", c.calcErrors, 2);
        run->RunModels()->CurrentModel()->SetTrainingRSquare(0.25);
        panel.Init(run);
        EXPECT_EQ(val(1), QString::fromLatin1(c.best)) << c.calcErrors;
        EXPECT_EQ(val(7), QString::fromLatin1(c.average)) << c.calcErrors;
        EXPECT_EQ(val(2), QString::fromLatin1(c.rSquare)) << c.calcErrors;
        EXPECT_EQ(text("lblTrainFitness"), val(1));
        // The run has no testing set.
        for (const char* name : {"lblTestFitness", "lblTestRsquare", "lblTestMaxFitness"})
            EXPECT_EQ(text(name), QStringLiteral(" --")) << name;
        EXPECT_TRUE(optimize()->isEnabled());
    }
}

// At rest the report shows the current model of the history (of two, at 107 and 108 on training).
// "Best Fitness:" heads its fitness when an evolution found it and no model is better on training
// (every model having a figure there), "Best of Run" the report's columns when none is better on
// testing either; else the columns name the model, and over another model than the best a line
// says whose figures the panel shows.
TEST_F(RunPanelReportTest, TheCaptionsSpeakOfTheModelShown)
{
    // The three captions in the order the check below collects them: the fitness label, then the
    // training and testing column titles.
    const QStringList best{"Best Fitness:", "Best of Run - Training", "Best of Run - Testing"};
    const QString another =
        QStringLiteral("Fitness and R-square are those of Model 1; the other figures, of the last evolution.");
    const QString anotherThanModel2 =
        QStringLiteral("Fitness and R-square are those of Model 2; the other figures, of the last evolution.");
    constexpr double untested = shell::NoValue;
    // training1 replaces only Model 1's training fitness; Model 2 keeps its 108. In "another, the
    // best on testing", Model 1 leads on testing by 60 to 50 but trails on training by 107 to 108,
    // so it gets the plain "Fitness:" and its own name over the columns.
    const struct {
        const char* what;
        bool testingSet;
        int current;
        double training1;
        std::array<double, 2> testing;
        QStringList captions;
        QString note;
        bool typedSeed = false;  // Model 2 is a seed the user typed
    } cases[] = {
        {"the best", false, 2, 107, {untested, untested}, best, {}},
        {"another",
         false,
         1,
         107,
         {untested, untested},
         {"Fitness:", "Model 1 - Training", "Model 1 - Testing"},
         another},
        {"another as good as the best", false, 1, 108, {untested, untested}, best, {}},
        {"the best on both sets", true, 2, 107, {50, 60}, best, {}},
        {"the best, no model tested", true, 2, 107, {untested, untested}, best, {}},
        {"the best on training, another on testing",
         true,
         2,
         107,
         {60, untested},
         {"Best Fitness:", "Model 2 - Training", "Model 2 - Testing"},
         {}},
        {"another, the best on testing",
         true,
         1,
         107,
         {60, 50},
         {"Fitness:", "Model 1 - Training", "Model 1 - Testing"},
         another},
        {"the best beside a model not scored on the current data",
         false,
         2,
         untested,
         {untested, untested},
         {"Fitness:", "Model 2 - Training", "Model 2 - Testing"},
         anotherThanModel2},
        {"a typed seed above every model",
         true,
         2,
         107,
         {50, 60},
         {"Fitness:", "Model 2 - Training", "Model 2 - Testing"},
         anotherThanModel2,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bind({.testingSet = c.testingSet});
        const std::shared_ptr<Models> models = run->RunModels();
        // Models are counted from 1 and the testing array from 0, hence the i + 1 in the loop. The
        // figures must be in place before Init, which derives the captions from them.
        models->Item(1)->SetTrainingFitness(c.training1);
        for (int i = 0; i < 2; ++i)
            models->Item(i + 1)->SetTestingFitness(c.testing[i]);
        // Without a generation count a model passes for a typed seed. It then loses "Best
        // Fitness:" although its 108 and 60 beat Model 1's 107 and 50, because no evolution found
        // it.
        if (c.typedSeed)
            models->Item(2)->SetGenerations(shell::NoGeneration);
        models->SetModelCurrent(c.current);
        panel.Init(run);
        EXPECT_EQ((QStringList{control("Label1", 1)->text(), control("lblReportTitles", 7)->text(),
                               control("lblReportTitles", 8)->text()}),
                  c.captions);
        EXPECT_EQ(text("lblRunNote"), c.note);
        // An empty note must also hide its label, not just leave it blank.
        EXPECT_EQ(control("lblRunNote")->isVisibleTo(&panel), !c.note.isEmpty());
        EXPECT_EQ(text("lblTrainFitness"), val(1));
    }
}

// After the training data, its samples or the fitness function changed, the last evolution's own
// figures (generation, average, changes, chart) are of a basis the run no longer holds: they show
// "--" and the chart is empty, scaled to the current maximum, in the panel and in the saved run,
// until the next evolution. A new testing set leaves them, as no evolution is scored on it.
TEST_F(RunPanelReportTest, TheLastEvolutionsFiguresGiveWayOnceItsBasisChanged)
{
    const QString changed =
        QStringLiteral("The data, the fitness function or a user function changed after the last evolution: its "
                       "figures and chart are not shown. Fitness and R-square are those of "
                       "Model 2 on the current data.");
    // Both passes do the same steps; only the set that is replaced differs. The training pass
    // expects the figures to go, the testing pass expects them to stay.
    for (const DataSetEnum set : {dsTrainingSet, dsTestingSet}) {
        const bool training = set == dsTrainingSet;
        SCOPED_TRACE(training ? "training" : "testing");
        bind({.testingSet = true});
        setStop(0, QStringLiteral("10"));
        engine.generationReports = generations(0, {500, 600});
        evolve()->click();
        // The scripted average is half the last best fitness: 600 / 2 = 300.
        ASSERT_EQ(val(7), QStringLiteral(" 300"));
        // Taken before the set changes, so that the testing pass can ask for exactly these texts
        // again.
        const QStringList evolved{val(0), val(7), val(4), val(5)};
        ASSERT_GT(chart()->DrawPoints(), 0);

        // The current model scored anew on the new set, as the data panel does.
        shell::SetFiguresOfNewSet(*run, set);
        const std::shared_ptr<Model> current = run->RunModels()->CurrentModel();
        // Only the fitness on the replaced set gets a new value, so on the testing pass the
        // training fitness is still the one the evolution left.
        training ? current->SetTrainingFitness(450) : current->SetTestingFitness(40);
        panel.Init(run);
        // The panel is a parameter so that the same checks serve the live panel and the one
        // restored from the file.
        const auto expectShown = [&](runcontrol::ctlRun& shown) {
            // The value labels share one object name and differ in their index property. An index
            // that is not found gives an empty text, which fails the comparisons below.
            const auto valOf = [&shown](int index) {
                for (QLabel* label : shown.findChildren<QLabel*>(QStringLiteral("lblVal")))
                    if (label->property("index").toInt() == index)
                        return label->text();
                return QString();
            };
            const auto* plot = shown.findChild<runcontrol::Chart*>(QStringLiteral("rtChart"));
            if (training) {
                EXPECT_EQ((QStringList{valOf(0), valOf(7), valOf(4), valOf(5)}),
                          (QStringList{" --", " --", " --", " --"}));
                EXPECT_EQ(plot->DrawPoints(), 0);
                // The emptied chart takes its scale from the maximum fitness shown in value 6; the
                // label's leading space has to go before the two can be equal.
                EXPECT_EQ(plot->LeftAxisMaxValue(), valOf(6).trimmed());
                EXPECT_EQ(shown.findChild<QLabel*>(QStringLiteral("lblRunNote"))->text(), changed);
            } else {
                EXPECT_EQ((QStringList{valOf(0), valOf(7), valOf(4), valOf(5)}), evolved);
                EXPECT_GT(plot->DrawPoints(), 0);
                EXPECT_TRUE(shown.findChild<QLabel*>(QStringLiteral("lblRunNote"))->text().isEmpty());
            }
            // Fitness belongs to the current model and not to the last report of 600: it is the
            // 450 set above after new training data, and the model's own 500 when only the testing
            // set changed.
            EXPECT_EQ(valOf(1), training ? QStringLiteral(" 450") : QStringLiteral(" 500"));
        };
        expectShown(panel);
        // A setting of the panel writes what it shows into the run; the run keeps the mark.
        control<QComboBox>("cmbStopCondition")->setCurrentIndex(1);
        const std::shared_ptr<::Run> reopened = savedAndReopened();
        // The mark has to be in the file itself, or a reopened run would show figures of data it
        // no longer holds.
        EXPECT_EQ(shell::EvolutionBasisChanged(*reopened), training);
        runcontrol::ctlRun again(shell.context(), host);
        again.resize(panel.size());
        again.show();
        std::shared_ptr<::Run> shownRun = reopened;
        again.Restore(shownRun, QStringLiteral("0"));
        expectShown(again);

        // The next evolution shows its own figures.
        setStop(0, QStringLiteral("10"));
        // This evolves the fixture's run in the first panel; the reopened run is a separate object
        // and keeps its mark.
        evolve()->click();
        EXPECT_FALSE(shell::EvolutionBasisChanged(*run));
        EXPECT_EQ(val(7), QStringLiteral(" 300"));
        EXPECT_GT(chart()->DrawPoints(), 0);
        // A second Init rebuilds the panel from the run, which shows that the new average was
        // stored and was not just left standing in the label.
        panel.Init(run);
        EXPECT_EQ(val(7), QStringLiteral(" 300"));
        EXPECT_NE(text("lblRunNote"), changed);
    }
}

// A start the engine refuses before its first generation (1000 tries without a population, a
// setting or the samples it cannot read), or an Optimize refused for its seed, ran no evolution:
// the panel shows what it showed before, the mark of a changed basis stays, and the run is as
// changed as it was.
TEST_F(RunPanelReportTest, AStartTheEngineRefusesLeavesThePanelAndItsMarkAsTheyWere)
{
    // A wide snapshot: bound values, label texts with their visibility, and the number of chart
    // points. A refused start that touches any of these makes the two lists differ.
    const auto shown = [this] {
        QStringList texts = boundValues(panel);
        for (QLabel* label : panel.findChildren<QLabel*>())
            texts << label->objectName() + '=' + label->text() + (label->isVisible() ? "" : " (hidden)");
        texts << QStringLiteral("chart points %1").arg(chart()->DrawPoints());
        return texts;
    };
    const std::vector<FakeEngine::Report> failedTries{{0, 0, 0, 1000, 0}, {0, 0, 0, 1000, 0}, {0, 0, 0, 1000, 0}};
    const struct {
        const char* what;
        bool basisChanged;
        int32_t code;
        std::vector<FakeEngine::Report> tries;
        bool optimize = false;  // Optimize from a seed of zero fitness
    } cases[] = {
        {"no first population, basis changed", true, -12006, failedTries},
        {"no first population", false, -12006, failedTries},
        {"settings not read, basis changed", true, -5, {}},
        {"samples not read", false, -7, {}},
        {"a seed of zero fitness, basis changed", true, 0, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bind({.testingSet = true});
        setStop(0, QStringLiteral("10"));
        // The engine still holds the refusal scripted by the case before, so its first reports and
        // its result code are reset to let this opening evolution succeed.
        engine.initReports.clear();
        engine.result = 0;
        engine.generationReports = generations(0, {500, 600});
        evolve()->click();
        ASSERT_GT(chart()->DrawPoints(), 0);
        if (c.basisChanged) {
            shell::SetFiguresOfNewSet(*run, dsTrainingSet);
            run->RunModels()->CurrentModel()->SetTrainingFitness(450);
            panel.Init(run);
        }
        // Clears whatever the set-up marked, so that the dirty check at the end speaks of the
        // refused start alone.
        run->SetIsDirty(false);
        const QStringList before = shown();
        const QString parametersBefore = run->Parameters()->ToXml();

        engine.initReports = c.tries;
        engine.generationReports.clear();
        engine.result = c.code;
        // Optimize is refused through the seed's score of 0, not through an engine code, which is
        // why that case has code 0. The other cases keep 500.
        engine.testingResults[1] = c.optimize ? 0 : 500;
        shell.prompter().answer(MsgAnswer::OK);
        (c.optimize ? optimize() : evolve())->click();

        // Exactly one message per refusal. The list is then cleared, or the next case would count
        // this prompt too.
        ASSERT_EQ(shell.prompter().prompts().size(), 1u);
        shell.prompter().clearPrompts();
        EXPECT_EQ(shown(), before);
        // The whole parameter set is compared as text, so a figure written during the start and
        // not put back is found even if no label shows it.
        EXPECT_EQ(run->Parameters()->ToXml(), parametersBefore);
        EXPECT_EQ(shell::EvolutionBasisChanged(*run), c.basisChanged);
        EXPECT_FALSE(run->IsDirty());
        expectIdle();
    }
}

TEST_F(RunPanelReportTest, ConfusionCountsOfClassificationRunsOnly)
{
    // Category 1 comes first on purpose of the check: the passes for 0 and 2 then follow a panel
    // that showed 5, 6, 7 and 8, and counts left over from it would be noticed.
    for (const int category : {1, 0, 2}) {
        bind();
        putValue(*run, "set_gen", "ProblemCategory", category, 2);
        const char* counts[] = {"train_TP", "train_FN", "train_FP", "train_TN"};
        // The counts 5 to 8 all differ, so two swapped cells of the matrix cannot pass. They are
        // stored for each category; only the display depends on it.
        for (int i = 0; i < 4; ++i)
            putValue(*run, "results_status", counts[i], QString::number(5 + i), 8);
        panel.Init(run);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(control("lblConfMatrix", i)->text(),
                      category == 1 ? QString::number(5 + i) : QStringLiteral("--"))
                << category << " " << i;
    }
}

TEST_F(RunPanelReportTest, ShowingThePanelLeavesTheRunUnchangedAndTheUsersSettingsMarkIt)
{
    // The actions capture by reference and therefore work on the run bound in their own turn of
    // the loop, not on the one present when the table was built.
    const struct {
        const char* what;
        std::function<void()> act;
        bool changed;
    } cases[] = {
        {"Init", [&] { panel.Init(run); }, false},
        {"Restore", [&] { panel.Restore(run, "0"); }, false},
        {"Show Chart", [&] { control<QCheckBox>("chkShowGraph")->click(); }, true},
        {"stop condition", [&] { control<QComboBox>("cmbStopCondition")->setCurrentIndex(2); }, true},
        {"stop value", [&] { control<QLineEdit>("txtStopValue")->setText("12"); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bind();
        // Binding comes before this reset, so only the action under test can mark the run. The new
        // stop condition and value must differ from those already set, as Qt signals no change
        // when nothing changes.
        run->SetIsDirty(false);
        c.act();
        EXPECT_EQ(run->IsDirty(), c.changed);
    }
}

TEST_F(RunPanelReportTest, ShowChartIsKeptAndSwitchesTheChangeCaptions)
{
    bind();
    auto* showChart = control<QCheckBox>("chkShowGraph");
    // The box is ticked after bind, so this one click turns the chart off, which the stored "0"
    // below confirms.
    showChart->click();
    EXPECT_FALSE(control("lblChartChanges", 0)->isEnabled());
    EXPECT_FALSE(control("lblChartChanges", 1)->isEnabled());
    EXPECT_EQ(stored(*run, QStringLiteral("run_status#PlotChart")).Value.toString(), QStringLiteral("0"));
    EXPECT_EQ(stored(*run, QStringLiteral("run_status#PlotChart")).Type, 11);
    EXPECT_TRUE(control<QCheckBox>("chkBackupOnChange")->isHidden());

    // Without the chart a run plots nothing.
    setStop(0, QStringLiteral("10"));
    engine.generationReports = generations(0, {500, 600});
    evolve()->click();
    // No point is drawn, yet the fitness label still follows the reports up to 600.
    EXPECT_EQ(chart()->Series(0)->CurrentPoint, 0);
    EXPECT_EQ(val(1), QStringLiteral(" 600"));
}

TEST_F(RunPanelReportTest, ARunKeepsItsPanelInTheRunFile)
{
    bind();
    // A value with a fraction shows that the stop value is not cut to a whole number on its way
    // through the file.
    setStop(0, QStringLiteral("150.5"));
    engine.generationReports = generations(0, {500});
    evolve()->click();

    // The keys the end of a run writes, with their type codes.
    const struct {
        const char* key;
        int type;
    } keys[] = {
        {"run_status#Generation", 8},
        {"run_status#BestFitness", 8},
        {"run_status#RSquare", 8},
        {"run_status#AverageFitness", 8},
        {"run_status#ChangedGen", 8},
        {"run_status#ChangeTime", 8},
        {"run_status#EvolveUntil", 2},
        {"run_status#StopValue", 5},
        {"run_status#PlotChart", 11},
        {"run_status#BackupOnChange", 11},
        {"run_status#RTData", 100},
        {"run_status#BestOfRunTrainFitness", 8},
        {"run_status#BestOfRunTrainRsquare", 8},
        {"run_status#BestOfRunTestFitness", 8},
        {"run_status#BestOfRunTestRsquare", 8},
        {"set_calc#train_MaxFitness", 8},
        {"set_calc#test_MaxFitness", 8},
        {"results_status#train_TP", 8},
        {"results_status#train_FN", 8},
        {"results_status#train_FP", 8},
        {"results_status#train_TN", 8},
    };
    for (const auto& k : keys)
        EXPECT_EQ(stored(*run, QString::fromLatin1(k.key)).Type, k.type) << k.key;

    const std::shared_ptr<::Run> reopened = savedAndReopened();
    EXPECT_EQ(stored(*reopened, QStringLiteral("run_status#StopValue")).Value.toDouble(), 150.5);
    runcontrol::ctlRun again(shell.context(), host);
    again.resize(panel.size());
    again.show();
    std::shared_ptr<::Run> shown = reopened;
    again.Restore(shown, QStringLiteral("0"));
    // Compares the bound controls by key and value; the chart and the stop value are checked
    // separately below.
    EXPECT_EQ(boundValues(again), boundValues(panel));
    EXPECT_EQ(again.findChild<runcontrol::Chart*>(QStringLiteral("rtChart"))->ToString(), chart()->ToString());
    EXPECT_EQ(again.findChild<QLineEdit*>(QStringLiteral("txtStopValue"))->text(), QStringLiteral("150.5"));
}

TEST_F(RunPanelReportTest, DecimalCommasSurviveSaveAndReopen)
{
    // The run's data is read before the user's locale changes.
    bind();
    const ScopedLocale comma(commaLocale());
    // Shows the run again so that the panel works in the comma locale from here on.
    panel.Init(run);
    setStop(2, QStringLiteral("0,95"));
    engine.generationReports = generations(0, {6.5});
    evolve()->click();
    // A fitness of 6.5 has a decimal part to lose, and a binary float holds it exactly. It is
    // checked here first, so that a failure after reopening points to the file and not to the run.
    ASSERT_FLOAT_EQ(chart()->Series(0)->Points[0].Value, 6.5f);

    const std::shared_ptr<::Run> reopened = savedAndReopened();
    runcontrol::ctlRun again(shell.context(), host);
    std::shared_ptr<::Run> shown = reopened;
    again.Restore(shown, {});
    EXPECT_EQ(again.findChild<QLineEdit*>(QStringLiteral("txtStopValue"))->text(), QStringLiteral("0,95"));
    EXPECT_FLOAT_EQ(again.findChild<runcontrol::Chart*>(QStringLiteral("rtChart"))->Series(0)->Points[0].Value, 6.5f);
    // The user sees "0,95", while the run holds the number 0.95, free of any locale's separator.
    EXPECT_EQ(stored(*reopened, QStringLiteral("run_status#StopValue")).Value.toDouble(), 0.95);
}

TEST_F(RunPanelReportTest, FiguresSavedUnderOneLocaleShowInTheUsersFormat)
{
    bind();
    // Declared outside the block because the run is saved under the Arabic locale but shown after
    // that locale has ended.
    std::shared_ptr<::Run> reopened;
    {
        const ScopedLocale arabic(QLocale(QLocale::Arabic, QLocale::Egypt));
        panel.Init(run);
        setStop(0, QStringLiteral("10"));
        engine.generationReports = generations(0, {6.5, 7057.40953721936});
        evolve()->click();
        // Half of 7057.40953721936 is 3528.70476860968, here written with the Arabic decimal
        // separator U+066B.
        ASSERT_EQ(val(7), QStringLiteral(" 3528\u066B70476860968"));
        reopened = savedAndReopened();
    }
    const ScopedLocale plain(QLocale::c());
    runcontrol::ctlRun again(shell.context(), host);
    std::shared_ptr<::Run> shown = reopened;
    again.Restore(shown, {});
    const auto shownVal = [&](int index) {
        for (QLabel* label : again.findChildren<QLabel*>(QStringLiteral("lblVal")))
            if (label->property("index").toInt() == index)
                return label->text();
        return QString();
    };
    EXPECT_EQ(shownVal(7), QStringLiteral(" 3528.70476860968"));
    EXPECT_EQ(shownVal(0), QStringLiteral(" 1"));
    EXPECT_EQ(shownVal(4), QStringLiteral(" 1"));
    // The time of the last change depends on the clock, so it is tested by a round trip: read as a
    // date, written again in the plain format, and equal to the label. An hour's tolerance then
    // ties it to the present.
    const std::optional<QDateTime> changed = runcontrol::ReadGeneralDate(shownVal(5), QLocale::c());
    ASSERT_TRUE(changed.has_value()) << shownVal(5).toStdString();
    EXPECT_EQ(shownVal(5), QLatin1Char(' ') + runcontrol::GeneralDateText(*changed, QLocale::c()));
    EXPECT_LT(std::abs(changed->secsTo(QDateTime::currentDateTime())), 3600);
    // The run keeps the texts as they were saved.
    EXPECT_EQ(stored(*reopened, QStringLiteral("run_status#AverageFitness")).Value.toString(),
              QStringLiteral(" 3528\u066B70476860968"));
}

TEST_F(RunPanelReportTest, PrintsTheChartOrSaysThePrinterFailed)
{
    bind();
    engine.generationReports = generations(0, {500, 700});
    setStop(0, QStringLiteral("10"));
    evolve()->click();

    const QString pdf = shell.folder().filePath(QStringLiteral("chart.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    panel.PrintContents(printer);
    QFile file(pdf);
    // Reading on needs an open file, hence the assertion. The signature and the size then show
    // that a document with content was written, not merely an empty file.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF-"));
    EXPECT_GT(file.size(), 1000);
    // The picture stays on the clipboard.
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), chart()->size());

    QPrinter nowhere;
    nowhere.setOutputFormat(QPrinter::PdfFormat);
    // The folder "missing" is not created, so the PDF cannot be opened for writing and printing
    // fails without needing a real printer.
    nowhere.setOutputFileName(shell.folder().filePath(QStringLiteral("missing/chart.pdf")));
    shell.prompter().answer(MsgAnswer::OK);
    panel.PrintContents(nowhere);
    ASSERT_EQ(shell.prompter().prompts().size(), 1u);
    EXPECT_EQ(shell.prompter().prompts()[0].message.text,
              QStringLiteral("Printer error. Please check that the printer is installed and ready."));
    EXPECT_EQ(shell.prompter().prompts()[0].message.icon, MsgIcon::Exclamation);
}

TEST_F(RunPanelReportTest, CopyPutsTheChartsPictureOnTheClipboard)
{
    bind();
    // Text is put there first so that a picture left on the clipboard by an earlier test cannot
    // satisfy the check.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    panel.CopyToClipBoard();
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), chart()->size());
    EXPECT_EQ(panel.CopyCaption(), QStringLiteral("Copy Chart"));
    EXPECT_EQ(panel.PrintCaption(), QStringLiteral("Print Chart"));
    EXPECT_FALSE(panel.ModelRequired());
}

TEST_F(RunPanelReportTest, LayoutFollowsThePanelsSize)
{
    bind();
    for (const QSize size : {QSize(1200, 800), QSize(900, 600), QSize(1400, 1000)}) {
        panel.resize(size);
        const QRect report = control<QFrame>("frReport")->geometry();
        const QRect frame = control<QGroupBox>("frRunRepInt")->geometry();
        const QRect plot = chart()->geometry();
        // The chart gets what the run frame leaves of the width and the report of the height, less
        // fixed margins of 200 and 250 twips. The sums are done in twips and turned into pixels
        // once, at the comparison, to keep rounding the same as in the layout.
        const double chartWidth = twips::fromPixels(size.width()) - twips::fromPixels(frame.width()) - 200;
        const double chartHeight = twips::fromPixels(size.height()) - twips::fromPixels(report.height()) - 250;
        EXPECT_EQ(report.width(), size.width());
        // Design sizes are lower bounds: the report and the frame may be larger, and the chart's
        // expected size follows their actual geometry.
        EXPECT_GE(twips::fromPixels(report.height()), runcontrol::ReportDesignHeight);
        EXPECT_GE(twips::fromPixels(frame.width()), runcontrol::RunFrameDesignWidth);
        EXPECT_EQ(plot.width(), twips::toPixels(chartWidth)) << size.width();
        EXPECT_EQ(plot.height(), twips::toPixels(chartHeight)) << size.height();
        EXPECT_EQ(frame.height(), twips::toPixels(chartHeight + 70)) << size.height();
        EXPECT_GT(plot.left(), frame.right());
        EXPECT_GE(plot.top(), report.bottom());
    }

    // A panel too small for the chart's least size scrolls instead of squeezing the chart.
    panel.resize(300, 200);
    // Lets pending layout events run before the geometry and scroll ranges are read.
    QCoreApplication::processEvents();
    EXPECT_NEAR(chart()->width(), twips::toPixels(runcontrol::ChartMinimumWidth), 1);
    EXPECT_NEAR(chart()->height(), twips::toPixels(runcontrol::ChartMinimumHeight), 1);
    EXPECT_GT(chart()->geometry().left(), control<QGroupBox>("frRunRepInt")->geometry().right());
    const auto* scroller = panel.findChild<QScrollArea*>(QStringLiteral("surfaceScroller"));
    ASSERT_NE(scroller, nullptr);
    // QRect's right() is the last pixel inside, so the chart's width ends at right() + 1. A chart
    // ending at pixel 699 in the 300 pixel panel needs a scroll range of at least 700 - 300 = 400;
    // a vertical scroll bar can make it larger.
    EXPECT_GE(scroller->horizontalScrollBar()->maximum(), chart()->geometry().right() + 1 - 300);
    EXPECT_GT(scroller->verticalScrollBar()->maximum(), 0);
}

TEST_F(RunPanelReportTest, HidingLetsTheRunGoUnlessItRuns)
{
    bind();
    setStop(0, QStringLiteral("10"));
    engine.generationReports = generations(0, {500, 600});
    bool keptWhileRunning = false;
    // Hides the panel in the middle of the run, after a report. The bound run must survive this,
    // as the evolution still writes its result there.
    engine.afterReport = [&](int32_t) {
        panel.hide();
        keptWhileRunning = panel.BoundRun() == run && panel.Running();
    };
    evolve()->click();
    EXPECT_TRUE(keptWhileRunning);
    // The host still hears of the end, with the same run, although the panel is hidden by then.
    EXPECT_EQ(host.last(QStringLiteral("RunFinished")).run, run);

    // The panel is still hidden from the callback, and hiding a hidden widget raises no hide
    // event, so it must be shown before the second hide can release the run.
    panel.show();
    panel.hide();
    EXPECT_EQ(panel.BoundRun(), nullptr);
}
