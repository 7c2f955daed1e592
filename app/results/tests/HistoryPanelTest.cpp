// The model history panel on runs of three models that the real engine re-tests.
#include "TimeSeriesRuns.h"

#include "results/SharedRunStats.h"
#include "results/ctlHistory.h"

#include "runcontrol/DLLcomm.h"
#include "shell/frmWait.h"

#include "objectmodel/Model.h"
#include "objectmodel/Models.h"

#include "platform/Database.h"
#include "shelltest/RecordingPanelHost.h"
#include "shelltest/ShellTestContext.h"
#include "testruns/RunFixtures.h"
#include "testruns/SmallRun.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// The figure of a model that has none. The panel shows it as "--", unlike -1, which stays a number
// as a fitness and reads UNDEFINED as an R-square.
constexpr double kNoValue = -11111;
constexpr std::int32_t x = -1, y = -2, Plus = 0, Minus = 1;

// x + y in the first of three genes of head 6, x - x in the others.
std::vector<std::int32_t> sumCodes()
{
    std::vector<std::int32_t> codes;
    for (const std::int32_t root : {Plus, Minus, Minus}) {
        codes.push_back(root);
        codes.push_back(x);
        codes.push_back(root == Plus ? y : x);
        // Root, two arguments and ten fillers make 13 codes: a head of 6 and, for two-argument
        // functions, a tail of 6 x (2 - 1) + 1 = 7. The fillers are never read, since the root's
        // arguments already end the expression.
        codes.insert(codes.end(), 10, x);
    }
    return codes;
}

// The order differs from the panel's columns, where testing fitness comes before training
// R-square: {5, -1, -1, 0.5} shows as 5, -1, UNDEFINED, 0.5.
struct HistoryFigures {
    double trainFit, trainRsq, testFit, testRsq;
};

// What the wait dialog shows while the engine reports: its captions and texts.
class WaitDialogWatch {
public:
    // The click that starts a test returns only when the test is over, so a timer looks at the
    // dialog from inside the event loop that runs meanwhile. The watch has to be created before
    // the click.
    WaitDialogWatch()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<shell::frmWait*>(widget); dialog != nullptr && dialog->isVisible()) {
                    captions << dialog->windowTitle();
                    texts << dialog->findChild<QLabel*>(QStringLiteral("lblValue"))->text();
                    if (cancel)
                        QTest::keyClick(dialog, Qt::Key_Escape);
                }
        });
        timer_.start(0);
    }
    QSet<QString> captions;
    QSet<QString> texts;
    // Set before the click; Escape then goes to the dialog on each tick that finds it visible.
    bool cancel = false;

private:
    // Declared last and so destroyed first: the timer stops before the sets its slot writes to are
    // gone.
    QTimer timer_;
};

// Holds a panel on screen with a host that records its notifications, and helpers that read back
// the panel's widgets and the run file. A test makes a run, hands it to the panel by Init or
// Restore, works the widgets, then compares panel, models, host and file.
class HistoryPanelTest : public ::testing::Test {
protected:
    HistoryPanelTest()
    {
        panel.resize(900, 500);
        panel.show();
        // The object behind DLLcomm::Program() is not the fixture's own, so the function set here
        // would outlast the test; the destructor takes it out again.
        runcontrol::DLLcomm::Program().SetTimeSeriesTesting(&SharedRunStats::CalculateTimeSeriesTesting);
    }
    ~HistoryPanelTest() override { runcontrol::DLLcomm::Program().SetTimeSeriesTesting(nullptr); }

    // A run of x + y with three models of these figures, the last one current, saved.
    std::shared_ptr<::Run> makeRun(const std::vector<HistoryFigures>& pFigures,
                                   const testruns::SmallRunOptions& pOptions = {})
    {
        const std::shared_ptr<::Run> run =
            testruns::createSmallRun(runs.dir.filePath(QStringLiteral("history%1.dov").arg(++count_)), pOptions);
        int generation = 10;
        for (const HistoryFigures& f : pFigures) {
            const std::shared_ptr<Model> model = run->RunModels()->CreateModel(run);
            model->Init1(run, sumCodes());
            model->SetGenerations(generation++);
            model->SetTrainingFitness(f.trainFit);
            model->SetTrainingRSquare(f.trainRsq);
            model->SetTestingFitness(f.testFit);
            model->SetTestingRSquare(f.testRsq);
        }
        // The run is saved first and its dirty flag then cleared, so a flag found set later comes
        // from the panel, and storedModels has a file to read.
        run->Save(run->Path(), pwModelsAndParams);
        run->SetIsDirty(false);
        return run;
    }

