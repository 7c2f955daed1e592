// A window minimised is no panel hidden: after the main window has been minimised and restored as
// the window system does it, each panel's own commands give what they give without the minimise,
// and a run evolving meanwhile goes on and shows every generation after the restore.
#include "ProgramWindowFixture.h"

#include "WizardFixtures.h"

#include "codeview/ctlDrawing.h"
#include "config/ctlFunctionList.h"
#include "dataview/ctlData.h"
#include "runcontrol/Chart.h"

#include "grid/FlexGridView.h"

#include "shell/core/LinkMarkers.h"
#include "shell/core/RunSharedFunctions.h"

#include "datasets/IDataSet3.h"
#include "objectmodel/FunctionSet.h"

#include "testruns/SmallRun.h"

#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <stdexcept>
#include <string>

using shell::MsgAnswer;

namespace {

// The hide and show events that reach a widget, each marked whether the window system sent it.
class VisibilityEvents final : public QObject {
public:
    // The widget is borrowed, not owned: it must outlive this object, because the destructor still
    // reaches it to take the filter off.
    explicit VisibilityEvents(QWidget& pWidget) : widget_(pWidget) { widget_.installEventFilter(this); }
    ~VisibilityEvents() override { widget_.removeEventFilter(this); }

    // In order of arrival. An event the program caused by its own hide or show call is kept
    // without the prefix, as plain "hide" or "show", so the two origins can be told apart.
    QStringList seen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide || event->type() == QEvent::Show)
            seen << QLatin1String(event->spontaneous() ? "spontaneous " : "") +
                        QLatin1String(event->type() == QEvent::Hide ? "hide" : "show");
        // The filter only records. The base class returns false, so the widget still receives the
        // event and behaves as it would unwatched.
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& widget_;
};

// Searches all descendants, not just direct children. A negative index takes the first one of that
// name; otherwise the number is looked for under both spellings of the property.
template <class T>
T* child(QWidget& parent, const char* name, int index = -1)
{
    for (T* found : parent.findChildren<T*>(QLatin1String(name)))
        if (index < 0 || found->property("Index").toInt() == index || found->property("index").toInt() == index)
            return found;
    // Throwing instead of returning null lets callers dereference the result at once; a misspelt
    // name then ends the test with the name in the message.
    throw std::runtime_error(std::string(name) + " " + std::to_string(index) + " is missing");
}

// The key joins a group and a name with #, as in "set_gen#Chromosomes". The value comes from the
// run itself, not from a box on a panel.
QString parameter(const std::shared_ptr<::Run>& run, const char* key)
{
    return shell::GetParameter(QLatin1String(key), *run).toString();
}

// A command of a panel, used on a run opened afresh.
struct Command {
    // Names the command in the trace of a failed comparison. The functions below run in the order
    // open, prepare, use, result, and all of them run twice, so none may rely on being called
    // once.
    const char* what;
    // The run file to open; none shows the start page.
    std::function<QString()> open;
    // The tree node that shows the panel, by its tag's field.
    const char* field;
    // Done before the minimise, when given.
    std::function<void(QWidget& panel)> prepare;
    // The step under test: it runs right after the restore, or right after prepare in the pass
    // without a minimise.
    std::function<void(QWidget& panel)> use;
    // What the command leaves, read after it.
    std::function<QStringList(QWidget& panel)> result;
};

class MinimisedWindowTest : public ProgramWindowTest {
protected:
    // Minimised and restored as the window system does it: every shown child is hidden and shown
    // again by spontaneous events.
    void minimiseAndRestore(QWidget& panel)
    {
        // Attached just before the minimise and dropped on return, so hides and shows from opening
        // the panel or from the later command are not counted.
        const VisibilityEvents events(panel);
        window->showMinimized();
        // Lets the events of the state change be delivered before the state is checked and the
        // window restored.
        QCoreApplication::processEvents();
        EXPECT_TRUE(window->isMinimized());
        window->showNormal();
        QCoreApplication::processEvents();
        EXPECT_FALSE(window->isMinimized());
        // Exactly one pair, in this order. An entry without "spontaneous" would mean that the
        // program hid or showed the panel itself, which is not the case meant to be tried here.
        EXPECT_EQ(events.seen, QStringList({"spontaneous hide", "spontaneous show"}));
    }

