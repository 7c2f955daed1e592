// The run panel with a scripted engine: the stop value, the result codes, the live figures and
// the seed of Optimize.
#include "RunPanelFixture.h"

#include "runcontrol/DLLcomm.h"

#include "objectmodel/Model.h"
#include "objectmodel/Models.h"

#include "shell/core/RunFiles.h"
#include "shell/core/RunSharedFunctions.h"

#include "shelltest/SmallFileSystem.h"

#include "testruns/RunFixtures.h"

#include "utilities/FileShared.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <gtest/gtest.h>

using runcontrol::DLLcomm;
using shell::MsgAnswer;
using shell::MsgIcon;

namespace {

// Tests below compare whole message texts, so the line break has to match the panel's exactly:
// carriage return plus line feed, on every platform.
const QString CrLf = QStringLiteral("\r\n");

// Adds to the scripted fixture a reader that empties the prompter as it reads, so that a test
// looping over cases can check the boxes of one case without seeing those of the case before.
class RunPanelTest : public ScriptedRunPanelFixture {
protected:
    // The message boxes shown since the last call, as text and icon.
    std::vector<std::pair<QString, MsgIcon>> messages()
    {
        std::vector<std::pair<QString, MsgIcon>> shown;
        for (const shelltest::Prompt& prompt : shell.prompter().prompts())
            shown.emplace_back(prompt.message.text, prompt.message.icon);
        // Clearing is what makes a second call return only newer boxes. The prompts are copied out
        // first, so the returned list stays valid after this.
        shell.prompter().clearPrompts();
        return shown;
    }
};

}  // namespace

// Each case clicks Evolve and looks at two things that can differ: the number handed to the engine
// and the text left in the box. With 150.5 generations the engine gets 150 (halves go to the even
// number, so 151.5 gives 152), yet the box still reads 150.5. An R-square of 1.5 is corrected in
// both places.
TEST_F(RunPanelTest, StopValuesReachTheEngineCorrected)
{
    bind();
    engine.generationReports = generations(0, {500});
    // The conditions are the panel's indices: 0 is a generation number, 1 a fitness, 2 an
    // R-square, and 3 the maximum fitness, which needs no text and sends the value 1.
    const struct {
        int condition;
        const char* text;
        double value;
        const char* shown;
    } cases[] = {
        {0, "150.5", 150, "150.5"}, {0, "151.5", 152, "151.5"}, {2, "1.5", 1, "1"}, {2, "-0.2", 1, "1"}, {3, "", 1, ""},
    };
    for (const auto& c : cases) {
        setStop(c.condition, QString::fromLatin1(c.text));
        evolve()->click();
        // This has to be an ASSERT: back() on an empty vector is undefined, so the test must leave
        // here if the click started nothing.
        ASSERT_FALSE(engine.evolveCalls.empty());
        EXPECT_EQ(engine.evolveCalls.back().stopType, c.condition) << c.text;
        EXPECT_EQ(engine.evolveCalls.back().stopValue, c.value) << c.text;
        // Condition 3 takes no stop value, so what the box shows under it is not part of the
        // expectation.
        if (c.condition != 3) {
            EXPECT_EQ(text("txtStopValue"), QString::fromLatin1(c.shown)) << c.text;
        }
    }

    // The run's maximum fitness, shown after a run, caps a fitness stop value.
    setStop(1, QStringLiteral("1200"));
    evolve()->click();
    EXPECT_EQ(text("txtStopValue"), QStringLiteral("1000"));
    // The typed 1200 lies above the maximum of 1000 that the earlier runs left on the panel, so
    // both the box and the engine get 1000. Without those runs there would be no maximum to cap
    // by.
    EXPECT_EQ(engine.evolveCalls.back().stopValue, 1000);
    EXPECT_TRUE(messages().empty());
}

