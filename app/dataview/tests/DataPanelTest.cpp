/*
 * Drives a ctlData panel through its text box, tabs, buttons and lists, and checks what it shows
 * against what the run and the run's file hold. The fixture builds one visible panel for a test
 * and gives it a factory whose change-set wizard is a fake; a script in the fixture tells the fake
 * what to answer and which data to put into the run, and collects the calls. A test loads a run,
 * sets the script and the prompter's answers before the action that needs them, acts, and then
 * reads grid, charts, parameters and recorded events. Later tests add models with known codes and
 * open the History and Results panels on the same run, to see which figures survive a changed set.
 */
#include "dataview/ctlData.h"

#include "changeset/ChangeSetWiz.h"

#include "grid/FlexGridView.h"

#include "platform/ProgIdFactory.h"

#include "results/ChartControl.h"
#include "results/SharedChartFunctions.h"
#include "results/ctlHistory.h"
#include "results/ctlResults.h"

#include "shell/core/RunFiles.h"
#include "shell/core/RunSharedFunctions.h"

#include "shelltest/RecordingPanelHost.h"
#include "shelltest/ShellTestContext.h"
#include "testruns/FakeDataSet.h"
#include "testruns/RunFixtures.h"
#include "testruns/SmallRun.h"

#include <datasets/IDataSet3.h>
#include <objectmodel/Model.h>
#include <objectmodel/Models.h>
#include <objectmodel/Run.h>
#include <utilities/IDictionary.h>
#include <utilities/Twips.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// What the fake wizard is told to do and what it was asked.
struct WizardScript {
    // Returned to the panel as the wizard's result. When false, the run is left untouched, like a
    // wizard the user cancels.
    bool answer = true;
    // The set the wizard puts into the run on success.
    std::shared_ptr<IDataSet3> newSet;
    // One entry for a call, in order, such as "Replace(2, 1)": the terminal count, then the set's
    // number. Tests compare these texts exactly.
    QStringList calls;
    // Without newSet: a text file (space-separated, with labels) read into the run's own set.
    QString newFile;
};

// Replace and Create differ here in the name they log; both hand over to play(), which does the
// work on the run. The text and time-series options are fixed answers and their setters do
// nothing.
class FakeChangeSetWiz final : public _ChangeSetWiz {
public:
    // Keeps a reference, not a copy, so a script the test assigns after the panel was built still
    // steers the wizard, and its calls come back to the test. The script must outlive the wizard.
    explicit FakeChangeSetWiz(WizardScript& pScript) : script_(pScript) {}
    shell::IErrorHandler* ErrObj() const override { return errObj_; }
    void SetErrObj(shell::IErrorHandler& pErrObj) override { errObj_ = &pErrObj; }
    bool EnableTextOptions() const override { return false; }
    void SetEnableTextOptions(bool) override {}
    bool IsTimeSeries() const override { return false; }
    void SetIsTimeSeries(bool) override {}
    bool Replace(int32_t pTerminalCount, DataSetEnum pSampleSet, std::shared_ptr<::Run>& pRun) override
    {
        // The enum is formatted as its number, so the training set is logged as 1 and the testing
        // set as 2.
        return play(QStringLiteral("Replace(%1, %2)").arg(pTerminalCount).arg(pSampleSet), pSampleSet, pRun);
    }
    bool Create(int32_t pTerminalCount, DataSetEnum pSampleSet, std::shared_ptr<::Run>& pRun) override
    {
        return play(QStringLiteral("Create(%1, %2)").arg(pTerminalCount).arg(pSampleSet), pSampleSet, pRun);
    }

private:
    // Logs the call, then puts data into the run as the script says. newSet wins over newFile;
    // with neither, a true answer changes nothing in the run.
    bool play(const QString& pCall, DataSetEnum pSampleSet, std::shared_ptr<::Run>& pRun)
    {
        // Logged before the answer is looked at, so a cancelled call is recorded too. The suffix
        // makes the exact comparisons in the tests fail if the panel calls the wizard without
        // first giving it an error handler.
        script_.calls << pCall + (errObj_ ? QString() : QStringLiteral(" without ErrObj"));
        if (script_.answer && script_.newSet) {
            pRun->SetDataSet(script_.newSet, pSampleSet);
        } else if (script_.answer && !script_.newFile.isEmpty()) {
            // A set the run lacks is made in its file, as the wizard's Create makes it.
            if (!pRun->GetDataSet(pSampleSet)) {
                // Must come before Parse: GetDataSet returned null just above, and the next line
                // dereferences what it returns now.
                pRun->InitDataSet(pSampleSet);
                pRun->GetDataSet(pSampleSet)->Parse(script_.newFile, seSpace, true, pSampleSet);
                pRun->ReadSetsInformation();
            } else {
                // Here the run keeps its set object and gets new contents, whereas the newSet
                // branch swaps the object itself. The panel has to cope with both.
                pRun->GetDataSet(pSampleSet)->Replace(script_.newFile, seSpace, true);
            }
        }
        return script_.answer;
    }

    WizardScript& script_;
    // Not owned; null until SetErrObj is called, which is what play() tests for.
    shell::IErrorHandler* errObj_ = nullptr;
};

// d0 + 2 d1 in three genes of head 6 linked by +: x + y, y and x - x.
std::vector<std::int32_t> exactCodes()
{
    // Codes from 0 up are functions, negative codes are terminals: -1 is d0 and -2 is d1.
    constexpr std::int32_t Plus = 0, Minus = 1, x = -1, y = -2;
    std::vector<std::int32_t> codes;
    for (const std::array<std::int32_t, 3>& gene :
         {std::array{Plus, x, y}, std::array{y, x, x}, std::array{Minus, x, x}}) {
        // Three codes and ten fillers make the 13 positions of a gene (head 6, tail 7), 39 codes
        // for the three genes. The fillers are never reached: + and - take the two codes after
        // them, and a gene that starts with y ends there. The sum is (x + y) + y + (x - x) = x +
        // 2y.
        codes.insert(codes.end(), gene.begin(), gene.end());
        codes.insert(codes.end(), 10, x);
    }
    return codes;
}

// x + y: exactCodes() with x - x for its second gene, a model that misses the exact samples.
std::vector<std::int32_t> sumCodes()
{
    constexpr std::int32_t Minus = 1;
    std::vector<std::int32_t> codes = exactCodes();
    // Index 13 is the first position of the second gene, as the first gene takes 0 to 12. The two
    // codes after it are already x, so y becomes x - x = 0 and the whole model drops from x + 2y
    // to x + y.
    codes[13] = Minus;
    return codes;
}

// What the History shows of a run: each row's training fitness, training R-square, testing
// fitness and testing R-square, and its summary (best fitness, best R-square and maximum fitness,
// training then testing).
struct HistoryView {
    // Entries look like "400|1 450|0.9": training fitness and R-square, a blank, testing fitness
    // and R-square.
    QStringList rows;
    QStringList summary;
};

