/*
 * Exercises the functions panel, with its math list and its UDF list, against a real run file in a
 * temporary folder. An action in a list passes through the panel, which may ask the user, then
 * changes the function set of the run and may raise ConsistencyBroken. A scripted prompter answers
 * the message boxes and drives the script editor, so answers and dialog handlers must be queued
 * before the click that needs them. Each test starts with the run loaded and the event record
 * empty.
 */
#include "config/ctlFunctionList.h"
#include "config/ctlFunctions.h"
#include "config/frmScript.h"

#include "shell/core/SettingsKeys.h"
#include "shelltest/RecordingPanelHost.h"
#include "shelltest/ShellTestContext.h"
#include "testruns/RunFixtures.h"
#include "testruns/SmallRun.h"

#include "objectmodel/FunctionSet.h"
#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"

#include <gtest/gtest.h>

#include <functional>

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using config::ctlFunctionList;
using config::frmScript;

namespace {

class FunctionsPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The run uses its math functions.
        putValue(*run, "FF", "UseMathFunctions", 1, 11);
        panel.resize(700, 500);
        panel.show();
        // The setting above has to be in the run before Init loads it. Clearing the events
        // afterwards leaves the tests with what their own actions raise.
        panel.Init(run);
        events.clear();
    }
    // Disposes whichever run the fixture holds at the end, since the last test replaces it once
    // per case.
    void TearDown() override { run->Dispose(true); }

    ctlFunctionList& math() { return *panel.findChild<ctlFunctionList*>("ctlMathFuncs"); }
    ctlFunctionList& udfs() { return *panel.findChild<ctlFunctionList*>("ctlUdfFuncs"); }
    QCheckBox& useUdfs() { return *panel.findChild<QCheckBox*>("chkUseUdfFunctions"); }
    QTreeWidgetItem* rowOf(ctlFunctionList& pList, const QString& pSymbol)
    {
        QTreeWidget& rows = *pList.InnerList();
        for (int i = 0; i < rows.topLevelItemCount(); ++i)
            if (rows.topLevelItem(i)->text(2) == pSymbol)
                return rows.topLevelItem(i);
        ADD_FAILURE() << "no row " << pSymbol.toStdString();
        return nullptr;
    }
    // Several buttons may share one object name; pIndex then picks by their Index property. In the
    // script editor cmdControl 0 saves and 1 cancels. A negative pIndex takes the first match.
    static QPushButton* button(QWidget& pParent, const char* pName, int pIndex = -1)
    {
        for (QPushButton* b : pParent.findChildren<QPushButton*>(QString::fromLatin1(pName)))
            if (pIndex < 0 || b->property("Index").toInt() == pIndex)
                return b;
        return nullptr;
    }
    // Adds a function through the list's Add button and the script editor; pName receives the
    // name the editor was opened with. Without a body the editor is cancelled.
    void add(ctlFunctionList& pList, const QString& pBody, QString* pName = nullptr, const char* pArity = "1")
    {
        // Registered before the click at the end, which opens the dialog; the handler works the
        // editor in the user's place and returns its result. The captures are copies, but pName is
        // a pointer, so the name still reaches the caller.
        shell.prompter().onModal([=](QDialog& pDialog) {
            auto& editor = dynamic_cast<frmScript&>(pDialog);
            if (pName)
                *pName = editor.FunctionName();
            if (pBody.isEmpty()) {
                button(editor, "cmdControl", 1)->click();
                return editor.result();
            }
            // Typed only when the field is enabled; otherwise the editor's own arity stands.
            if (auto* arity = editor.findChild<QLineEdit*>("txtArity"); arity->isEnabled())
                QTest::keyClicks(arity, pArity);
            editor.findChild<QPlainTextEdit*>("txtCode")->setPlainText(pBody);
            button(editor, "cmdControl", 0)->click();
            return editor.result();
        });
        button(pList, "mAddBt")->click();
    }
    // Edits the function of the row in the script editor: its arity typed over the old one, Save.
    void editArity(ctlFunctionList& pList, const QString& pSymbol, const char* pArity)
    {
        // The Edit button works on the clicked row, so the row comes first.
        clickRow(pList, rowOf(pList, pSymbol));
        shell.prompter().onModal([=](QDialog& pDialog) {
            auto& editor = dynamic_cast<frmScript&>(pDialog);
            auto* arity = editor.findChild<QLineEdit*>("txtArity");
            arity->selectAll();
            QTest::keyClicks(arity, pArity);
            button(editor, "cmdControl", 0)->click();
            return editor.result();
        });
        button(pList, "mEditBt")->click();
    }
    void editWeight(ctlFunctionList& pList, QTreeWidgetItem* pRow, const QString& pText)
    {
        QTreeWidget& rows = *pList.InnerList();
        rows.setCurrentItem(pRow);
        rows.editItem(pRow, 0);
        auto* editor = rows.viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->setText(pText);
        QTest::keyClick(editor, Qt::Key_Return);
        // The editor commits through a queued call and is deleted later.
        QCoreApplication::processEvents();
        // Removes the closed editor from the viewport, so that the next findChild there cannot
        // return it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Clicks the row (not its check box) as the user does.
    void clickRow(ctlFunctionList& pList, QTreeWidgetItem* pRow)
    {
        QTreeWidget& rows = *pList.InnerList();
        rows.scrollToItem(pRow);
        QRect cell = rows.visualItemRect(pRow);
        cell.setLeft(rows.columnViewportPosition(1));
        QTest::mouseClick(rows.viewport(), Qt::LeftButton, {}, cell.center());
    }
    void click(QTreeWidgetItem* pRow)
    {
        pRow->setCheckState(0, pRow->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
    int count(const char* pEvent) { return static_cast<int>(events.names().count(QString::fromLatin1(pEvent))); }
    void addReadyModelUsing(std::int32_t pIndex)
    {
        const std::shared_ptr<Model> model = run->RunModels()->CreateModel(run);
        // Every code but the first is 0, the index of +, so the model uses no DDF or UDF other
        // than pIndex.
        std::vector<std::int32_t> codes(static_cast<std::size_t>(model->ChromosomeLength()), 0);
        codes.front() = pIndex;
        model->SetModel(codes);
    }
    // Leaves the UDF page switched on with UDF0 at 2000 and UDF1 at 2001.
    void useUdfsWithTwo()
    {
        useUdfs().setChecked(true);
        add(udfs(), "{ return terminals[0]; }");
        add(udfs(), "{ return terminals[1]; }");
        ASSERT_EQ(udfs().count(), 2);
    }

    // The order of these members matters: the run is created inside dir, and the panel takes the
    // shell's context and the event host, so each must exist before its user and outlive it.
    QTemporaryDir dir;
    // The leading :: reaches the run class; inside the fixture a bare Run would name the member
    // function of ::testing::Test.
    std::shared_ptr<::Run> run = testruns::createSmallRun(dir.filePath("run.dov"));
    shelltest::ShellTestContext shell;
    shelltest::RecordingPanelHost events;
    config::ctlFunctions panel{shell.context(), events};
};

}  // namespace

TEST_F(FunctionsPanelTest, LoadingShowsTheSetWithoutChangingTheRun)
{
    EXPECT_FALSE(run->IsDirty());
    // The small run brings four checked functions of weight 1, the base for the totals in the
    // tests below.
    EXPECT_EQ(math().selectedCount(), 4);
    EXPECT_EQ(math().TotalWeight(), 4);
    EXPECT_EQ(panel.findChild<QTabWidget*>()->tabText(0), " Functions (Math)");
    EXPECT_EQ(panel.findChild<QTabWidget*>()->tabText(1), "Static UDFs ");
    EXPECT_EQ(math().EditFrameCaption(), "Dynamic UDFs");
    panel.Init(run, 1);
    EXPECT_EQ(events.names(), QStringList({"StatusChanged"}));
    EXPECT_EQ(panel.Status(), "1");
    EXPECT_FALSE(run->IsDirty());
    EXPECT_EQ(panel.FunctionSetKey(1).Namespace, "UDF");
    // Past the UDF set at 1 the key comes back empty rather than failing.
    EXPECT_TRUE(panel.FunctionSetKey(2).Element.isEmpty());
}

TEST_F(FunctionsPanelTest, NewDdfsAreNumberedAndEveryEditReachesTheWorkFile)
{
    QSignalSpy changed(&panel, &config::ctlFunctions::FunctionSetChanged);
    QString first, second;
    add(math(), "{ return x0 * 2; }", &first);
    add(math(), "{ return x0 + 1; }", &second);
    // The editor opens with the next free symbol already in place, before the function is stored.
    EXPECT_EQ(first, "DDF0");
    EXPECT_EQ(second, "DDF1");
    EXPECT_TRUE(run->FunctionSet()->ExistsIndex(1000));
    EXPECT_TRUE(run->FunctionSet()->ExistsIndex(1001));
    EXPECT_GT(changed.count(), 0);
    EXPECT_TRUE(run->IsDirty());

    // An unchecked built-in function leaves the set; an unchecked DDF stays, not selected.
    click(rowOf(math(), "/"));
    click(rowOf(math(), "DDF1"));
    EXPECT_FALSE(run->FunctionSet()->ExistsIndex(3));
    ASSERT_TRUE(run->FunctionSet()->ExistsIndex(1001));
    EXPECT_FALSE(run->FunctionSet()->IsSelected(1001));

    // A second Run reads the file while the first is still open and dirty, so the edits must
    // already be in the work file.
    auto reopened = std::make_shared<::Run>();
    ASSERT_TRUE(reopened->Load(run->Path(), true));
    EXPECT_TRUE(reopened->FunctionSet()->ExistsIndex(1000));
    EXPECT_FALSE(reopened->FunctionSet()->IsSelected(1001));
    EXPECT_FALSE(reopened->FunctionSet()->ExistsIndex(3));
    reopened->Dispose(true);
    EXPECT_TRUE(shell.errors().reports.empty());
}

TEST_F(FunctionsPanelTest, ACancelledEditorStillStoresAndSaves)
{
    QSignalSpy changed(&panel, &config::ctlFunctions::FunctionSetChanged);
    // An empty body makes the helper cancel the editor. The change signal still comes and the run
    // turns dirty, but no function is added and the number 0 is still free.
    add(math(), QString());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(run->IsDirty());
    EXPECT_FALSE(run->FunctionSet()->ExistsIndex(1000));
    EXPECT_EQ(math().NextDFSymbolNumber(), 0);
}

TEST_F(FunctionsPanelTest, WithoutHistoryOnlyRemovingAnEarlierRecordBreaksConsistency)
{
    add(math(), "{ return x0; }");
    add(math(), "{ return x0; }");
    events.clear();
    click(rowOf(math(), "DDF1"));
    clickRow(math(), rowOf(math(), "DDF1"));
    // DDF1 is the last record, so no other index moves and consistency holds.
    button(math(), "mRemoveBt")->click();
    EXPECT_FALSE(run->FunctionSet()->ExistsIndex(1001));
    EXPECT_EQ(count("ConsistencyBroken"), 0);
    EXPECT_TRUE(shell.prompter().messages().isEmpty());
    add(math(), "{ return x0; }");
    clickRow(math(), rowOf(math(), "DDF0"));
    // Now DDF1 follows the removed record and moves from 1001 to 1000. An index has come to mean
    // another function, hence the event.
    button(math(), "mRemoveBt")->click();
    EXPECT_EQ(count("ConsistencyBroken"), 1);
    EXPECT_FALSE(run->FunctionSet()->ExistsIndex(1001));
    EXPECT_TRUE(run->FunctionSet()->ExistsIndex(1000));
}

TEST_F(FunctionsPanelTest, TheFunctionsListStopsAtATotalWeightOf1024)
{
    const QString limit = QStringLiteral("You can only use up to 1024 functions.");
    shell.prompter().answer(shell::MsgAnswer::OK);
    // The other three functions weigh 3: 1022 would make 1025 and is refused, while 1021 makes
    // exactly 1024 and passes.
    editWeight(math(), rowOf(math(), "+"), "1022");
    EXPECT_EQ(shell.prompter().messages(), QStringList({limit}));
    EXPECT_EQ(rowOf(math(), "+")->text(0), "1");
    EXPECT_EQ(math().TotalWeight(), 4);

    editWeight(math(), rowOf(math(), "+"), "1021");
    EXPECT_EQ(math().TotalWeight(), 1024);
    EXPECT_EQ(run->FunctionSet()->GetItemFromIndex(0).Weight, 1021);

    shell.prompter().clearPrompts();
    // One OK for each of the three ways past the limit: adding, checking Sqrt and raising - to 2.
    // No dialog handler is registered, since Add must stop before the editor opens.
    shell.prompter().answer(shell::MsgAnswer::OK).answer(shell::MsgAnswer::OK).answer(shell::MsgAnswer::OK);
    button(math(), "mAddBt")->click();
    click(rowOf(math(), "Sqrt"));
    editWeight(math(), rowOf(math(), "-"), "2");
    EXPECT_EQ(shell.prompter().messages(), QStringList({limit, limit, limit}));
    EXPECT_EQ(rowOf(math(), "Sqrt")->checkState(0), Qt::Unchecked);
    EXPECT_EQ(rowOf(math(), "-")->checkState(0), Qt::Checked);
    EXPECT_EQ(rowOf(math(), "-")->text(0), "1");
    EXPECT_EQ(math().TotalWeight(), 1024);
}

TEST_F(FunctionsPanelTest, UncheckingUseUdfsAsksForAUdfAReadyModelUses)
{
    useUdfsWithTwo();
    // 2001 is UDF1. The rows are unchecked one at a time: UDF0 goes without a question, the No for
    // UDF1 ends it, and the box returns to checked while UDF0 stays unchecked.
    addReadyModelUsing(2001);
    events.clear();
    shell.prompter().answer(shell::MsgAnswer::No);
    useUdfs().setChecked(false);
    ASSERT_EQ(shell.prompter().messages().size(), 1);
    EXPECT_TRUE(shell.prompter().messages().first().startsWith("The function you are about to remove is part of the"));
    EXPECT_TRUE(useUdfs().isChecked());
    EXPECT_TRUE(udfs().Enabled());
    EXPECT_EQ(rowOf(udfs(), "UDF0")->checkState(0), Qt::Unchecked);
    EXPECT_EQ(rowOf(udfs(), "UDF1")->checkState(0), Qt::Checked);
    EXPECT_EQ(count("ConsistencyBroken"), 0);
}

TEST_F(FunctionsPanelTest, WarningsOffAsksNothingAndBreaksConsistency)
{
    useUdfsWithTwo();
    addReadyModelUsing(2001);
    // With warnings off the uncheck runs through as if agreed to, so the model's function goes and
    // consistency breaks, reported once for both rows.
    shell.context().settings().write(shell::settings::Warnings, QStringLiteral("0"));
    events.clear();
    useUdfs().setChecked(false);
    EXPECT_TRUE(shell.prompter().messages().isEmpty());
    EXPECT_FALSE(useUdfs().isChecked());
    EXPECT_EQ(udfs().selectedCount(), 0);
    EXPECT_EQ(count("ConsistencyBroken"), 1);
}

TEST_F(FunctionsPanelTest, AWeightStillBeingTypedIsStoredBeforeSaving)
{
    QTreeWidget& rows = *math().InnerList();
    rows.setCurrentItem(rowOf(math(), "+"));
    rows.editItem(rowOf(math(), "+"), 0);
    auto* editor = rows.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // No Return key follows, so the text exists only in the open editor until CommitPendingEdits
    // stores it.
    editor->setText("5");
    panel.CommitPendingEdits();
    EXPECT_EQ(rowOf(math(), "+")->text(0), "5");
    EXPECT_EQ(run->FunctionSet()->GetItemFromIndex(0).Weight, 5);
}

TEST_F(FunctionsPanelTest, Screenshots)
{
    add(math(), "{ return x0 * x0; }");
    panel.resize(600, 467);
    panel.show();
    QDir().mkpath(SCREENSHOT_DIR);
    EXPECT_TRUE(panel.grab().save(QStringLiteral(SCREENSHOT_DIR "/ctlFunctions.png")));
}

// The largest arity of the checked functions sets the length of every gene: a change of it, by
// adding, editing or unchecking a function that no model uses, leaves no model of the history
// readable, so it is asked as a change of a function the models use is. What leaves the largest
// arity alone asks nothing.
TEST_F(FunctionsPanelTest, ChangingTheLargestArityAsksWhileTheHistoryHoldsModels)
{
    const QString higher = QStringLiteral("The function you are about to add has an arity higher");
    const QString removed = QStringLiteral("The function you are about to remove is part of the");
    const QString arity = QStringLiteral("If you change the Arity of Dynamic UDF0 all the");
    // The run's own functions reach arity 2. A 3 therefore raises the largest arity, a 2 or less
    // leaves it, and losing the only 3 brings it back to 2.
    const struct {
        const char* what;
        const char* arityBefore;  // DDF0 added before the model, none when empty
        std::function<void()> act;
        QString question;  // the start of the question asked, none when empty
        shell::MsgAnswer answer;
        // An unchecked DDF still counts, as it stays in the set without being selected.
        int ddfsAfter;
        int largestAfter;
    } cases[] = {
        {"a function of a higher arity added, No", "",
         [this] { add(math(), "{ return x0 + x1 + x2; }", nullptr, "3"); }, higher, shell::MsgAnswer::No, 0, 2},
        {"a function of a higher arity added, Yes", "",
         [this] { add(math(), "{ return x0 + x1 + x2; }", nullptr, "3"); }, higher, shell::MsgAnswer::Yes, 1, 3},
        {"a function of the largest arity added",
         "",
         [this] { add(math(), "{ return x0 + x1; }", nullptr, "2"); },
         {},
         shell::MsgAnswer::Yes,
         1,
         2},
        {"the only function of the largest arity unchecked", "3", [this] { click(rowOf(math(), "DDF0")); }, removed,
         shell::MsgAnswer::Yes, 1, 2},
        {"the arity of the only function of the largest arity lowered", "3", [this] { editArity(math(), "DDF0", "2"); },
         arity, shell::MsgAnswer::No, 1, 3},
        {"the arity of an unused function within the largest changed",
         "1",
         [this] { editArity(math(), "DDF0", "2"); },
         {},
         shell::MsgAnswer::Yes,
         1,
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The old run is closed before its pointer is replaced. &c - cases is the position in the
        // table, so each case gets its own file, 0.dov to 5.dov.
        run->Dispose(true);
        run = testruns::createSmallRun(dir.filePath(QStringLiteral("%1.dov").arg(&c - cases)));
        putValue(*run, "FF", "UseMathFunctions", 1, 11);
        panel.Init(run);
        // Added while the history has no models, so this step asks nothing.
        if (*c.arityBefore != 0)
            add(math(), "{ return x0; }", nullptr, c.arityBefore);
        // The model uses only index 0, so whatever is asked afterwards comes from the arity and
        // not from a function in use.
        addReadyModelUsing(0);
        events.clear();
        shell.prompter().clearPrompts();
        if (!c.question.isEmpty())
            shell.prompter().answer(c.answer);

        c.act();

        const QStringList asked = shell.prompter().messages();
        EXPECT_EQ(asked.size(), c.question.isEmpty() ? 0 : 1);
        if (!asked.isEmpty() && !c.question.isEmpty()) {
            EXPECT_TRUE(asked.first().startsWith(c.question)) << asked.first().toStdString();
        }
        // A No takes the change back, and a change without a question leaves the models readable;
        // consistency breaks only after a Yes.
        const bool broken = !c.question.isEmpty() && c.answer == shell::MsgAnswer::Yes;
        EXPECT_EQ(count("ConsistencyBroken"), broken ? 1 : 0);
        int ddfs = 0;
        for (const FunctionItem& item : run->FunctionSet()->FunctionItems())
            ddfs += item.ItemType == ftDDF ? 1 : 0;
        EXPECT_EQ(ddfs, c.ddfsAfter);
        EXPECT_EQ(run->FunctionSet()->MaxArity(), c.largestAfter);
        EXPECT_TRUE(shell.errors().reports.empty());
    }
}