    // The command used on a fresh run, with or without a minimise between showing the panel and
    // the command: what it leaves, the messages shown and the errors reported.
    QStringList resultOf(const Command& c, bool minimised)
    {
        // When open makes its file by evolving a run in this same window, it has closed that run
        // again before OpenRunCommand is called, since the argument is evaluated first.
        if (c.open)
            window->OpenRunCommand(c.open());
        if (c.field != nullptr)
            click(nodeOf(QLatin1String(c.field)));
        QWidget* panel = shownPanel();
        // An ASSERT macro cannot be used in a function that returns a value, so the failure is
        // added by hand and an empty list goes back.
        if (panel == nullptr) {
            ADD_FAILURE() << "no panel shown";
            return {};
        }
        if (c.prepare)
            c.prepare(*panel);
        // Cleared after opening and preparing, so the messages added to the result are those of
        // the command. Answers and dialog handlers are therefore set in use, after this line, and
        // not in prepare.
        prompter().clearPrompts();
        if (minimised)
            minimiseAndRestore(*panel);
        c.use(*panel);
        // Work that the command left for the event loop is done before the result is read.
        QCoreApplication::processEvents();
        QStringList result = c.result(*panel);
        result << prompter().messages();
        // Errors become part of the compared text, so one that appears only after a minimise makes
        // the two lists differ. Unlike the messages, these include errors reported while the run
        // was opened.
        for (const shelltest::ErrorReport& report : shell.errors().reports)
            result << QStringLiteral("reported %1 %2").arg(report.number).arg(report.source);
        // Without this, an error of the first pass would be listed again in the second and the
        // lists would differ for no reason of the minimise.
        shell.errors().reports.clear();
        closeEveryRun();
        return result;
    }

    // Leaves the window without a run, so each pass and the start page command begin from the same
    // state. The answer is queued only for a changed run; one queued for an unchanged run could be
    // left over for a later question.
    void closeEveryRun()
    {
        while (window->openRuns().count() > 0) {
            if (window->currentRun()->IsDirty())
                prompter().answer(MsgAnswer::No);
            window->mnuFileClose_Click();
        }
    }

    // A small run written afresh: x + y from ten samples, or a series.
    QString smallRun(const QString& name, const testruns::SmallRunOptions& options = {})
    {
        const QString path = dir.filePath(name);
        // Both passes ask for the same name, so the file that the first one left, perhaps changed
        // by its command, must go before a fresh one is written.
        QFile::remove(path);
        testruns::createSmallRun(path, options)->Dispose(true);
        return path;
    }

    // The next wizard takes the text file of twelve samples of x, y and the target, and finishes.
    void wizardTakesTwelveSamples()
    {
        const QString replacement = writeFile("twelve.txt", culdanetest::numberRows(12, 3));
        // Only registers the handler, so it must be called before the click that opens the wizard.
        // The path is captured by copy because the handler runs after this function has returned.
        prompter().onModal(
            [=](QDialog& dialog) { return culdanetest::WindowView(dialog).finishOnTextFile(replacement); });
    }

    // What the data panel shows and the run holds.
    QStringList dataOf(QWidget& panel)
    {
        // The cast to a reference throws if the panel shown is not the data panel, so a wrong tree
        // node cannot pass unnoticed.
        auto& data = dynamic_cast<ctlData&>(panel);
        const std::shared_ptr<::Run> run = window->currentRun();
        const std::shared_ptr<IDataSet3> testing = run->GetDataSet(dsTestingSet);
        // Every entry carries its label, so a failed comparison tells which figure differs. A run
        // without a testing set gives -1 rows, which keeps it apart from an empty set with 0.
        return {QStringLiteral("tab %1").arg(data.Status()),
                QStringLiteral("samples box %1").arg(data.samplesBox()->text()),
                QStringLiteral("samples box enabled %1").arg(data.samplesBox()->isEnabled()),
                QStringLiteral("reset enabled %1").arg(data.resetButton()->isEnabled()),
                QStringLiteral("variables %1 %2").arg(data.dataLabel(1)->text(), data.terminalCountBox()->text()),
                QStringLiteral("grid rows %1").arg(data.grid()->Rows()),
                QStringLiteral("training rows %1").arg(run->GetDataSet(dsTrainingSet)->Rows()),
                QStringLiteral("testing rows %1").arg(testing ? testing->Rows() : -1),
                QStringLiteral("train_Samples %1").arg(parameter(run, "data#train_Samples")),
                QStringLiteral("run changed %1").arg(run->IsDirty())};
    }