// Opens a new History panel for each call, so the texts come from the run's present figures and
// not from a list filled earlier. Everything is copied into strings before the panel goes.
HistoryView historyOf(shelltest::ShellTestContext& pShell, shelltest::RecordingPanelHost& pHost,
                      const std::shared_ptr<::Run>& pRun)
{
    ctlHistory history(pShell.context(), pHost);
    history.Init(pRun);
    HistoryView view;
    const QTreeWidget& list = *history.findChild<QTreeWidget*>(QStringLiteral("lstModels"));
    for (int r = 0; r < list.topLevelItemCount(); ++r) {
        const QTreeWidgetItem& row = *list.topLevelItem(r);
        // The list's columns run training fitness, testing fitness, training R-square, testing
        // R-square (2 to 5), so they are picked out of order here to put the two figures of one
        // set side by side.
        view.rows << row.text(2) + "|" + row.text(4) + " " + row.text(3) + "|" + row.text(5);
    }
    // The loops fix the order of the six texts: for each label name, Index 1 (training) and then
    // Index 2 (testing). The order in which findChildren returns the labels does not matter, and a
    // missing label makes the list shorter, which the comparison then shows.
    for (const char* name : {"lblFitness", "lblRsquare", "lblMaxFitness"})
        for (int index = 1; index <= 2; ++index)
            for (QLabel* label : history.findChildren<QLabel*>(QLatin1String(name)))
                if (label->property("Index").toInt() == index)
                    view.summary << label->text();
    return view;
}

// The Results panel's caption of the current model's fitness on the set, once it has evaluated it.
QString resultsCaption(shelltest::ShellTestContext& pShell, shelltest::RecordingPanelHost& pHost,
                       const std::shared_ptr<::Run>& pRun, DataSetEnum pSet)
{
    // Building the panel and calling Init has an effect beyond the returned text: the current
    // model is evaluated on the set. One test calls this function for that effect and drops the
    // result.
    ctlResults results(pShell.context(), pHost);
    results.Init(pRun, pSet == dsTrainingSet ? QStringLiteral("TABLE1") : QStringLiteral("TABLE2"));
    for (QLabel* label : results.findChildren<QLabel*>(QStringLiteral("lblStatsNames")))
        if (label->property("Index").toInt() == 1)
            return label->text();
    // A text that equals no expected caption, so a missing label shows up as a readable mismatch.
    return QStringLiteral("no lblStatsNames 1");
}

// Holds what one test needs. The panel is declared after the shell, the host and the script, so it
// is destroyed before them, and they stay valid for as long as it refers to them.
class DataPanelTest : public ::testing::Test {
protected:
    DataPanelTest()
    {
        auto factory = std::make_shared<platform::ProgIdFactory>();
        // The lambda makes a new fake for each request, but all of them share the fixture's one
        // script. This relies on the factory not being used after the fixture is gone.
        factory->Register<_ChangeSetWiz>(QString::fromLatin1(Culdane::ChangeSetWizProgId),
                                         [this] { return std::make_unique<FakeChangeSetWiz>(wizard); });
        panel = std::make_unique<ctlData>(shell.context(), host, factory);
        panel->resize(900, 640);
        // The panel has to be shown: a child widget's isVisible() is false while its window is
        // hidden, and a hidden panel refuses ChangeDataSet, as a test below checks.
        panel->show();
    }

    // The counter gives each run its own file in the temporary directory, so a loop that makes
    // several runs in one test never writes over an earlier one.
    std::shared_ptr<::Run> newRun(const testruns::SmallRunOptions& pOptions = {})
    {
        std::shared_ptr<::Run> run =
            testruns::createSmallRun(dir.filePath(QStringLiteral("run%1.dov").arg(++runs_)), pOptions);
        // Cleared after creation, so a dirty flag seen later was set by what the panel or the test
        // did, not by building the run.
        run->SetIsDirty(false);
        return run;
    }

    // Use newRun() and call Init yourself instead when parameters or sets must be changed before
    // the panel sees the run.
    std::shared_ptr<::Run> shown(const testruns::SmallRunOptions& pOptions = {})
    {
        std::shared_ptr<::Run> run = newRun(pOptions);
        panel->Init(run);
        return run;
    }

    // pTab counts from 1, like the panel's Status and CurrentSet; QTabBar counts from 0, hence the
    // - 1. A real mouse click is sent, so the tab bar's own handling runs, and pending events are
    // handled before the caller checks anything.
    void clickTab(int pTab)
    {
        QTabBar* tabs = panel->tabs();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(pTab - 1).center());
        QApplication::processEvents();
    }

    // The value of the run parameter in the run's file.
    static int stored(const ::Run& pRun, const QString& pKey)
    {
        // Reads through a second Run, so the value comes from the file and not from the memory of
        // the run under test. It shows whether the panel saved the change.
        auto reopened = std::make_shared<::Run>();
        EXPECT_TRUE(reopened->Load(pRun.Path(), false));
        return valueOf(*reopened, pKey).toInt();
    }

    QString header(int pCol) const { return panel->grid()->TextMatrix(0, pCol); }

    // A data file (blank-separated, with labels) of that many samples x = 1, 2, ..., y = x modulo
    // pModulo that exactCodes() fits exactly.
    QString exactSamples(const char* pName, int pSamples, int pModulo) const
    {
        // For pModulo 3 the fourth sample is "4 1 6": x = 4, y = 4 % 3 = 1 and target 4 + 2 * 1.
        // The local QFile closes when the function returns, so the lines are written out before
        // the wizard reads the path.
        const QString file = dir.filePath(QLatin1String(pName));
        QFile text(file);
        EXPECT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("x y target\n");
        for (int i = 1; i <= pSamples; ++i)
            text.write(QStringLiteral("%1 %2 %3\n").arg(i).arg(i % pModulo).arg(i + 2 * (i % pModulo)).toUtf8());
        return file;
    }

    // The points of one column of a chart, null points as NaN.
    std::vector<double> points(int pChart, int pColumn) const
    {
        // Chart rows and columns count from 1. A NaN never equals anything, itself included, so
        // callers must test such points with std::isnan.
        const ChartData& data = panel->chart(pChart)->Data();
        std::vector<double> values;
        for (int row = 1; row <= data.RowCount(); ++row)
            values.push_back(data.Point(row, pColumn).value_or(std::nan("")));
        return values;
    }

    // Qt::DisplayRole gives the visible texts; any other role gives the data stored under
    // Qt::UserRole, since itemData is called without a role.
    static QStringList entries(const QComboBox& pList, int pRole)
    {
        QStringList texts;
        for (int i = 0; i < pList.count(); ++i)
            texts << (pRole == Qt::DisplayRole ? pList.itemText(i) : pList.itemData(i).toString());
        return texts;
    }

    shelltest::ShellTestContext shell;
    shelltest::RecordingPanelHost host;
    // Shared with each fake the factory makes. Tests assign it whole or change single fields, and
    // the next wizard call sees it.
    WizardScript wizard;
    std::unique_ptr<ctlData> panel;
    QTemporaryDir dir;
    int runs_ = 0;
};