    QTreeWidget& list() const { return *panel.findChild<QTreeWidget*>(QStringLiteral("lstModels")); }
    QStringList rowTexts(int pRow) const
    {
        QStringList texts;
        for (int col = 0; col < 6; ++col)
            texts << list().topLevelItem(pRow)->text(col);
        return texts;
    }
    QList<int> checkedRows() const
    {
        QList<int> rows;
        for (int r = 0; r < list().topLevelItemCount(); ++r)
            if (list().topLevelItem(r)->checkState(0) == Qt::Checked)
                rows << r;
        return rows;
    }
    QLabel& label(const char* pName, int pIndex) const
    {
        // Labels of one name are told apart by their Index property: in the summary 1 is training
        // and 2 testing. A label without the property reads as 0.
        for (QLabel* l : panel.findChildren<QLabel*>(QLatin1String(pName)))
            if (l->property("Index").toInt() == pIndex)
                return *l;
        ADD_FAILURE() << pName << pIndex;
        static QLabel none;
        return none;
    }
    // Button 0 tests the current model, 1 tests all, 2 refreshes all.
    QPushButton& action(int pIndex) const
    {
        for (QPushButton* b : panel.findChildren<QPushButton*>(QStringLiteral("cmdResAction")))
            if (b->property("Index").toInt() == pIndex)
                return *b;
        ADD_FAILURE() << "cmdResAction " << pIndex;
        static QPushButton none;
        return none;
    }
    // The Models table as the file holds it: the Selected flags, and the rest of each row.
    static QStringList storedModels(const QString& pPath, bool pSelected)
    {
        // Reads the file through a connection of its own, so the result shows what was saved, not
        // what the run holds in memory.
        platform::Database db = platform::Database::openRunFile(pPath, platform::OpenMode::ReadOnly);
        QStringList rows;
        const platform::Recordset models = db.query(QStringLiteral("SELECT * FROM Models ORDER BY \"index\""));
        const int selected = models.fieldIndex(QStringLiteral("Selected"));
        for (int r = 0; r < models.rowCount(); ++r) {
            QStringList fields;
            // With pSelected true only the Selected field passes, with false every field but it.
            // With the third of three models current, true gives "0", "0", "1".
            for (int f = 0; f < models.fieldCount(); ++f)
                if ((f == selected) == pSelected)
                    fields << models.value(r, f).toString();
            rows << fields.join(u'|');
        }
        return rows;
    }

    // The panel is built from the context and the host, so both are declared before it and outlive
    // it.
    shelltest::ShellTestContext shell;
    shelltest::RecordingPanelHost host;
    ctlHistory panel{shell.context(), host};
    tsruns::Runs runs;

private:
    int count_ = 0;
};

// A negative R-square reads UNDEFINED, a negative fitness stays a number, and kNoValue reads "--"
// in either.
TEST_F(HistoryPanelTest, RowsShowTheFiguresByTheirRulesAndTheSummaryTheBestRows)
{
    const std::shared_ptr<::Run> run =
        makeRun({{5, -1, -1, 0.5}, {9, kNoValue, kNoValue, 0.25}, {9, 0.75, 7, -1}}, {.testingSet = true});
    std::shared_ptr<::Run> data = run;
    panel.Restore(data, QStringLiteral("0"));

    EXPECT_EQ(rowTexts(0), (QStringList{"Model 1", "10", "5", "-1", "UNDEFINED", "0.5"}));
    EXPECT_EQ(rowTexts(1), (QStringList{"Model 2", "11", "9", "--", "--", "0.25"}));
    EXPECT_EQ(rowTexts(2), (QStringList{"Model 3", "12", "9", "7", "0.75", "UNDEFINED"}));
    EXPECT_EQ(checkedRows(), QList<int>{2});
    EXPECT_EQ(list().currentItem(), list().topLevelItem(2));
    // Equal figures: the later row; figures below 0 never count.
    EXPECT_EQ(label("lblFitness", 1).text(), " Model 3: 9");
    EXPECT_EQ(label("lblRsquare", 1).text(), " Model 3: 0.75");
    EXPECT_EQ(label("lblFitness", 2).text(), " Model 3: 7");
    EXPECT_EQ(label("lblRsquare", 2).text(), " Model 1: 0.5");
    EXPECT_EQ(label("lblMaxFitness", 1).text(), " 0");
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(action(i).isEnabled()) << i;
    EXPECT_FALSE(run->IsDirty());
    EXPECT_TRUE(panel.CanCopy());
    EXPECT_FALSE(panel.CanPrint());

    panel.CopyToClipBoard();
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith("Model\tGeneration\tTraining Fitness\tTesting Fitness\tTraining R-square\tTesting "
                                  "R-square\r\nModel 1\t10\t5\t"));
    EXPECT_TRUE(copied.endsWith("Model 3\t12\t9\t7\t0.75\tUNDEFINED"));
    // Breaks stand only between lines: a header and three rows give three, with none at the end.
    EXPECT_EQ(copied.count(QStringLiteral("\r\n")), 3);

    QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
    EXPECT_TRUE(panel.grab().save(QStringLiteral(SCREENSHOT_DIR "/history.png")));
    EXPECT_TRUE(shell.errors().reports.empty());
}