// Checks the last guard, the one that Evolve itself applies. Empty and unreadable texts bring up a
// critical box, while a negative number is turned down without a word; a null message in the table
// stands for that silent case.
TEST_F(RunPanelTest, UnusableStopValuesStartNothing)
{
    bind();
    const struct {
        const char* text;
        const char* message;
    } cases[] = {{"", "Empty Stop Condition."}, {"x", "Invalid Stop Condition."}, {"-5", nullptr}};
    for (const auto& c : cases) {
        setStop(0, QString::fromLatin1(c.text));
        // A text that is no number is refused at once, a negative value typed (pasted) into the box
        // reads 0 at once; put them back as if they came while loading.
        control<QLineEdit>("txtStopValue")->blockSignals(true);
        // With its signals blocked the box emits no textChanged, so the correction that would turn
        // -5 into 0 does not run and the raw text is still there when Evolve reads it.
        control<QLineEdit>("txtStopValue")->setText(QString::fromLatin1(c.text));
        control<QLineEdit>("txtStopValue")->blockSignals(false);
        // The answer is queued before the click because the box comes up, and is answered, inside
        // the click.
        if (c.message != nullptr)
            shell.prompter().answer(MsgAnswer::OK);
        evolve()->click();
        if (c.message != nullptr)
            EXPECT_EQ(messages(),
                      (std::vector<std::pair<QString, MsgIcon>>{{QString::fromLatin1(c.message), MsgIcon::Critical}}));
        else
            EXPECT_TRUE(messages().empty());
    }
    // Nothing at all may have begun: besides the engine staying idle, the host has not even been
    // told BeforeRunStarts, so no RunFinished is owed either.
    EXPECT_TRUE(engine.evolveCalls.empty());
    EXPECT_TRUE(host.events().empty());
    EXPECT_TRUE(evolve()->isEnabled());
}

// A number that the stop value cannot take, typed, is refused with a tip naming the range of the
// condition shown, and the box keeps its value: a number beyond a double under every condition, a
// generation number beyond the largest generation.
TEST_F(RunPanelTest, AStopValueOutOfRangeNamesTheRangeOfTheCondition)
{
    bind();
    engine.generationReports = generations(0, {500});
    // After a run the panel shows the run's maximum fitness, 1000.
    setStop(0, QStringLiteral("5"));
    // This run is only a preparation: it puts the maximum of 1000 on the panel, from which the
    // fitness range "0 to 1000" in the table is taken.
    evolve()->click();
    // A double ends near 1.8e308, a number of 309 digits, so 400 nines overflow it whatever the
    // condition.
    const QString beyondADouble(400, u'9');
    // The second row is just one above 2147483647, the largest signed 32-bit number: it fits a
    // double easily and is refused only because a generation number must fit the smaller type.
    const struct {
        int condition;
        const char* kept;
        QString typed;
        const char* range;
    } cases[] = {
        {0, "20", beyondADouble, "0 to 2147483647"},
        {0, "20", QStringLiteral("2147483648"), "0 to 2147483647"},
        {1, "900", beyondADouble, "0 to 1000"},
        {2, "0.5", beyondADouble, "0 to 1"},
    };
    auto* box = control<QLineEdit>("txtStopValue");
    for (const auto& c : cases) {
        // Only the first 12 characters go into the trace, since two kinds of typed text differ by
        // then and 400 digits would bury the failure message.
        SCOPED_TRACE(c.typed.left(12).toStdString());
        setStop(c.condition, QString::fromLatin1(c.kept));
        QToolTip::hideText();
        // setText emits textChanged, so the panel reacts inside this call, and the refused text is
        // already replaced by the kept one when the next line reads the box.
        box->setText(c.typed);
        EXPECT_EQ(box->text(), QString::fromLatin1(c.kept));
        ASSERT_TRUE(QToolTip::isVisible());
        // The three-argument form of arg replaces all markers in one pass, so the inserted texts
        // are not searched for markers again. The full typed text is expected in the tip, all 400
        // digits of it.
        EXPECT_EQ(QToolTip::text(), QStringLiteral("\u201C%1\u201D is out of range: the field takes %2 and keeps %3.")
                                        .arg(c.typed, QString::fromLatin1(c.range), QString::fromLatin1(c.kept)));
    }
    // The largest generation is taken.
    setStop(0, QStringLiteral("2147483647"));
    // The upper end of the range is inclusive: 2147483647 stays, whereas 2147483648 above was
    // refused.
    EXPECT_EQ(box->text(), QStringLiteral("2147483647"));
    EXPECT_TRUE(messages().empty());
}