    static void clickTestingTab(QWidget& panel)
    {
        QTabBar& tabs = *dynamic_cast<ctlData&>(panel).tabs();
        // A real click at the centre of the second tab, in the tab bar's own coordinates, takes
        // the path of a user's click, where setting the index would bypass the mouse handling.
        QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(1).center());
    }

    static void typeInto(QLineEdit& box, const QString& text)
    {
        // Typing replaces the selected text. Without the selection, a 4 typed at the end of a box
        // holding 10 would give 104.
        box.selectAll();
        QTest::keyClicks(&box, text);
        QTest::keyClick(&box, Qt::Key_Return);
    }

    // The run evolved for twenty generations in the window, with the models it found.
    static void evolve(QWidget& runPanel)
    {
        child<QComboBox>(runPanel, "cmbStopCondition")->setCurrentIndex(0);
        typeInto(*child<QLineEdit>(runPanel, "txtStopValue"), "20");
        // The click comes back only when the evolution is over, so callers may save or read the
        // figures straight after it.
        child<QPushButton>(runPanel, "cmdResAction", 0)->click();
    }

    // A copy of a small run with a testing set that was evolved once in the window, so that every
    // copy holds the same models.
    QString evolvedRun(bool timeSeries)
    {
        // One file for each kind of run, so the series and the plain run do not take each other's
        // place. The first call evolves and saves it; later calls find it and only copy.
        const QString evolved = dir.filePath(timeSeries ? "EvolvedSeries.dov" : "Evolved.dov");
        if (!QFile::exists(evolved)) {
            testruns::SmallRunOptions options;
            options.testingSet = true;
            options.timeSeries = timeSeries;
            // Passing just the file name makes smallRun write to the very path in evolved, so the
            // save below puts the models where the next call looks for them.
            window->OpenRunCommand(smallRun(QFileInfo(evolved).fileName(), options));
            click(nodeOf("RUN"));
            evolve(*shownPanel());
            // Must come before closeEveryRun, which answers No for a run that still has changes.
            window->mnuFileSave_Click();
            closeEveryRun();
        }
        const QString copy = dir.filePath("Copy.dov");
        // QFile::copy does not overwrite, so the previous copy has to go first. The name stays the
        // same for both passes, so nothing that shows it can make their results differ.
        QFile::remove(copy);
        EXPECT_TRUE(QFile::copy(evolved, copy));
        return copy;
    }

    // x + y, a little off: an evolution of it runs to its stop condition, never ending early at a
    // model that hits the maximum fitness, which the random first population may hold.
    QString runFile()
    {
        testruns::SmallRunOptions options;
        options.inexactTarget = true;
        return smallRun("Sum.dov", options);
    }
    QString runWithTestingSet()
    {
        // The target stays exact here: this run is only looked at in the data panel, never
        // evolved.
        testruns::SmallRunOptions options;
        options.testingSet = true;
        return smallRun("Tested.dov", options);
    }
};

}  // namespace