// The run comes in clean, so the dirty check proves that filling the box and the grid is not taken
// for an edit by the user. Init must not raise host events either.
TEST_F(DataPanelTest, InitShowsTheTrainingSetWithoutMarkingTheRunChanged)
{
    const std::shared_ptr<::Run> run = shown({.trainingSamples = 40});
    EXPECT_FALSE(run->IsDirty());
    EXPECT_EQ(panel->Status(), "1");
    EXPECT_EQ(panel->samplesBox()->text(), "40");
    EXPECT_EQ(panel->terminalCountBox()->text(), "2");
    // Row 0 headers, 40 samples, one empty row; the row number, two variables and the target.
    EXPECT_EQ(panel->grid()->Rows(), 42);
    EXPECT_EQ(panel->grid()->Cols(), 4);
    // The set's labels head its columns.
    EXPECT_EQ(QStringList({header(1), header(2), header(3)}), QStringList({"x", "y", "target"}));
    EXPECT_EQ(panel->grid()->TextMatrix(40, 0), "40");
    EXPECT_EQ(panel->grid()->TextMatrix(40, 1), "40");
    EXPECT_EQ(panel->grid()->TextMatrix(41, 1), "");
    // The column of row numbers has a fixed width; it does not follow its texts as the others do.
    EXPECT_EQ(panel->grid()->gridModel().ColWidth(0), 1000);
    EXPECT_TRUE(host.events().empty());
}

// A save reconnects the run, which then reads its sets through new objects: the grid shows the
// samples again when it is drawn, on the tab it was on.
TEST_F(DataPanelTest, TheGridFollowsTheRunThroughASave)
{
    const std::shared_ptr<::Run> run = shown({.testingSet = true, .trainingSamples = 40});
    clickTab(2);
    // Remembered before the save and required to be non-empty; otherwise a grid that lost its
    // samples would pass the comparison below.
    const QString first = panel->grid()->TextMatrix(1, 1);
    ASSERT_FALSE(first.isEmpty());
    shell::SaveRunFile(*run, run->Path(), dir.filePath(QStringLiteral("saved.dov")), false);
    // repaint() draws at once, while update() would only queue it, so the cells are read after the
    // grid has been drawn from the reconnected run.
    panel->grid()->viewport()->repaint();
    EXPECT_EQ(panel->grid()->TextMatrix(1, 1), first);
    EXPECT_EQ(panel->Status(), "2");
    EXPECT_TRUE(shell.errors().reports.empty());
}