// The correction happens on the change of the text, before any run is started.
// UnusableStopValuesStartNothing has to block the signals of the box to get past it.
TEST_F(RunPanelTest, ANegativeStopValueTypedBecomesZero)
{
    bind();
    setStop(0, QStringLiteral("-3"));
    EXPECT_EQ(text("txtStopValue"), QStringLiteral("0"));
}

namespace {

// One engine result and the box it should bring up. An empty message means that no box is
// expected, and the icon is then not compared.
struct CodeCase {
    int32_t code;
    QString message;
    MsgIcon icon;
};

// GoogleTest finds this overload through the argument's type and uses it to name the parameter in
// its output; without it the struct would be printed as raw bytes.
void PrintTo(const CodeCase& c, std::ostream* os)
{
    *os << "code " << c.code;
}

// Builds the text shared by the codes that have no explanation of their own; the number in
// brackets is the only part that differs, as in "(-12007)".
QString runError(int32_t code)
{
    return QStringLiteral("There was an error in the run (%1).").arg(code) + CrLf +
           QStringLiteral("Restart the application before continuing.");
}

// The fixture already is a GoogleTest test class, so the parameter comes in through
// WithParamInterface. TestWithParam would bring a second Test base.
class ResultCodeTest : public RunPanelTest, public ::testing::WithParamInterface<CodeCase> {};

}  // namespace

// Whatever the engine returns, the end must look the same: one BeforeRunStarts, one RunFinished
// for the bound run, and an idle panel. What varies with the code is the box and whether the
// results count as processed.
TEST_P(ResultCodeTest, ShowsItsMessageAndEndsIdleWithOneRunFinished)
{
    const CodeCase& c = GetParam();
    bind();
    // Starts the count of calculation errors at 2, so that a clearing shows as 0 and an untouched
    // value as 2.
    putValue(*run, "results_status", "train_CalcErrors", 2, 2);
    setStop(0, QStringLiteral("10"));
    engine.result = c.code;
    engine.generationReports = generations(0, {500});
    if (!c.message.isEmpty())
        shell.prompter().answer(MsgAnswer::OK);

    evolve()->click();

    const auto shown = messages();
    if (c.message.isEmpty())
        EXPECT_TRUE(shown.empty());
    else
        EXPECT_EQ(shown, (std::vector<std::pair<QString, MsgIcon>>{{c.message, c.icon}}));
    // Processed results clear the calculation errors; failures leave them.
    const bool processed = (c.code >= 0 && c.code <= 3) || c.code == -12004;
    // Code 5 shows why this check is separate from the one on messages: it brings up no box, like
    // 0 to 3, but it is not processed either, so its count stays at 2.
    EXPECT_EQ(valueOf(*run, QStringLiteral("results_status#train_CalcErrors")).toInt(), processed ? 0 : 2);
    EXPECT_EQ(host.names(), QStringList({"BeforeRunStarts", "RunFinished"}));
    EXPECT_EQ(host.last(QStringLiteral("RunFinished")).run, run);
    expectIdle();
}