// The columns share the list's width as it is when the panel is shown, also when the run was
// restored while the panel was hidden and small, as the window restores panels not in view.
TEST_F(HistoryPanelTest, ColumnsShareTheWidthOfTheListAsShown)
{
    panel.hide();
    panel.resize(300, 200);
    std::shared_ptr<::Run> data = makeRun({{5, -1, -1, 0.5}});
    panel.Restore(data, QStringLiteral("0"));
    panel.resize(1200, 500);
    panel.show();
    QApplication::processEvents();
    const int share = list().viewport()->width() / 6;
    // A layout kept from the 300 pixel width would give at most 300 / 6 = 50 a column, so this
    // shows that the list has grown.
    ASSERT_GT(share, 150);
    for (int col = 0; col < 6; ++col) {
        EXPECT_GT(list().columnWidth(col), share - 10) << col;
        EXPECT_LE(list().columnWidth(col), share) << col;
    }
}

// The checked row is the current model, so exactly one row is checked after each step, even after
// its own box is cleared.
TEST_F(HistoryPanelTest, CheckingOrClickingARowMakesItTheOnlyCurrentModel)
{
    const std::shared_ptr<::Run> run = makeRun({{5, 0.5, 1, 0.5}, {9, 0.5, 1, 0.5}, {9, 0.5, 1, 0.5}});
    panel.Init(run);
    const QStringList before = storedModels(run->Path(), false);
    // Model 3 is current at first, as the last one made. Clearing its box puts the check back; the
    // next two steps move it to another row, by checkbox and by click.
    const struct {
        const char* action;
        int row;
        QList<int> checked;
    } steps[] = {
        {"uncheck", 2, {2}},
        {"check", 0, {0}},
        {"click", 1, {1}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.action);
        // Cleared on each step, so that each one has to set the flag itself, also the first, which
        // leaves the same model current.
        run->SetIsDirty(false);
        QTreeWidgetItem* item = list().topLevelItem(step.row);
        if (QByteArray(step.action) == "click") {
            const QRect rect = list().visualItemRect(item);
            // visualItemRect gives viewport coordinates, so the click goes to the viewport, not to
            // the list.
            QTest::mouseClick(list().viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        } else {
            item->setCheckState(0, QByteArray(step.action) == "check" ? Qt::Checked : Qt::Unchecked);
        }
        EXPECT_EQ(checkedRows(), step.checked);
        const int current = step.checked.front() + 1;
        EXPECT_EQ(run->RunModels()->CurrentModelIndex(), current);
        EXPECT_EQ(host.last(QStringLiteral("ModelSelected")).text, QStringLiteral("Model %1").arg(current));
        EXPECT_TRUE(run->IsDirty());
        QStringList selected{"0", "0", "0"};
        selected[current - 1] = QStringLiteral("1");
        EXPECT_EQ(storedModels(run->Path(), true), selected);
    }
    // Only the Selected flags changed in the file.
    EXPECT_EQ(storedModels(run->Path(), false), before);
    EXPECT_TRUE(shell.errors().reports.empty());
}

// The models carry testing figures of 3 and 0.25, but the run is made without a testing set, so
// the panel hides them and offers no test.
TEST_F(HistoryPanelTest, WithoutTestingFiguresOnlyRefreshAllRunsAndRenewsTheTrainingFigures)
{
    const std::shared_ptr<::Run> run = makeRun({{5, 0.5, 3, 0.25}, {9, 0.5, 3, 0.25}, {9, 0.5, 3, 0.25}});
    panel.Init(run);
    EXPECT_EQ(rowTexts(0).mid(3, 1), QStringList{"--"});
    EXPECT_EQ(rowTexts(0)[5], "--");
    EXPECT_EQ(label("lblFitness", 2).text(), " --");
    EXPECT_EQ(label("lblMaxFitness", 2).text(), " --");
    EXPECT_FALSE(action(0).isEnabled());
    EXPECT_FALSE(action(1).isEnabled());
    ASSERT_TRUE(action(2).isEnabled());

    QTest::mouseClick(&action(2), Qt::LeftButton);
    // x + y fits the ten samples exactly: relative error, 10 x 100.
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(rowTexts(r).mid(2, 3), (QStringList{"1000", "--", "1"})) << r;
    // The testing fitness of 3 is hidden, not erased: the refresh leaves it in the model.
    for (const std::shared_ptr<Model>& model : run->RunModels()->NewEnum()) {
        EXPECT_EQ(model->TrainingFitness(), 1000);
        EXPECT_EQ(model->TrainingFitnessMax(), 1000);
        EXPECT_EQ(model->TestingFitness(), 3);
    }
    // One ModelSelected for each model, as each becomes current in turn; the last therefore stays
    // checked.
    EXPECT_EQ(host.names(), (QStringList{"BeforeTestingStarts", "ModelSelected", "ModelSelected", "ModelSelected",
                                         "TestingFinishes"}));
    EXPECT_EQ(checkedRows(), QList<int>{2});
    EXPECT_TRUE(run->IsDirty());
    EXPECT_TRUE(shell.errors().reports.empty());
}

TEST_F(HistoryPanelTest, ATimeSeriesInTestingModeIsTestedRecursively)
{
    // The series' exact next value: no testing set, the held-back values of the training set.
    const std::shared_ptr<::Run> run = runs.make({.heldBack = true});
    // Cleared so that the 400 below can only come from the test.
    run->RunModels()->CurrentModel()->SetTestingFitness(kNoValue);
    panel.Init(run);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(action(i).isEnabled()) << i;

    const WaitDialogWatch watch;
    QTest::mouseClick(&action(0), Qt::LeftButton);
    EXPECT_TRUE(watch.texts.contains(QStringLiteral("4 recursive iterations.")))
        << watch.texts.values().join(u',').toStdString();
    EXPECT_TRUE(watch.captions.contains(QStringLiteral("Testing Model 1")));
    // Four held-back points at up to 100 each give 400, both as the figure and as the maximum.
    EXPECT_EQ(rowTexts(0).mid(3, 1), QStringList{"400"});
    EXPECT_EQ(rowTexts(0)[5], "1");
    EXPECT_EQ(run->RunModels()->CurrentModel()->TestingFitnessMax(), 400);
    EXPECT_EQ(label("lblFitness", 2).text(), " Model 1: 400");
    EXPECT_TRUE(shell.errors().reports.empty());
}

TEST_F(HistoryPanelTest, TestAllEndsOnTheLastRowAndAFailedTestKeepsTheMaximum)
{
    // A time series whose cube overflows on the tested points: no testing figures at all.
    const std::shared_ptr<::Run> run = runs.make({.heldBack = true, .shape = tsruns::Shape::Cube});
    Model& model = *run->RunModels()->CurrentModel();
    // An old maximum that no test here would give, to show whether a new one is written: 400, for
    // four points at 100, replaces it although the fitness itself ends without a value.
    model.SetTestingFitnessMax(55);
    panel.Init(run);
    QTest::mouseClick(&action(1), Qt::LeftButton);
    EXPECT_EQ(rowTexts(0).mid(3, 1), QStringList{"--"});
    EXPECT_EQ(rowTexts(0)[5], "--");
    EXPECT_EQ(model.TestingFitness(), kNoValue);
    EXPECT_EQ(model.TestingFitnessMax(), 400);
    EXPECT_EQ(label("lblFitness", 2).text(), " --");
    EXPECT_EQ(checkedRows(), QList<int>{0});
    EXPECT_EQ(host.names(), (QStringList{"BeforeTestingStarts", "ModelSelected", "TestingFinishes"}));
}

TEST_F(HistoryPanelTest, CancelDuringRefreshAllKeepsTheInterruptedFiguresAndSkipsTheRest)
{
    const std::shared_ptr<::Run> run =
        makeRun({{5, 0.5, 3, 0.25}, {6, 0.5, 3, 0.25}, {7, 0.5, 3, 0.25}}, {.testingSet = true});
    panel.Init(run);
    WaitDialogWatch watch;
    watch.cancel = true;
    QTest::mouseClick(&action(2), Qt::LeftButton);

    // Only the first model was begun: a full refresh of three would report ModelSelected three
    // times.
    EXPECT_EQ(host.names(), (QStringList{"BeforeTestingStarts", "ModelSelected", "TestingFinishes"}));
    const std::vector<std::shared_ptr<Model>> models = run->RunModels()->NewEnum();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(models[static_cast<std::size_t>(i)]->TrainingFitness(), 5 + i) << i;
        EXPECT_EQ(models[static_cast<std::size_t>(i)]->TestingFitness(), 3) << i;
        EXPECT_EQ(rowTexts(i)[2], QString::number(5 + i)) << i;
    }
    // The interrupted model stays current, though Model 3 was current when the refresh began.
    EXPECT_EQ(checkedRows(), QList<int>{0});
    // A cancelled refresh has to leave list and frame usable, ready for the next action.
    EXPECT_TRUE(list().isEnabled());
    EXPECT_TRUE(panel.findChild<QFrame*>(QStringLiteral("frHist"))->isEnabled());
}

}  // namespace