// The run has 10 rows, so 10 is the highest value taken. Box, stored parameter and grid are
// checked together after each text.
TEST_F(DataPanelTest, SamplesBoxTakesWholeNumbersUpToTheRowsAndRefusesTheRest)
{
    const QString invalid = "Invalid samples value.";
    const QString tooMany = "Invalid number of samples. It must be lower than 10.";
    struct Case {
        const char* text;
        QString message;  // empty: accepted
        const char* box;
        int stored;
    };
    // A refused value sets the box to the rows, which are then stored like a typed value.
    const Case cases[] = {
        {"0", invalid, "10", 10},  {"", invalid, "10", 10},    {"abc", invalid, "10", 10}, {"00", invalid, "10", 10},
        {"-5", invalid, "10", 10}, {"2.5", invalid, "10", 10}, {"10", {}, "10", 10},       {"11", tooMany, "10", 10},
        {"7", {}, "7", 7},         {"007", {}, "7", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::shared_ptr<::Run> run = newRun();
        // Stored before Init so the box starts at 4. A refused text must then lead to 10, the
        // number of rows; had the start been 10 as well, going back to the old value would look
        // the same.
        shell::SetParameter("data#train_Samples", 4, *run);
        panel->Init(run);
        ASSERT_EQ(panel->samplesBox()->text(), "4");
        shell.prompter().clearPrompts();
        if (!c.message.isEmpty())
            shell.prompter().answer(shell::MsgAnswer::OK);
        // setText changes the text in one step, with no Enter or loss of focus, and the checks
        // follow directly: the panel must act on the change of text itself.
        panel->samplesBox()->setText(c.text);
        EXPECT_EQ(shell.prompter().messages(), c.message.isEmpty() ? QStringList() : QStringList({c.message}));
        EXPECT_EQ(panel->samplesBox()->text(), c.box);
        EXPECT_EQ(valueOf(*run, "data#train_Samples").toInt(), c.stored);
        // The grid has a header row above the samples and an empty row below them, so 7 samples
        // make 9 rows. The same + 2 appears throughout these tests.
        EXPECT_EQ(panel->grid()->Rows(), c.stored + 2);
    }
}

// The hard case is a good value followed by a bad one. "4" is stored at once; the empty text after
// it is refused and sets the box to 41, and the parameter, the grid and the fitness must all
// follow to 41 rather than stay at 4.
TEST_F(DataPanelTest, AfterARefusedSamplesValueTheBoxTheParameterTheGridAndTheFitnessAgree)
{
    const QString invalid = "Invalid samples value.";
    const QString tooMany = "Invalid number of samples. It must be lower than 41.";
    struct Case {
        QStringList typed;  // the box's texts one after another, from "41"
        QStringList messages;
        int samples;
    };
    const Case cases[] = {
        {{"4", ""}, {invalid}, 41},
        {{"4", "99"}, {tooMany}, 41},
        {{"99"}, {tooMany}, 41},
        {{"0"}, {invalid}, 41},
        {{"4"}, {}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.join("->").toStdString());
        const std::shared_ptr<::Run> run = shown({.trainingSamples = 41});
        ASSERT_EQ(panel->samplesBox()->text(), "41");
        // The maximum fitness grows in proportion to the samples in use. The share of one sample
        // is taken while all 41 are used, so the expected maximum for 4 samples is 4 times this
        // value.
        const double maxFitnessOfASample = run->MaxFitness(dsTrainingSet) / 41;
        shell.prompter().clearPrompts();
        for (qsizetype i = 0; i < c.messages.size(); ++i)
            shell.prompter().answer(shell::MsgAnswer::OK);
        for (const QString& text : c.typed)
            panel->samplesBox()->setText(text);
        EXPECT_EQ(shell.prompter().messages(), c.messages);
        EXPECT_EQ(panel->samplesBox()->text(), QString::number(c.samples));
        EXPECT_EQ(valueOf(*run, "data#train_Samples").toInt(), c.samples);
        EXPECT_EQ(panel->grid()->Rows(), c.samples + 2);
        // What the next Evolve trains on: the stored count, as the run reads it for its fitness.
        EXPECT_DOUBLE_EQ(run->MaxFitness(dsTrainingSet), maxFitnessOfASample * c.samples);
        // True after a refusal too, because setting the box to the number of rows is stored like
        // an edit.
        EXPECT_TRUE(run->IsDirty());
    }
    EXPECT_TRUE(shell.errors().reports.empty());
}

// There are two ways to end up without a testing set: No to the question, where the wizard is
// never asked, and Yes followed by a cancelled wizard. Both must leave the panel on tab 1 with no
// status event.
TEST_F(DataPanelTest, TabsOfARunWithoutTestingSetAskAndARefusalKeepsTabOne)
{
    struct Case {
        shell::MsgAnswer answer;
        const char* wizardCalls;
    };
    for (const Case& c : {Case{shell::MsgAnswer::No, ""}, Case{shell::MsgAnswer::Yes, "Create(2, 2)"}}) {
        const std::shared_ptr<::Run> run = shown();
        host.clear();
        wizard.calls.clear();
        // Makes the wizard report a cancel in the second case; in the first it is not reached.
        wizard.answer = false;
        shell.prompter().clearPrompts();
        shell.prompter().answer(c.answer);
        clickTab(2);
        EXPECT_EQ(shell.prompter().messages(),
                  QStringList({"This run does not have a testing set. Do you want to add one?"}));
        EXPECT_EQ(wizard.calls.join(';'), c.wizardCalls);
        EXPECT_EQ(panel->Status(), "1");
        EXPECT_EQ(panel->CurrentSet(), 1);
        EXPECT_TRUE(host.events().empty());
        // The box is still bound to the training set: an edit goes there.
        panel->samplesBox()->setText("6");
        EXPECT_EQ(valueOf(*run, "data#train_Samples").toInt(), 6);
    }
}

// The two sets have different counts, 5 and 10, so a box still bound to the wrong set is noticed.
// The edit to 3 must reach the testing parameter and leave the training one at 10, and going back
// must show that 10 again.
TEST_F(DataPanelTest, TabsSwitchTheSetTheBindingAndTheStatus)
{
    const std::shared_ptr<::Run> run = shown({.testingSet = true});
    clickTab(2);
    EXPECT_EQ(panel->Status(), "2");
    EXPECT_EQ(panel->CurrentSet(), 2);
    // Exactly one event for one click; a second StatusChanged would make the list longer.
    EXPECT_EQ(host.names(), QStringList({"StatusChanged"}));
    EXPECT_EQ(host.last("StatusChanged").text, "2");
    EXPECT_EQ(panel->samplesBox()->text(), "5");
    EXPECT_EQ(panel->grid()->Rows(), 7);
    panel->samplesBox()->setText("3");
    EXPECT_EQ(valueOf(*run, "data#test_Samples").toInt(), 3);
    EXPECT_EQ(valueOf(*run, "data#train_Samples").toInt(), 10);
    clickTab(1);
    EXPECT_EQ(panel->samplesBox()->text(), "10");
    EXPECT_EQ(host.last("StatusChanged").text, "1");
}

// For a time series, tab 2 holds the original series instead of a testing set. The samples count
// cannot be edited on either tab, and the series can be changed from tab 2 only.
TEST_F(DataPanelTest, TimeSeriesCaptionsAndEnablingOnBothTabs)
{
    shown({.testingSet = true, .timeSeries = true});
    EXPECT_EQ(panel->tabs()->tabText(0), "Transformed Time Series");
    EXPECT_EQ(panel->tabs()->tabText(1), "Original Time Series");
    struct Case {
        int tab;
        const char* variables;
        bool variablesShown;
        bool changeEnabled;
        const char* lastHeader;
    };
    for (const Case& c :
         {Case{1, "Embedding Dimension:", true, false, "D.V."}, Case{2, "", false, true, "Time Series"}}) {
        SCOPED_TRACE(c.tab);
        clickTab(c.tab);
        EXPECT_EQ(panel->Status(), QString::number(c.tab));
        EXPECT_FALSE(panel->samplesBox()->isEnabled());
        EXPECT_FALSE(panel->resetButton()->isEnabled());
        EXPECT_FALSE(panel->refreshButton()->isEnabled());
        EXPECT_EQ(panel->dataLabel(0)->text(), "Samples:");
        EXPECT_EQ(panel->dataLabel(1)->isVisible(), c.variablesShown);
        if (c.variablesShown) {
            EXPECT_EQ(panel->dataLabel(1)->text(), c.variables);
        }
        EXPECT_EQ(panel->changeSetButton()->text(), "&Change Time Series");
        EXPECT_EQ(panel->changeSetButton()->isEnabled(), c.changeEnabled);
        EXPECT_EQ(header(panel->grid()->Cols() - 1), c.lastHeader);
        panel->CopyToClipBoard();
        // The copied text has its lines separated by CR LF, so section 0 is the header line. It
        // must end with the heading of the grid's last column.
        EXPECT_TRUE(QApplication::clipboard()->text().section("\r\n", 0, 0).endsWith(c.lastHeader));
        QDir().mkpath(SCREENSHOT_DIR);
        if (c.tab == 2) {
            // Runs the event loop for a moment, so pending layout and paint events are done before
            // the picture is taken.
            QTest::qWait(20);
            EXPECT_TRUE(panel->grab().save(SCREENSHOT_DIR "/data-series-tab2.png"));
        }
    }
}

// The status text saved with the panel picks the tab. "2" needs a testing set in the run; "0" and
// the empty text lead to tab 1.
TEST_F(DataPanelTest, RestoreFillsTheSavedTabAndAMissingSamplesKeyRaises40001)
{
    const std::shared_ptr<::Run> run = newRun({.testingSet = true});
    std::shared_ptr<::Run> restored = run;
    const struct {
        const char* status;
        const char* shown;
        const char* samples;
    } cases[] = {{"2", "2", "5"}, {"0", "1", "10"}, {"", "1", "10"}, {"1", "1", "10"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        panel->Restore(restored, c.status);
        EXPECT_EQ(panel->Status(), c.shown);
        EXPECT_EQ(panel->CurrentSet(), QString(c.shown).toInt());
        EXPECT_EQ(panel->samplesBox()->text(), c.samples);
        EXPECT_EQ(panel->grid()->Rows(), QString(c.samples).toInt() + 2);
    }
    // Without a testing set, tab 2 falls back to the training set.
    std::shared_ptr<::Run> trainingOnly = newRun();
    panel->Restore(trainingOnly, "2");
    EXPECT_EQ(panel->Status(), "1");
    // A testing set's count reads as 0 when its key is missing; the training set's is required.
    IDictionary& parameters = *run->Parameters();
    // Find moves the dictionary to the entry and Remove, which takes no key, deletes that entry.
    // The assertion stops the test if the key is not there, so Remove cannot act on another entry.
    ASSERT_TRUE(parameters.Find(parameters.CreateKey("data", "train_Samples")));
    parameters.Remove();
    // With handled false the error is expected twice: recorded in reports and thrown on to the
    // caller, which the try block below waits for.
    shell.errors().handled = false;
    try {
        panel->Restore(restored, "1");
        ADD_FAILURE() << "no error";
    } catch (const NumberedError& error) {
        EXPECT_EQ(error.number(), 40001);
    }
    // The source names Init although Restore was called: Restore fills the panel by way of Init,
    // and the error is reported there.
    EXPECT_EQ(shell.errors().reports.at(0).source, "DOVRegressionTool_ctlData_Init");
}

// The set has 500 rows but 200 are in use. The click must change the box, the parameter in memory
// and the one in the file; the test itself saves nothing, so the value in the file was written by
// the reset.
TEST_F(DataPanelTest, ResetPutsEveryRowIntoTheWorkFile)
{
    const std::shared_ptr<::Run> run = newRun({.trainingSamples = 500});
    shell::SetParameter("data#train_Samples", 200, *run);
    panel->Init(run);
    ASSERT_EQ(panel->grid()->Rows(), 202);
    panel->resetButton()->click();
    EXPECT_EQ(panel->samplesBox()->text(), "500");
    EXPECT_EQ(valueOf(*run, "data#train_Samples").toInt(), 500);
    EXPECT_EQ(stored(*run, "data#train_Samples"), 500);
    EXPECT_TRUE(shell.errors().reports.empty());
}

// Each case calls ChangeDataSet directly and checks the whole chain: the wizard call, the signal
// and host event, the tab shown, and the new count in memory, grid and file.
TEST_F(DataPanelTest, ChangeDataSetThroughTheWizard)
{
    struct Case {
        const char* name;
        testruns::SmallRunOptions options;
        int set;
        bool answer;
        const char* call;
        bool changed;      // DataSetChanged raised
        bool consistency;  // ConsistencyBroken raised
        const char* status;
    };
    const Case cases[] = {
        {"replace training", {}, 1, true, "Replace(2, 1)", true, false, "1"},
        {"create testing", {}, 2, true, "Create(2, 2)", true, false, "2"},
        {"cancelled", {}, 2, false, "Create(2, 2)", false, false, "1"},
        {"series", {.testingSet = true, .timeSeries = true}, 2, true, "Replace(0, 2)", true, true, "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Init on a new run also brings the panel back to tab 1. The cancelled case depends on
        // that, since the case before it ends on tab 2 and it expects "1".
        const std::shared_ptr<::Run> run = shown(c.options);
        // A set held in memory, so the panel shows what the wizard put in: seven samples of x, y
        // and target, or a series of nine values.
        const std::vector<double> values{1, 2, 3, 4, 5, 6, 7, 8, 9};
        const std::vector<double> seven(values.begin(), values.begin() + 7);
        using Columns = std::vector<std::vector<double>>;
        const auto set =
            std::make_shared<FakeDataSet>(c.options.timeSeries ? Columns{values} : Columns{seven, seven, seven});
        // The fields are answer, newSet, calls and newFile, so this also empties the list of
        // calls. The set is handed over in the cancelled case as well, where it must not reach the
        // run.
        wizard = WizardScript{c.answer, set, {}, {}};
        host.clear();
        QSignalSpy changed(panel.get(), &ctlData::DataSetChanged);
        EXPECT_EQ(panel->ChangeDataSet(c.set), c.answer);
        EXPECT_EQ(wizard.calls, QStringList({c.call}));
        EXPECT_EQ(changed.count(), c.changed ? 1 : 0);
        if (c.changed) {
            // The second argument of the signal is the number of the changed set.
            EXPECT_EQ(changed.at(0).at(1).toInt(), c.set);
        }
        EXPECT_EQ(host.names().contains("ConsistencyBroken"), c.consistency);
        EXPECT_EQ(panel->Status(), c.status);
        EXPECT_EQ(panel->CurrentSet(), QString(c.status).toInt());
        if (c.answer) {
            const std::int32_t rows = c.options.timeSeries ? 9 : 7;
            const QString key = c.set == 1 ? "data#train_Samples" : "data#test_Samples";
            // The counts follow the new set, 7 or 9, though nobody typed them: the panel stores
            // them after a successful wizard call.
            EXPECT_EQ(valueOf(*run, key).toInt(), rows);
            EXPECT_EQ(panel->grid()->Rows(), rows + 2);
            EXPECT_EQ(stored(*run, key), rows);
        }
        if (c.set == 2 && !c.options.testingSet) {
            // Creating a testing set also switches its use on; a cancelled wizard leaves it off.
            EXPECT_EQ(valueOf(*run, "data#UseTestSet").toInt(), c.answer ? 1 : 0);
        }
    }
    QDir().mkpath(SCREENSHOT_DIR);
    shown({.testingSet = true});
    QTest::qWait(20);
    EXPECT_TRUE(panel->grab().save(SCREENSHOT_DIR "/data-tab1.png"));
    clickTab(2);
    QTest::qWait(20);
    EXPECT_TRUE(panel->grab().save(SCREENSHOT_DIR "/data-tab2.png"));
}

// Minimising and putting away must be told apart. After the first, the panel still works on its
// run; after hide() it has none, so ChangeDataSet returns false without a wizard call or an error.
TEST_F(DataPanelTest, AMinimisedPanelKeepsItsRunAndAHiddenOneChangesNothing)
{
    const std::shared_ptr<::Run> run = shown();
    panel->showMinimized();
    QApplication::processEvents();
    panel->showNormal();
    QApplication::processEvents();
    // Three columns of three samples: two variables and the target.
    wizard = WizardScript{true, std::make_shared<FakeDataSet>(std::vector<std::vector<double>>(3, {1, 2, 3})), {}, {}};
    EXPECT_TRUE(panel->ChangeDataSet(1));
    EXPECT_EQ(wizard.calls, QStringList({"Replace(2, 1)"}));
    EXPECT_EQ(valueOf(*run, "data#train_Samples").toInt(), 3);

    // Put away, the panel has let its run go: it asks no wizard and says the set is unchanged.
    panel->hide();
    // Emptied so that the check below sees only calls made while the panel is hidden.
    wizard.calls.clear();
    EXPECT_FALSE(panel->ChangeDataSet(1));
    EXPECT_TRUE(wizard.calls.isEmpty());
    EXPECT_TRUE(shell.errors().reports.empty());
}

TEST_F(DataPanelTest, ASetWithoutLabelsGetsNumberedHeadersAndViewLists)
{
    const std::shared_ptr<::Run> run = newRun();
    run->SetDataSet(std::make_shared<FakeDataSet>(std::vector<std::vector<double>>{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}),
                    dsTrainingSet);
    // The set was put in behind the panel's back, so the count in use has to be set to its three
    // rows by hand; the run was created with 10.
    shell::SetParameter("data#train_Samples", 3, *run);
    panel->Init(run);
    EXPECT_EQ(QStringList({header(1), header(2), header(3)}), QStringList({"d0", "d1", "D.V."}));
    QComboBox& distribution = *panel->chartView(0);
    QComboBox& scatter = *panel->chartView(1);
    EXPECT_EQ(entries(distribution, Qt::DisplayRole),
              QStringList({"Variable d0", "Variable d1", "Dependent Variable"}));
    // The data behind an entry is its grid column, negative in the distribution list and positive
    // in the scatter list. "Dependent Variable" is column 3 and so carries -3.
    EXPECT_EQ(entries(distribution, Qt::UserRole), QStringList({"-1", "-2", "-3"}));
    EXPECT_EQ(entries(scatter, Qt::DisplayRole), QStringList({"Variable d0 vs D.V.", "Variable d1 vs D.V."}));
    EXPECT_EQ(entries(scatter, Qt::UserRole), QStringList({"1", "2"}));

    // Both charts from the first entries; the row after the samples gives an empty point.
    const double none = std::nan("");
    using Points = std::vector<double>;
    // Compares point lists with two NaNs taken as equal, which == would deny. The form of
    // std::equal with both ends also returns false when the lengths differ.
    const auto same = [](const Points& a, const Points& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](double x, double y) { return x == y || (std::isnan(x) && std::isnan(y)); });
    };
    EXPECT_TRUE(same(points(0, 1), Points({1, 2, 3, none})));
    EXPECT_TRUE(same(points(1, 1), Points({1, 2, 3, none})));
    EXPECT_TRUE(same(points(1, 2), Points({7, 8, 9, none})));
    // In the scatter chart, column 1 holds the variable on the x axis and column 2 the target, so
    // the first series is not drawn as a curve of its own.
    EXPECT_TRUE(panel->chart(1)->Data().Series(1).hidden);

    // A list draws its own chart only.
    panel->chart(1)->Data().SetRowCount(0);
    distribution.setCurrentIndex(2);
    EXPECT_TRUE(same(points(0, 1), Points({7, 8, 9, none})));
    EXPECT_EQ(panel->chart(1)->Data().RowCount(), 0);
    panel->chart(0)->Data().SetRowCount(0);
    scatter.setCurrentIndex(1);
    EXPECT_TRUE(same(points(1, 1), Points({4, 5, 6, none})));
    EXPECT_TRUE(same(points(1, 2), Points({7, 8, 9, none})));
    EXPECT_EQ(panel->chart(0)->Data().RowCount(), 0);
    EXPECT_TRUE(shell.errors().reports.empty());
}

// Just the rows in the window count for the width, so a long text in sample 503 must not widen its
// column, while the same text in sample 7 must.
TEST_F(DataPanelTest, ColumnWidthsFollowTheWidestTextOfTheRowsInView)
{
    // 0.1234567890123 reads as 15 characters; 12 is the least width.
    struct Case {
        const char* name;
        int rows;
        int longRow;  // the row (from 1) holding the long value, 0 for none
        // Expected width in characters: the longest text in the window, but at least 12.
        int w;
    };
    const Case cases[] = {
        {"short texts", 20, 0, 12},
        {"long text in view", 20, 7, 15},
        // The window ends at row t + m + 1 = 502.
        {"long text below the window", 600, 503, 12},
    };
    // Measured with the grid's own font, so the expected widths hold whatever font the platform
    // gives it.
    const QFontMetrics metrics(panel->grid()->font());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> column(static_cast<std::size_t>(c.rows), 1.5);
        if (c.longRow > 0)
            column[static_cast<std::size_t>(c.longRow - 1)] = 0.1234567890123;
        const std::shared_ptr<::Run> run = newRun();
        // The same column serves as variable and target, so the long value falls in the same row
        // of grid columns 1 and 2, and both width rules are tried at once.
        run->SetDataSet(std::make_shared<FakeDataSet>(std::vector<std::vector<double>>{column, column}), dsTrainingSet);
        shell::SetParameter("data#train_Samples", c.rows, *run);
        panel->Init(run);
        const FlexGridModel& model = panel->grid()->gridModel();
        EXPECT_EQ(model.ColWidth(0), 1000);
        // A variable's column is as wide as w letters M, while the last column, the target's, is
        // measured by w digits 2 plus a tenth, rounded to whole pixels. Both are then turned into
        // twips.
        EXPECT_EQ(model.ColWidth(1), twips::fromPixels(metrics.horizontalAdvance(QString(c.w, 'M'))));
        EXPECT_EQ(model.ColWidth(2),
                  twips::fromPixels(static_cast<int>(std::lround(1.1 * metrics.horizontalAdvance(QString(c.w, '2'))))));
    }
}