// 0x8007000E is too large for a signed 32-bit number, so it is written unsigned and cast, which
// gives the negative code -2147024882 that the engine's result type can hold.
INSTANTIATE_TEST_SUITE_P(
    Codes, ResultCodeTest,
    ::testing::Values(CodeCase{0, {}, MsgIcon::None}, CodeCase{1, {}, MsgIcon::None}, CodeCase{2, {}, MsgIcon::None},
                      CodeCase{3, {}, MsgIcon::None}, CodeCase{-12004, {}, MsgIcon::None},
                      CodeCase{5, {}, MsgIcon::None},
                      CodeCase{-4,
                               QStringLiteral("UDF calculation errors.") + CrLf +
                                   QStringLiteral("Please check the correctness of the UDFs."),
                               MsgIcon::Information},
                      CodeCase{-12006,
                               QStringLiteral("It wasn't possible to start the run after 1000 tries due") + CrLf +
                                   QStringLiteral("to the values of the various settings. Try changing the") + CrLf +
                                   QStringLiteral("Fitness Function or choosing a simpler architecture."),
                               MsgIcon::Information},
                      CodeCase{static_cast<int32_t>(0x8007000EU),
                               QStringLiteral("Out of memory.") + CrLf +
                                   QStringLiteral("The run settings exceed the capabilities of the computer."),
                               MsgIcon::Critical},
                      CodeCase{-12007, runError(-12007), MsgIcon::Critical},
                      CodeCase{-12009, runError(-12009), MsgIcon::Critical},
                      CodeCase{-12010, runError(-12010), MsgIcon::Critical}));

// Follows the live labels through both phases. Three reports without fitness are shown as tries 1
// to 3, the fourth one brings a population with fitness 400 and switches the panel to evolving,
// and three generations numbered 35 to 37 follow.
TEST_F(RunPanelTest, InitialSearchThenGenerations)
{
    bind();
    setStop(0, QStringLiteral("40"));
    engine.initReports = {{0, 0, 0, 1000, 0}, {0, 0, 0, 1000, 0}, {0, 0, 0, 1000, 0}, {400, 200, 0.25, 1000, 0}};
    engine.generationReports = generations(35, {10, 10, 12});
    QStringList seen;
    // The labels are recorded after each report, while the click on Evolve is still running; once
    // it returns only the last state could be read.
    engine.afterReport = [&](int32_t) {
        seen << QStringLiteral("%1|%2|%3|%4").arg(val(3), text("lblActualGeneration"), val(0), val(4));
    };

    evolve()->click();

    // The last column is the generation of the last change. Generations 35 and 36 both have
    // fitness 10, so 36 still shows 35; the rise to 12 moves it to 37.
    EXPECT_EQ(seen, QStringList({"Initializing...|Try:| 1|0", "Initializing...|Try:| 2|0", "Initializing...|Try:| 3|0",
                                 "Initializing...|Try:| 0| 0", "Evolving...|Generation:| 35|35",
                                 "Evolving...|Generation:| 36|35", "Evolving...|Generation:| 37|37"}));
    // The accepted population and each generation plot one point per series.
    for (int32_t series = 0; series < 3; ++series)
        EXPECT_EQ(chart()->Series(series)->CurrentPoint, 4) << series;
    EXPECT_FLOAT_EQ(chart()->Series(0)->Points[0].Value, 400);
    // The run's end keeps the live values as the best of the run.
    EXPECT_EQ(text("lblTrainFitness"), QStringLiteral(" 12"));
    // The value shown is that of the last rise, which here is also the last generation.
    EXPECT_EQ(val(4), QStringLiteral(" 37"));
    // Four reports of the search and three generations make seven answers, and each 1 tells the
    // engine to go on.
    EXPECT_EQ(engine.flags, std::vector<int32_t>(7, 1));
}