TEST_F(MinimisedWindowTest, EveryPanelsCommandsActAfterARestoreAsWithoutTheMinimise)
{
    const auto data = [this](QWidget& panel) { return dataOf(panel); };
    const auto modelled = [this] { return evolvedRun(false); };
    const auto sum = [this] { return runFile(); };
    const auto dataPanel = [](QWidget& panel) -> ctlData& { return dynamic_cast<ctlData&>(panel); };
    // An empty pair of braces leaves a function unset, which resultOf tests before calling it. The
    // lambdas refer to the locals above, which live until the loop below has ended.
    const Command commands[] = {
        {"data: change data set",
         sum,
         "DATA",
         {},
         [&](QWidget& panel) {
             wizardTakesTwelveSamples();
             dataPanel(panel).changeSetButton()->click();
         },
         data},
        {"data: reset",
         sum,
         "DATA",
         {},
         [&](QWidget& panel) {
             // The smaller sample count is entered first so that the reset has a change to act on.
             typeInto(*dataPanel(panel).samplesBox(), "4");
             dataPanel(panel).resetButton()->click();
         },
         data},
        {"data: a new sample count",
         sum,
         "DATA",
         {},
         [&](QWidget& panel) { typeInto(*dataPanel(panel).samplesBox(), "6"); },
         data},
        {"data: refresh", sum, "DATA", {}, [&](QWidget& panel) { dataPanel(panel).refreshButton()->click(); }, data},
        {"data: the testing set tab",
         [this] { return runWithTestingSet(); },
         "DATA",
         {},
         [](QWidget& panel) { clickTestingTab(panel); },
         data},
        {"data: the testing set tab of a run without one",
         sum,
         "DATA",
         {},
         [this](QWidget& panel) {
             prompter().answer(MsgAnswer::No);
             clickTestingTab(panel);
         },
         data},
        {"edit: change training data",
         sum,
         "DATA",
         {},
         [this](QWidget&) {
             // The menu command goes to the window instead of the panel, but the data panel is
             // open, so its figures must follow the change as well.
             wizardTakesTwelveSamples();
             window->mnuEditChangeData_Click(1);
         },
         data},
        {"settings: a changed field",
         sum,
         "SETTINGS",
         {},
         [](QWidget& panel) { typeInto(*child<QLineEdit>(panel, "txtOpVals", 2), "77"); },
         [this](QWidget&) {
             // Read from the run, not from the box, so the comparison covers whether the typed
             // value was stored.
             return QStringList{parameter(window->currentRun(), "set_gen#Chromosomes"),
                                QString::number(window->currentRun()->IsDirty())};
         }},
        {"functions: a function checked",
         sum,
         "FUNCTIONSET",
         {},
         [](QWidget& panel) {
             // The row is found by the text in its third column, so the order of the list does not
             // matter.
             QTreeWidget& rows = *panel.findChild<config::ctlFunctionList*>("ctlMathFuncs")->InnerList();
             for (int i = 0; i < rows.topLevelItemCount(); ++i)
                 if (rows.topLevelItem(i)->text(2) == "Sqrt")
                     rows.topLevelItem(i)->setCheckState(0, Qt::Checked);
         },
         [this](QWidget&) {
             return QStringList{QString::number(window->currentRun()->FunctionSet()->FunctionsCount()),
                                QString::number(window->currentRun()->IsDirty())};
         }},
        {"run: an evolution",
         sum,
         "RUN",
         {},
         [](QWidget& panel) { evolve(panel); },
         [this](QWidget& panel) {
             // None of these figures depends on which models were found: the generation shown, the
             // chart's position and whether the run counts as changed.
             return QStringList{child<QLabel>(panel, "lblVal", 0)->text(),
                                QString::number(child<runcontrol::Chart>(panel, "rtChart")->Series(0)->CurrentPoint),
                                QString::number(window->currentRun()->IsDirty())};
         }},
        {"results: refresh",
         modelled,
         "RESULTS",
         {},
         [](QWidget& panel) { child<QPushButton>(panel, "cmdRefresh")->click(); },
         [](QWidget& panel) {
             QStringList stats;
             for (QLabel* label : panel.findChildren<QLabel*>("lblStats"))
                 stats << label->text();
             return stats;
         }},
        {"time-series results: a prediction",
         [this] { return evolvedRun(true); },
         "PREDICTIONS",
         {},
         [](QWidget& panel) {
             typeInto(*child<QLineEdit>(panel, "txtPrediction"), "3");
             child<QPushButton>(panel, "cmdPredict")->click();
         },
         [](QWidget& panel) {
             const FlexGridView& grid = *child<FlexGridView>(panel, "dgData");
             return QStringList{QString::number(grid.Rows()), grid.TextMatrix(grid.Rows() - 1, 1)};
         }},
        {"history: test all",
         modelled,
         "HISTORY",
         {},
         [](QWidget& panel) { child<QPushButton>(panel, "cmdResAction", 1)->click(); },
         [](QWidget& panel) {
             // Compares every cell of every model, which works only because both passes open
             // copies of the same evolved run.
             QStringList rows;
             QTreeWidget& list = *child<QTreeWidget>(panel, "lstModels");
             for (int i = 0; i < list.topLevelItemCount(); ++i)
                 for (int c = 0; c < list.columnCount(); ++c)
                     rows << list.topLevelItem(i)->text(c);
             return rows;
         }},
        {"code: another language",
         modelled,
         "CODE",
         {},
         [](QWidget& panel) {
             auto& languages = *child<QComboBox>(panel, "cmbLang");
             // Takes whichever language is last in the list, so the test names none.
             languages.setCurrentIndex(languages.count() - 1);
         },
         [](QWidget& panel) {
             return QStringList{child<QComboBox>(panel, "cmbLang")->currentText(),
                                child<QTextBrowser>(panel, "wbCode")->toPlainText()};
         }},
        {"model: redraw", modelled, "CODE",
         [](QWidget& panel) {
             // Done before the minimise, so the tree is already on view when the window goes and
             // the command itself only has to scroll it.
             auto& languages = *child<QComboBox>(panel, "cmbLang");
             languages.setCurrentIndex(languages.findText("Expression Tree"));
         },
         [](QWidget& panel) {
             QScrollBar& down = *child<QScrollBar>(panel, "vScroll");
             down.setValue(down.maximum() / 2);
         },
         [](QWidget& panel) {
             const codeview::TreeDisplay& trees = child<codeview::ctlDrawing>(panel, "ctlTree")->Display();
             QStringList drawn;
             for (const auto& node : trees.Nodes().Entries())
                 drawn << QStringLiteral("%1 %2 %3").arg(node.Text).arg(node.X).arg(node.Y);
             // Text and position of each node are compared, so a tree laid out differently after
             // the restore fails even if it holds the same nodes.
             return drawn;
         }},
        {"run page: copy the report",
         [this] { return sampleCopy("Var1_01"); },
         "MAIN",
         {},
         [this](QWidget&) { window->mnuEditCopy_Click(); },
         [](QWidget&) { return QStringList{QApplication::clipboard()->text()}; }},
        {"start page: a recent run",
         {},
         nullptr,
         {},
         [this](QWidget& panel) {
             const QString path = runFile();
             // Emits the browser's signal in place of a click on a link. The path is
             // percent-encoded so that characters with a meaning in a URL survive the way through
             // QUrl.
             emit child<QTextBrowser>(panel, "wbBrowser")
                 ->anchorClicked(QUrl(QStringLiteral("#MRU#") + shell::PercentEncodedPath(path)));
         },
         [this](QWidget&) {
             return QStringList{QString::number(window->openRuns().count()),
                                window->currentRun() ? window->currentRun()->Name() : QString()};
         }},
    };
    for (const Command& c : commands) {
        SCOPED_TRACE(c.what);
        // The pass without a minimise supplies the expected values, so the table above needs none
        // of its own.
        const QStringList plain = resultOf(c, false);
        EXPECT_EQ(resultOf(c, true), plain);
    }
}