// A chart gets the samples in use plus the empty row, but at most 500 points: 60 samples give 61,
// 10000 give 500. From top row 5001 the window names rows 5001 to 5499.
TEST_F(DataPanelTest, ChartsShowTheWindowOfRowsFromTheGridsTopRow)
{
    // The expected numbers below are worked out for this limit, so the test stops if the settings
    // give another.
    ASSERT_EQ(SharedChartFunctions(shell.context().appSettings()).MaxDataChartItems(), 500);
    struct Case {
        int rows;
        int inUse;
        int topRow;
        int points;
        double firstPoint;
        const char* tip;
    };
    const Case cases[] = {
        {100, 100, 1, 101, 1, " Rows 1 to 100 "},
        {100, 60, 1, 61, 1, " Rows 1 to 60 "},
        {10000, 10000, 1, 500, 1, " Rows 1 to 499 "},
        // Scrolling a large set moves the window with the top row.
        {10000, 10000, 5001, 500, 5001, " Rows 5001 to 5499 "},
    };
    std::shared_ptr<::Run> run;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tip);
        // A run is kept while its set has the wanted number of rows; the parameter set next
        // decides how many of them are in use.
        if (!run || run->GetDataSet(dsTrainingSet)->Rows() != c.rows)
            run = newRun({.trainingSamples = c.rows});
        shell::SetParameter("data#train_Samples", c.inUse, *run);
        panel->Init(run);
        if (c.topRow > 1) {
            // Lets the grid take in its new rows before it is scrolled. The assertion after
            // SetTopRow makes sure the grid went to that row, as the charts are expected to start
            // there.
            QApplication::processEvents();
            panel->grid()->SetTopRow(c.topRow);
            ASSERT_EQ(panel->grid()->TopRow(), c.topRow);
        }
        EXPECT_EQ(panel->grid()->Rows(), c.inUse + 2);
        for (int chart : {0, 1}) {
            EXPECT_EQ(panel->chart(chart)->Data().RowCount(), c.points);
            EXPECT_EQ(panel->chart(chart)->ToolTipText(), c.tip);
            // The first variable counts 1, 2, 3 and so on, so the first point equals the number of
            // the row it came from.
            EXPECT_EQ(points(chart, 1).front(), c.firstPoint);
        }
        // True when the window reaches past the last sample, as with 101 points for 100 samples:
        // the last point is then the empty row. With 10000 samples the 500 points end long before
        // it.
        if (c.points == c.inUse + 1) {
            EXPECT_TRUE(std::isnan(points(0, 1).back()));
        }
    }
    EXPECT_TRUE(shell.errors().reports.empty());
}