// An evolution whose first population holds a model of maximum fitness ends there, with no
// generation bred: the panel says why, also when shown again; other evolutions say nothing.
TEST_F(RunPanelTest, AnEvolutionEndedByItsFirstPopulationSaysWhy)
{
    const QString why =
        QStringLiteral("The first population held a model of maximum fitness: the evolution ended at generation 0.");
    // The third case guards against a false note: it too ends without a generation bred, but
    // because of its stop value, with a best fitness of 400 out of 1000.
    const struct {
        const char* what;
        double first;  // the best fitness of the first population, of the maximum 1000
        std::vector<double> generations;
        const char* note;
    } cases[] = {
        {"the maximum at once", 1000, {}, "why"},
        {"the maximum later", 400, {700, 1000}, ""},
        {"stopped at generation 0", 400, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bind();
        // Only the case stopped at generation 0 gets the stop value 0. The case that starts at the
        // maximum keeps 40, so its early end can come only from the fitness.
        setStop(0, c.generations.empty() && c.first < 1000 ? QStringLiteral("0") : QStringLiteral("40"));
        engine.initReports = {{0, 0, 0, 1000, 0}, {c.first, c.first / 2, 0.5, 1000, 0}};
        engine.generationReports = generations(1, c.generations);
        // The best model handed back carries the fitness of the last report: that of the first
        // population if no generation followed, otherwise the last one in the list, such as 1000
        // for {700, 1000}.
        engine.bestModels = bestModelsOf(*run, {0}, c.generations.empty() ? c.first : c.generations.back()).bytes();

        evolve()->click();

        const QString expected = QLatin1String(c.note) == u"why" ? why : QString();
        // The first pass checks the panel as the run left it. The Init at its end shows the same
        // run afresh, so the second pass proves that the note can be worked out again from the
        // run.
        for (const char* when : {"at the end", "shown again"}) {
            SCOPED_TRACE(when);
            EXPECT_EQ(text("lblActualGeneration"), QStringLiteral("Generation:"));
            EXPECT_EQ(text("lblRunNote"), expected);
            // isVisibleTo asks whether the label would show if the panel did, so the check holds
            // even when the panel itself is not on screen.
            EXPECT_EQ(control("lblRunNote")->isVisibleTo(&panel), !expected.isEmpty());
            panel.Init(run);
        }
    }
}

// An R-square of -1 is the mark for undefined. The label says so in words, but the chart needs a
// number and gets 0, not -1.
TEST_F(RunPanelTest, AnUndefinedRSquareShowsAsSuchAndPlotsZero)
{
    bind();
    setStop(0, QStringLiteral("10"));
    engine.generationReports = {{500, 250, -1, 1000, 0}};
    QString shown;
    engine.afterReport = [&](int32_t) { shown = val(2); };
    evolve()->click();
    EXPECT_EQ(shown, QStringLiteral(" UNDEFINED"));
    EXPECT_EQ(chart()->Series(2)->Points[0].Value, 0);
}

// After the evolution the engine goes through the testing samples behind a wait window. One round
// lets all five samples pass, the other presses Stop in that window after the first, and the test
// figures then have to read as dashes, not as half-finished numbers.
TEST_F(RunPanelTest, TestingPassShowsItsFiguresOrDashesWhenCancelled)
{
    for (const bool cancel : {false, true}) {
        bind({.testingSet = true});
        setStop(0, QStringLiteral("10"));
        engine.generationReports = generations(0, {500});
        engine.testingSamples = 5;
        engine.testingFigures = {812.5, 0.75, 900};
        engine.flags.clear();
        // The hook also runs after the generation report, when no wait window is visible yet, so
        // the click waits for the first sample. The window is a top-level one and is looked up by
        // its object name.
        engine.afterReport = [&](int32_t) {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (cancel && window->objectName() == QLatin1String("frmWait") && window->isVisible())
                    window->findChild<QPushButton*>(QStringLiteral("cmdStop"))->click();
        };

        evolve()->click();

        if (cancel) {
            // The sample after the click hands the engine its stop.
            EXPECT_EQ(engine.flags, (std::vector<int32_t>{1, -1, 0}));
            for (const char* name : {"lblTestFitness", "lblTestRsquare", "lblTestMaxFitness"})
                EXPECT_EQ(text(name), QStringLiteral(" --")) << name;
        } else {
            // One answer for the generation, then -1 for each of the five samples: the testing
            // pass uses -1, not 1, to say go on.
            EXPECT_EQ(engine.flags, (std::vector<int32_t>{1, -1, -1, -1, -1, -1}));
            EXPECT_EQ(text("lblTestFitness"), QStringLiteral(" 812.5"));
            EXPECT_EQ(text("lblTestRsquare"), QStringLiteral(" 0.75"));
            // The maximum is compared with what the run itself gives for the testing set, and not
            // with the 900 scripted above.
            EXPECT_EQ(text("lblTestMaxFitness"), QLatin1Char(' ') + QString::number(run->MaxFitness(dsTestingSet)));
        }
        // Finished or cancelled, the wait window must be gone afterwards, or it would stay over an
        // idle panel.
        for (QWidget* window : QApplication::topLevelWidgets())
            EXPECT_FALSE(window->objectName() == QLatin1String("frmWait") && window->isVisible());
    }
}

TEST_F(RunPanelTest, StopDuringTheInitialSearch)
{
    bind();
    setStop(0, QStringLiteral("10"));
    engine.initReports = {{0, 0, 0, 1000, 0}, {0, 0, 0, 1000, 0}};
    engine.result = -12004;
    // The click waits among the events that the first report lets run.
    QTimer::singleShot(0, stop(), [this] { stop()->click(); });
    evolve()->click();
    // The first report already gets the 0 that stops the engine, so the second scripted one is not
    // asked about. The engine then answers -12004, which counts as a normal end and brings up no
    // box.
    EXPECT_EQ(engine.flags, std::vector<int32_t>{0});
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(host.names(), QStringList({"BeforeRunStarts", "RunFinished"}));
    expectIdle();
}

TEST_F(RunPanelTest, EscapePressesStop)
{
    bind();
    setStop(0, QStringLiteral("10"));
    engine.generationReports = generations(0, {1, 2, 3});
    engine.afterReport = [&](int32_t) {
        // Presses the key once, after the first report. That report was already answered with 1,
        // so the stop reaches the engine with the second answer and the third generation is not
        // reported.
        if (engine.flags.size() == 1)
            QTest::keyClick(&panel, Qt::Key_Escape);
    };
    evolve()->click();
    EXPECT_EQ(engine.flags, (std::vector<int32_t>{1, 0}));
}

// Optimize has the seed scored before it evolves anything. A seed with zero fitness and a scoring
// that fails each end in a box, and the host still gets its pair of events; only a seed with a
// fitness gets as far as the engine's evolve call.
TEST_F(RunPanelTest, OptimizeScoresTheSeedFirst)
{
    bind();
    setStop(0, QStringLiteral("10"));
    const struct {
        double fitness;
        int32_t code;
        QString message;
        // The space before the line break belongs to the first text and is compared with the rest.
        MsgIcon icon;
    } cases[] = {
        {0, 0,
         QStringLiteral("The seed has zero fitness. Try changing the ") + CrLf +
             QStringLiteral("Fitness Function or choosing a different Training Set."),
         MsgIcon::Information},
        {500, -12005, runError(-12005), MsgIcon::Critical},
    };
    for (const auto& c : cases) {
        // The host's events pile up from case to case, so they are cleared for the exact
        // comparison of names below.
        host.clear();
        engine.testingResults[1] = c.fitness;
        engine.testingResult = c.code;
        shell.prompter().answer(MsgAnswer::OK);
        optimize()->click();
        EXPECT_EQ(messages(), (std::vector<std::pair<QString, MsgIcon>>{{c.message, c.icon}}));
        EXPECT_EQ(host.names(), QStringList({"BeforeRunStarts", "RunFinished"}));
        expectIdle();
    }
    EXPECT_TRUE(engine.evolveCalls.empty());

    // A seed that scores goes to the engine.
    engine.testingResults[1] = 500;
    engine.testingResult = 0;
    engine.generationReports = generations(0, {500});
    optimize()->click();
    // Exactly one call proves that the two refused seeds left nothing behind, and it makes the
    // index on the next line valid.
    ASSERT_EQ(engine.evolveCalls.size(), 1u);
    EXPECT_EQ(engine.evolveCalls[0].startFromModel, -1);
}

// The host's refusal comes before the engine is called, yet RunFinished still follows, so a
// listener that prepared itself at BeforeRunStarts can always tidy up.
TEST_F(RunPanelTest, AFailureEndsTheRunAndIsReported)
{
    bind();
    setStop(0, QStringLiteral("10"));
    engine.generationReports = generations(0, {500});
    errorsExpected = true;
    host.failNext(QStringLiteral("BeforeRunStarts"),
                  NumberedError(5, QStringLiteral("window"), QStringLiteral("refused")));
    evolve()->click();
    EXPECT_TRUE(engine.evolveCalls.empty());
    EXPECT_EQ(host.names(), QStringList({"BeforeRunStarts", "RunFinished"}));
    ASSERT_EQ(shell.errors().reports.size(), 1u);
    EXPECT_EQ(shell.errors().reports[0].number, 5);
    // The report keeps the number 5 of the error but names the panel's click handler as its
    // source, in place of the "window" the error was raised with.
    EXPECT_EQ(shell.errors().reports[0].source, QStringLiteral("DOVRegressionTool_ctlRunner_cmdResAction_Click"));
    expectIdle();
}

namespace {

// The run panel over a run whose temporary folder fails it while it evolves (another program
// removes its work file, or the folder is full): the panel keeps what it shows in the run, and a
// save once the work file is back, or there is room again, writes it.
class FailedEvolutionTest : public RunPanelTest {
protected:
    // Evolves the run bound to a copy of a small run at `work`, `during` running inside the engine
    // after its start; the one failure reported is handed back.
    shelltest::ErrorReport evolveFailing(const QString& work, const std::function<void()>& during)
    {
        // The run is loaded only to get a file to copy. It is disposed of before the copy at the
        // work path is opened, which then becomes the run under test.
        const std::shared_ptr<::Run> made = runs.load({});
        EXPECT_TRUE(QFile::copy(made->Path(), work));
        made->Dispose(true);
        run = std::make_shared<::Run>();
        run->Load(work, true);
        run->SetPath(work);
        panel.show();
        panel.Init(run);
        engine.bestModels = bestModelsOf(*run, {0, 3}).bytes();
        setStop(0, QStringLiteral("10"));
        engine.generationReports = generations(0, {300, 400, 400, 500});
        // The failure strikes from inside the engine call, so the run has already started with a
        // good work file.
        engine.duringEvolve = [&](const FakeEngine::EvolveCall&) { during(); };
        errorsExpected = true;
        evolve()->click();
        expectIdle();
        // ASSERT cannot be used in a function that returns a value, so the count is only expected,
        // and the return below copes with an empty list.
        EXPECT_EQ(shell.errors().reports.size(), 1u);
        return shell.errors().reports.empty() ? shelltest::ErrorReport{} : shell.errors().reports[0];
    }

    // Saves the run whose work file is back into a run file, opens that again, and expects the
    // run status and chart that the panel showed.
    void expectSavedAsShown()
    {
        const QStringList shown = {val(0).trimmed(), val(1).trimmed(), val(4).trimmed()};
        // These follow from the four generations 300, 400, 400 and 500: the last is number 3, the
        // best fitness is 500, and its last change was in generation 3.
        EXPECT_EQ(shown, QStringList({"3", "500", "3"}));
        // The chart has to be non-empty, or its comparison with the reopened file would also pass
        // with two empty texts.
        const QString chart = valueOf(*run, QStringLiteral("run_status#RTData")).toString();
        EXPECT_FALSE(chart.isEmpty());
        // The open run is written to its work file first, because the run file is then made from
        // that path.
        ASSERT_TRUE(shell::SavePersistable(run.get(), run->Path(), 6));
        const QString target = saved.filePath(QStringLiteral("saved.dov"));
        shell::SaveRunFile(*run, run->Path(), target, true);
        const std::shared_ptr<::Run> again = shell::OpenRunFile(FileShared(), target);
        const QStringList stored = {valueOf(*again, QStringLiteral("run_status#Generation")).toString().trimmed(),
                                    valueOf(*again, QStringLiteral("run_status#BestFitness")).toString().trimmed(),
                                    valueOf(*again, QStringLiteral("run_status#ChangedGen")).toString().trimmed()};
        EXPECT_EQ(stored, shown);
        EXPECT_EQ(valueOf(*again, QStringLiteral("run_status#RTData")).toString(), chart);
        EXPECT_EQ(again->RunModels()->count(), run->RunModels()->count());
        // The path is read while the run is still open; its file is removed once the run has been
        // disposed of.
        const QString againWork = again->Path();
        again->Dispose(true);
        QFile::remove(againWork);
    }

    // The folder goes with the fixture, together with the saved run file and any work file placed
    // in it.
    QTemporaryDir saved;
};

}  // namespace

TEST_F(FailedEvolutionTest, AWorkFileRemovedIsToldAndTheRunIsWrittenFromTheOpenRun)
{
    const QString work = saved.filePath(QStringLiteral("work.dov"));
    const shelltest::ErrorReport report = evolveFailing(work, [&] { QFile::remove(work); });
    EXPECT_EQ(report.description,
              "The run's work file " + work +
                  " was removed by another program (its temporary folder was emptied). Save or Save As writes the "
                  "run again from the open run.");
    // True says that the missing work file had to be made again; the full-disk test below expects
    // false, since its file was there all along.
    EXPECT_TRUE(shell::RestoreWorkFile(FileShared(), *run));
    EXPECT_TRUE(QFile::exists(work));
    expectSavedAsShown();
}

TEST_F(FailedEvolutionTest, AFullTemporaryFolderIsToldAndTheRunIsSavedOnceThereIsRoom)
{
    shelltest::SmallFileSystem disk;
    // The test needs a small disk of its own that it can fill, so where none can be mounted it is
    // skipped with the reason and not failed.
    if (!disk.isMounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    const QString work = disk.filePath(QStringLiteral("work.dov"));
    const shelltest::ErrorReport report = evolveFailing(work, [&] { disk.fill(); });
    EXPECT_EQ(report.description, "Disk full: the temporary folder " + disk.path())
        << report.number << " " << report.source.toStdString();
    // Room has to come back before the save; until then writing the run would meet the same full
    // disk.
    disk.giveRoomBack();
    EXPECT_FALSE(shell::RestoreWorkFile(FileShared(), *run));
    expectSavedAsShown();
}

TEST_F(RunPanelTest, TimeSeriesTestingFiguresAfterTheRun)
{
    // The rows separate three outcomes: figures predicted, a prediction that sets nothing, and
    // testing switched off. In the last one the function would deliver figures, but the dashes and
    // the kept zeros show that they are not used.
    const struct {
        int isTesting;
        bool predicts;
        const char* shown[3];
        double kept[3];
    } cases[] = {
        {1, true, {" 812.5", " 0.75", " 900"}, {812.5, 0.75, 900}},
        // A prediction that fails leaves the figures without a value.
        {1, false, {" --", " --", " --"}, {-11111, -11111, -11111}},
        {0, true, {" --", " --", " --"}, {0, 0, 0}},
    };
    DLLcomm& comm = DLLcomm::Program();
    for (const auto& c : cases) {
        bind({.testingSet = true, .timeSeries = true});
        putValue(*run, "set_gen", "tsIsTesting", c.isTesting, 2);
        setStop(0, QStringLiteral("10"));
        engine.generationReports = generations(0, {500});
        comm.SetTimeSeriesTesting(
            [&](::Run&, double& fitness, double& rSquare, double& maxFitness, SampleOutputCallback) {
                // When the prediction fails the references are left as they came in, so the -11111
                // expected above must have been set by the caller beforehand.
                if (c.predicts) {
                    fitness = 812.5;
                    rSquare = 0.75;
                    maxFitness = 900;
                }
            });
        evolve()->click();
        const char* labels[] = {"lblTestFitness", "lblTestRsquare", "lblTestMaxFitness"};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(text(labels[i]), QString::fromLatin1(c.shown[i])) << c.isTesting << c.predicts << labels[i];
        const std::shared_ptr<Model> current = run->RunModels()->CurrentModel();
        EXPECT_EQ(current->TestingFitness(), c.kept[0]);
        EXPECT_EQ(current->TestingRSquare(), c.kept[1]);
        EXPECT_EQ(current->TestingFitnessMax(), c.kept[2]);
    }
    // The function captures the loop's variables by reference and sits in an object that outlives
    // this test, so it has to be taken out before they are gone.
    comm.SetTimeSeriesTesting(nullptr);
}