TEST_F(MinimisedWindowTest, ARunEvolvingWhileMinimisedGoesOnAndShowsEveryGenerationAfterTheRestore)
{
    window->OpenRunCommand(runFile());
    click(nodeOf("RUN"));
    QWidget& panel = *shownPanel();
    child<QComboBox>(panel, "cmbStopCondition")->setCurrentIndex(0);
    typeInto(*child<QLineEdit>(panel, "txtStopValue"), "300");
    // In place before the evolution starts, because the minimise happens inside the click on the
    // button below.
    const VisibilityEvents events(panel);
    QString generationAtMinimise;
    // The first pause of the evolution for window messages minimises the window.
    QTimer::singleShot(0, window.get(), [&] {
        // Runs while the click below is still being handled, since the timer can fire only once
        // events are processed. The label is read before the minimise to show how far the
        // evolution had come.
        generationAtMinimise = child<QLabel>(panel, "lblVal", 0)->text();
        window->showMinimized();
    });
    child<QPushButton>(panel, "cmdResAction", 0)->click();
    // Still minimised after the click has come back: the rest of the evolution ran with the panel
    // hidden.
    EXPECT_TRUE(window->isMinimized());
    EXPECT_FALSE(window->evolving());
    // Shows that generations were left to run when the window was minimised. The label pads its
    // number, as in " 300", hence the trim.
    EXPECT_NE(generationAtMinimise.trimmed(), "300");

    window->showNormal();
    QCoreApplication::processEvents();
    // The hide dates from the middle of the evolution and the show from the restore; the evolution
    // itself neither hid nor showed the panel.
    EXPECT_EQ(events.seen, QStringList({"spontaneous hide", "spontaneous show"}));
    EXPECT_EQ(child<QLabel>(panel, "lblVal", 0)->text(), " 300");
    // After 300 generations the series stands at 301, one past their number. Points left out while
    // the panel was hidden would leave it lower.
    EXPECT_EQ(child<runcontrol::Chart>(panel, "rtChart")->Series(0)->CurrentPoint, 301);
    EXPECT_TRUE(window->currentRun()->RunModels()->count() > 0);
    EXPECT_TRUE(shell.errors().reports.empty());
    EXPECT_EQ(prompter().messages(), QStringList());
}