// The original series has one column and nothing to plot it against, so its scatter chart, label
// and list give way to a fixed list. Both tabs of a time series draw the distribution as a line;
// other sets use markers.
TEST_F(DataPanelTest, ChartsShownAndDrawnByTheSetOnTheTab)
{
    struct Case {
        const char* name;
        testruns::SmallRunOptions options;
        int tab;
        bool scatter;  // the scatter chart, its label and list shown, the fake list hidden
        bool line;     // the distribution drawn as a line without markers
        bool tips;
    };
    const Case cases[] = {
        {"training", {.testingSet = true}, 1, true, false, true},
        {"testing", {.testingSet = true}, 2, true, false, true},
        {"transformed series", {.testingSet = true, .timeSeries = true}, 1, true, true, true},
        {"original series", {.testingSet = true, .timeSeries = true}, 2, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shown(c.options);
        if (c.tab == 2)
            clickTab(2);
        ChartControl& distribution = *panel->chart(0);
        ChartControl& scatter = *panel->chart(1);
        EXPECT_TRUE(distribution.isVisible());
        for (QWidget* control : {static_cast<QWidget*>(&scatter), static_cast<QWidget*>(panel->chartLabel(1)),
                                 static_cast<QWidget*>(panel->chartView(1))})
            EXPECT_EQ(control->isVisible(), c.scatter) << control->objectName().toStdString();
        // The Tag carries the same state as text, so code can read it without asking whether the
        // widget is visible at the moment.
        EXPECT_EQ(scatter.property("Tag").toString(), c.scatter ? "True" : "False");
        EXPECT_EQ(panel->fakeChartView()->isVisible(), !c.scatter);
        if (!c.scatter) {
            EXPECT_EQ(panel->fakeChartView()->currentText(), "Time Series");
            // The fixed list lies exactly over the place of the distribution list.
            EXPECT_EQ(panel->fakeChartView()->geometry(), panel->chartView(0)->geometry());
        }
        EXPECT_EQ(distribution.Data().Series(1).lineShown, c.line);
        EXPECT_EQ(distribution.Data().Series(1).markersShown, !c.line);
        const int samples = panel->samplesBox()->text().toInt();
        EXPECT_EQ(distribution.Data().RowCount(), samples + 1);
        const QString tip = c.tips ? QStringLiteral(" Rows 1 to %1 ").arg(samples) : QString();
        EXPECT_EQ(distribution.ToolTipText(), tip);
        EXPECT_EQ(scatter.ToolTipText(), tip);
        // The series itself is charted: grid column 1.
        EXPECT_EQ(points(0, 1).front(), panel->grid()->TextMatrix(1, 1).toDouble());
        EXPECT_FALSE(distribution.DrawnChart()->legend()->isVisible());
    }
}

// Both flags are set by hand first, so a cleared flag can come from the change alone, and the flag
// of the set that was not changed must survive.
TEST_F(DataPanelTest, ChangingASetMarksTheCurrentModelUntestedOnIt)
{
    const std::shared_ptr<::Run> run = shown({.testingSet = true});
    // Three genes of head 6 and tail 7, every position terminal d0.
    const std::shared_ptr<Model> model = run->RunModels()->CreateModel(run);
    // 39 codes are 3 genes of 6 + 7 positions.
    model->Init1(run, std::vector<std::int32_t>(39, -1));
    // A newly created model becomes the current one; the test depends on it, as it is the current
    // model it watches.
    ASSERT_EQ(run->RunModels()->CurrentModel(), model);
    model->SetTested(dsTrainingSet);
    model->SetTested(dsTestingSet);
    const std::vector<double> column{1, 2, 3, 4, 5, 6, 7};
    wizard = WizardScript{
        true, std::make_shared<FakeDataSet>(std::vector<std::vector<double>>{column, column, column}), {}, {}};
    ASSERT_TRUE(panel->ChangeDataSet(1));
    EXPECT_FALSE(model->IsTested(dsTrainingSet));
    EXPECT_TRUE(model->IsTested(dsTestingSet));
    EXPECT_EQ(panel->grid()->Rows(), 9);
    // The charts show the new set.
    EXPECT_EQ(panel->chart(0)->Data().RowCount(), 8);
    EXPECT_EQ(panel->chart(0)->ToolTipText(), " Rows 1 to 7 ");
}

// The old figures are put both in memory and in the file before the change, so a panel that
// rescored the model without saving it, or kept an old maximum, would be caught.
TEST_F(DataPanelTest, AReplacedSetScoresTheCurrentModelAnewBeforeAnythingShowsOrSavesIt)
{
    const std::shared_ptr<::Run> run = shown({.testingSet = true});
    const std::shared_ptr<Model> model = run->RunModels()->CreateModel(run);
    model->Init1(run, exactCodes());
    ASSERT_TRUE(model->IsReady());
    // Figures of the former set.
    model->SetTrainingFitness(20000);
    model->SetTrainingFitnessMax(20000);
    shell::SavePersistable(run.get(), run->Path(), static_cast<int>(pwModels));

    // newSet is null, so the fake reads the file into the run's own set. The samples follow x +
    // 2y, which the model computes exactly: its fitness must equal the maximum and its R-square 1.
    wizard = WizardScript{true, nullptr, {}, exactSamples("exact.txt", 8, 3)};
    ASSERT_TRUE(panel->ChangeDataSet(1));
    ASSERT_EQ(valueOf(*run, "data#train_Samples").toInt(), 8);

    const double maxFitness = run->MaxFitness(dsTrainingSet);
    EXPECT_LT(maxFitness, 20000);
    EXPECT_DOUBLE_EQ(model->TrainingFitnessMax(), maxFitness);
    EXPECT_DOUBLE_EQ(model->TrainingFitness(), maxFitness);
    EXPECT_DOUBLE_EQ(model->TrainingRSquare(), 1);
    // The work file holds the new figures.
    auto reopened = std::make_shared<::Run>();
    ASSERT_TRUE(reopened->Load(run->Path(), false));
    EXPECT_DOUBLE_EQ(reopened->RunModels()->CurrentModel()->TrainingFitness(), maxFitness);
    EXPECT_DOUBLE_EQ(reopened->RunModels()->CurrentModel()->TrainingFitnessMax(), maxFitness);
    EXPECT_TRUE(shell.errors().reports.empty());
}

// Testing data added to a run whose models never met any: only the current model is scored on
// them; the History shows the others' testing figures as never computed, in the run's file too.
TEST_F(DataPanelTest, AddedTestingDataLeavesTheModelsNotScoredOnItWithoutTestingFigures)
{
    const std::shared_ptr<::Run> run = shown();
    // Without a testing set the panel must take the wizard's Create path, which is checked after
    // the change.
    ASSERT_EQ(run->GetDataSet(dsTestingSet), nullptr);
    // All three models have the same codes and would score the same on the new data. Missing
    // figures for the first two therefore mean that they were not scored, not that they scored
    // badly.
    for (const double fitness : {400.0, 600.0, 900.0}) {
        const std::shared_ptr<Model> model = run->RunModels()->CreateModel(run);
        model->Init1(run, exactCodes());
        model->SetTrainingFitness(fitness);
        model->SetTrainingRSquare(0.5);
        // The zeros that a history evolved without testing data holds in an older run file.
        model->SetTestingFitness(0);
        model->SetTestingRSquare(0);
    }
    // The model created last is the current one, counted from 1, so the third row is the one that
    // gets testing figures.
    ASSERT_EQ(run->RunModels()->CurrentModelIndex(), 3);
    shell::SavePersistable(run.get(), run->Path(), static_cast<int>(pwModels));

    wizard = WizardScript{true, nullptr, {}, exactSamples("testing.txt", 5, 2)};
    ASSERT_TRUE(panel->ChangeDataSet(2));
    ASSERT_EQ(wizard.calls, QStringList{"Create(2, 2)"});

    // The History's Testing Fitness and Testing R-square of each row.
    ctlHistory history(shell.context(), host);
    history.Init(run);
    const QTreeWidget& list = *history.findChild<QTreeWidget*>(QStringLiteral("lstModels"));
    // Formatted as the History is expected to show it, as the rows are compared as text.
    const QString exact = QString::number(run->MaxFitness(dsTestingSet));
    QStringList testing;
    for (int r = 0; r < list.topLevelItemCount(); ++r)
        testing << list.topLevelItem(r)->text(3) + "|" + list.topLevelItem(r)->text(5);
    EXPECT_EQ(testing.join(", ").toStdString(), ("--|--, --|--, " + exact + "|1").toStdString());

    // The run's file holds the no-value marker for them.
    auto reopened = std::make_shared<::Run>();
    ASSERT_TRUE(reopened->Load(run->Path(), false));
    // The list counts from 0: entries 0 and 1 are the models that were not scored, entry 2 is the
    // current one.
    const std::vector<std::shared_ptr<Model>> stored = reopened->RunModels()->NewEnum();
    ASSERT_EQ(stored.size(), 3u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(stored[i]->TestingFitness(), shell::NoValue) << i;
        EXPECT_EQ(stored[i]->TestingRSquare(), shell::NoValue) << i;
        // The maximum is the new set's.
        EXPECT_EQ(stored[i]->TestingFitnessMax(), run->MaxFitness(dsTestingSet)) << i;
    }
    EXPECT_EQ(stored[2]->TestingFitness(), run->MaxFitness(dsTestingSet));
    EXPECT_TRUE(shell.errors().reports.empty());
}

// A replaced training or testing set leaves no figure of the former set in the History, its
// summary, the Results panel's caption or the run's file: the current model is scored anew on the
// new set, every other model reads "--" there until it is tested, the maximum is the new set's, and
// the figures of the other set stay. Model 3 is the best before the change, by figures above any
// the new set allows; only the current model fits the new set exactly.
TEST_F(DataPanelTest, AReplacedSetLeavesNoFigureOfTheFormerSetBesideThoseOfTheNewOne)
{
    struct Case {
        DataSetEnum set;
        int current;
    };
    // Each set is replaced once while Model 1 is current and once while Model 3, the best by the
    // old figures, is current. The first tells a rescored current model from the former best; the
    // second checks that the best does not keep its old figures.
    for (const Case& c :
         {Case{dsTrainingSet, 1}, Case{dsTrainingSet, 3}, Case{dsTestingSet, 1}, Case{dsTestingSet, 3}}) {
        const bool training = c.set == dsTrainingSet;
        SCOPED_TRACE((training ? "training, Model " : "testing, Model ") + std::to_string(c.current) + " current");
        const std::shared_ptr<::Run> run = shown({.testingSet = true});
        for (int m = 1; m <= 3; ++m) {
            const std::shared_ptr<Model> model = run->RunModels()->CreateModel(run);
            // The current model computes x + 2y and fits the new samples; the other two compute x
            // + y and miss them.
            model->Init1(run, m == c.current ? exactCodes() : sumCodes());
            // Model 3 ends with 900 and 0.9 on training, 450 and 0.9 on testing. Both fitness
            // values are above the 400 the new set allows, so a leftover would win the summary and
            // be seen.
            model->SetTrainingFitness(300 * m);
            model->SetTrainingRSquare(0.3 * m);
            model->SetTrainingFitnessMax(1000);
            model->SetTestingFitness(150 * m);
            model->SetTestingRSquare(0.3 * m);
            model->SetTestingFitnessMax(500);
        }
        // Needed after the loop, since each CreateModel made its own model the current one.
        run->RunModels()->SetModelCurrent(c.current);
        shell::SavePersistable(run.get(), run->Path(), static_cast<int>(pwModels));

        // Four samples: a maximum of 400, below Model 3's figures on either former set.
        wizard = WizardScript{true, nullptr, {}, exactSamples("four.txt", 4, 3)};
        ASSERT_TRUE(panel->ChangeDataSet(c.set));
        ASSERT_EQ(wizard.calls, QStringList{QStringLiteral("Replace(2, %1)").arg(c.set)});
        ASSERT_EQ(run->MaxFitness(c.set), 400);

        // Row m: training fitness|R-square, then testing fitness|R-square.
        QStringList rows;
        for (int m = 1; m <= 3; ++m) {
            // The figures of the set that was not replaced, as set above: for Model 2, "300|0.6"
            // on testing or "600|0.6" on training. The default formatting keeps six significant
            // digits, so 0.3 * 3 reads 0.9.
            const QString other = QStringLiteral("%1|%2").arg((training ? 150 : 300) * m).arg(0.3 * m);
            const QString changed = m == c.current ? QStringLiteral("400|1") : QStringLiteral("--|--");
            rows << (training ? changed + " " + other : other + " " + changed);
        }
        const QString best = QStringLiteral(" Model %1: ").arg(c.current);
        const QStringList changedSummary{best + "400", best + "1", " 400"};
        const QStringList otherSummary{training ? " Model 3: 450" : " Model 3: 900", " Model 3: 0.9",
                                       training ? " 500" : " 1000"};
        // Puts the two lists into the order of HistoryView::summary, training before testing for
        // each figure. With training replaced and Model 1 current this gives " Model 1: 400", "
        // Model 3: 450", " Model 1: 1", " Model 3: 0.9", " 400", " 500".
        const QStringList summary{
            (training ? changedSummary : otherSummary)[0], (training ? otherSummary : changedSummary)[0],
            (training ? changedSummary : otherSummary)[1], (training ? otherSummary : changedSummary)[1],
            (training ? changedSummary : otherSummary)[2], (training ? otherSummary : changedSummary)[2]};

        const HistoryView after = historyOf(shell, host, run);
        EXPECT_EQ(after.rows.join(", ").toStdString(), rows.join(", ").toStdString());
        EXPECT_EQ(after.summary.join(",").toStdString(), summary.join(",").toStdString());
        // This holds for the current model as well: it has new figures, but it does not count as
        // tested until it is evaluated there, as the Results panel does below.
        for (const std::shared_ptr<Model>& model : run->RunModels()->NewEnum())
            EXPECT_FALSE(model->IsTested(c.set));

        // The run's file holds the same: a reopened run shows what the History showed.
        auto reopened = std::make_shared<::Run>();
        ASSERT_TRUE(reopened->Load(run->Path(), true));
        const HistoryView stored = historyOf(shell, host, reopened);
        EXPECT_EQ(stored.rows.join(", ").toStdString(), after.rows.join(", ").toStdString());
        EXPECT_EQ(stored.summary.join(",").toStdString(), after.summary.join(",").toStdString());
        // Comes after historyOf() has returned, so no History panel is still showing this run when
        // it is disposed of.
        reopened->Dispose(true);

        // Only the current model has a figure on the new set: it is not headed the best while the
        // others may score higher. Once every model is evaluated there, it is; Model 3 is not.
        EXPECT_EQ(resultsCaption(shell, host, run, c.set).toStdString(), "Fitness:");
        // Called for its effect: the Results panel evaluates each model in turn on the new set.
        // The captions returned on the way are not checked.
        for (int m = 1; m <= 3; ++m) {
            run->RunModels()->SetModelCurrent(m);
            resultsCaption(shell, host, run, c.set);
        }
        // The loop left Model 3 current, and the caption is about the current model.
        run->RunModels()->SetModelCurrent(c.current);
        EXPECT_EQ(resultsCaption(shell, host, run, c.set).toStdString(), "Best Fitness:");
        // When Model 3 is the current one it is also the exact one, so there is no inferior Model
        // 3 to look at.
        if (c.current != 3) {
            run->RunModels()->SetModelCurrent(3);
            EXPECT_EQ(resultsCaption(shell, host, run, c.set).toStdString(), "Fitness:");
            // Model 3 computes x + y here. For the samples x = 1 to 4, y is 1, 2, 0, 1, so it
            // misses the targets by 1, 2, 0 and 1: one exact hit and three misses, a fitness above
            // 0 and below 400.
            const Model& third = *run->RunModels()->CurrentModel();
            const double fitness = training ? third.TrainingFitness() : third.TestingFitness();
            EXPECT_GT(fitness, 0);
            EXPECT_LT(fitness, 400);
            // Entry 0 is the best training fitness, entry 1 the best testing fitness. The summary
            // must still name the exact model now that the others have figures too.
            EXPECT_EQ(historyOf(shell, host, run).summary[training ? 0 : 1].toStdString(),
                      (best + "400").toStdString());
        }
        EXPECT_TRUE(shell.errors().reports.empty());
    }
}

}  // namespace
