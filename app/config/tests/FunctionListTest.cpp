/*
 * Exercises the function list widget through its rows, buttons and in-place weight editor, with a
 * scripted listener in the panel's place. The usual path is Init with a kind, SetValue with XML,
 * then a click or an edit; the listener records what the list raises and may refuse it, and the
 * tests compare that record with the rows and the store behind them. Kind 0 is loaded with dynamic
 * functions from 1000 up, kind 1 with static ones from 2000 up. Both are renumbered on loading, so
 * their names and symbols in the XML do not survive.
 */
#include "config/IFunctionListEvents.h"
#include "config/ctlFunctionList.h"

#include "testruns/ProgramFolderWithoutEngines.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <deque>
#include <functional>
#include <map>

using config::ctlFunctionList;

namespace {

// The panel's side in the tests: records every event and answers pAction from a script per event.
class ScriptedListEvents final : public config::IFunctionListEvents {
public:
    // Events in the order they came, with an argument in brackets where one matters, so that a
    // test can compare a whole sequence at once.
    QStringList raised;
    // Keyed by the bare event name without an argument. Each raise takes one answer from the
    // front; with none left, pAction keeps the value the list passed in. The tests use a non-zero
    // answer as a refusal.
    std::map<QString, std::deque<std::int32_t>> answers;
    std::function<void(FunctionItem&)> fill;
    std::vector<FunctionItem> checked;
    bool lastRemovalWasLast = false;

    void AddItem(ctlFunctionList&, FunctionItem& Item, std::int32_t& pAction) override
    {
        if (fill)
            fill(Item);
        answer("AddItem", pAction);
    }
    void EditItem(ctlFunctionList&, FunctionItem& Item, std::int32_t& pAction) override
    {
        Item.ShortDefinition = QStringLiteral("edited");
        answer("EditItem", pAction);
    }
    void BeforeItemRemoval(ctlFunctionList&, std::int32_t pIndex, bool pLast, std::int32_t& pAction) override
    {
        lastRemovalWasLast = pLast;
        answer(QStringLiteral("BeforeItemRemoval(%1)").arg(pIndex), pAction, "BeforeItemRemoval");
    }
    void BeforeItemUncheck(ctlFunctionList&, std::int32_t pIndex, std::int32_t& pAction) override
    {
        answer(QStringLiteral("BeforeItemUncheck(%1)").arg(pIndex), pAction, "BeforeItemUncheck");
    }
    void BeforeItemCheck(ctlFunctionList&, FunctionItem& Item, std::int32_t& pAction) override
    {
        answer(QStringLiteral("BeforeItemCheck(%1)").arg(Item.Index), pAction, "BeforeItemCheck");
    }
    void BeforeLabelEdit(ctlFunctionList&, std::int32_t& pAction, std::int32_t pNewValue) override
    {
        answer(QStringLiteral("BeforeLabelEdit(%1)").arg(pNewValue), pAction, "BeforeLabelEdit");
    }
    void AfterLabelEdit(ctlFunctionList&, const FunctionItem& Item) override
    {
        raised << QStringLiteral("AfterLabelEdit(%1)").arg(Item.Weight);
    }
    void Change(ctlFunctionList&) override { raised << QStringLiteral("Change"); }
    void ItemChecked(ctlFunctionList&, const FunctionItem& Item) override
    {
        checked.push_back(Item);
        raised << QStringLiteral("ItemChecked(%1)").arg(Item.Checked);
    }
    void ItemUnchecked(ctlFunctionList&, const FunctionItem& Item) override
    {
        raised << QStringLiteral("ItemUnchecked(%1)").arg(Item.Checked);
    }

private:
    // Logs pRaised, then answers from the queue under pKey, or under pRaised itself when no key is
    // given. Events logged with an argument need the key: BeforeItemCheck(1000) takes its answers
    // from BeforeItemCheck.
    void answer(const QString& pRaised, std::int32_t& pAction, const char* pKey = nullptr)
    {
        raised << pRaised;
        // A reference, so that pop_front shortens the stored queue; an event without a script gets
        // an empty queue here and leaves pAction alone.
        std::deque<std::int32_t>& queue = answers[pKey ? QString::fromLatin1(pKey) : pRaised];
        if (!queue.empty()) {
            pAction = queue.front();
            queue.pop_front();
        }
    }
};

// Name and symbol are the same for every item, so a distinct name that a test finds in a row came
// from the list's own numbering. The two texts go into %2 and %3 in one arg call, which leaves %4
// for the type.
QString listItem(int pIndex, int pType, const char* pSelected = "1", const char* pWeight = "1")
{
    return QStringLiteral(
               R"x(<item index="%1" name="f" arity="2" selected="%2" editable="1" shortdef="def" symbol="f" )x"
               R"x(weight="%3" itemtype="%4" paramlst="(x0,x1)">{ return x0; }</item>)x")
        .arg(pIndex)
        .arg(QLatin1String(pSelected), QLatin1String(pWeight))
        .arg(pType);
}

QString Dynamic(const QString& pItems)
{
    return QStringLiteral("<FunctionSet><Dynamic>") + pItems + QStringLiteral("</Dynamic></FunctionSet>");
}

QString Static(const QString& pItems)
{
    return QStringLiteral("<Static>") + pItems + QStringLiteral("</Static>");
}

class FunctionListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        list.SetEvents(&events);
        list.resize(600, 300);
        list.show();
    }

    QTreeWidget& rows() { return *list.InnerList(); }
    QTreeWidgetItem* row(int pRow) { return rows().topLevelItem(pRow); }
    QPushButton* button(const char* pName) { return list.findChild<QPushButton*>(QString::fromLatin1(pName)); }
    // The row whose symbol is pSymbol.
    QTreeWidgetItem* rowOf(const char* pSymbol)
    {
        // Returns the first match; without one it reports a failure and returns null, so the
        // symbol must exist before the row is used.
        for (int i = 0; i < rows().topLevelItemCount(); ++i)
            if (row(i)->text(2) == QLatin1String(pSymbol))
                return row(i);
        ADD_FAILURE() << "no row " << pSymbol;
        return nullptr;
    }
    // Clicks the row's check box as the user does.
    void clickCheck(QTreeWidgetItem* pRow)
    {
        pRow->setCheckState(0, pRow->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
    // Selects the row and types pText as its weight.
    void editWeight(QTreeWidgetItem* pRow, const QString& pText)
    {
        rows().setCurrentItem(pRow);
        rows().editItem(pRow, 0);
        auto* editor = rows().viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->setText(pText);
        QTest::keyClick(editor, Qt::Key_Return);
        // The editor commits through a queued call and is deleted later.
        QCoreApplication::processEvents();
        // Without this the closed editor would still be a child of the viewport, and the findChild
        // of the next edit could pick it up instead of the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    bool isChecked(QTreeWidgetItem* pRow) { return pRow->checkState(0) == Qt::Checked; }
    // Clicks the row (not its check box) as the user does.
    void clickRow(QTreeWidgetItem* pRow)
    {
        rows().scrollToItem(pRow);
        QRect cell = rows().visualItemRect(pRow);
        // Starts the target at column 1, so the centre cannot fall on the check box in column 0.
        cell.setLeft(rows().columnViewportPosition(1));
        QTest::mouseClick(rows().viewport(), Qt::LeftButton, {}, cell.center());
    }
    // Kind 0 with the DDFs 1000..1000+n-1.
    void loadDdfs(int pCount)
    {
        // Init starts afresh on each call: WeightEdits loads in a loop and expects a single DDF of
        // weight 1 every time.
        list.Init(0);
        QString items;
        for (int i = 0; i < pCount; ++i)
            items += listItem(1000 + i, 1);
        list.SetValue(Dynamic(items));
    }

    // Declared before the list, which raises its events on this object, so that it is destroyed
    // after the list.
    ScriptedListEvents events;
    ctlFunctionList list;
};

}  // namespace

TEST_F(FunctionListTest, UdfListRenumbersWhatItLoads)
{
    list.Init(1);
    // The gaps close on loading: 2000, 2002 and 2005 become 2000, 2001 and 2002.
    list.SetValue(Static(listItem(2000, 2) + listItem(2002, 2) + listItem(2005, 2)));
    list.Enable(true);
    ASSERT_EQ(list.count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(row(i)->text(1), QStringLiteral("Static UDF%1").arg(i));
        EXPECT_EQ(row(i)->text(2), QStringLiteral("UDF%1").arg(i));
        EXPECT_EQ(list.Store().Items()[i].Index, 2000 + i);
    }
    EXPECT_EQ(rows().columnWidth(3), 0);
    EXPECT_EQ(rows().headerItem()->text(0), "Select/Weight");
    EXPECT_EQ(rows().headerItem()->text(4), "Definition");
    EXPECT_TRUE(button("mEditBt")->isEnabled());

    // The same XML again shows every UDF twice.
    list.SetValue(Static(listItem(2000, 2) + listItem(2002, 2) + listItem(2005, 2)));
    EXPECT_EQ(list.count(), 6);
}

TEST_F(FunctionListTest, RemovingAnEarlierDdfRenamesTheRest)
{
    loadDdfs(3);
    clickRow(rowOf("DDF0"));
    button("mRemoveBt")->click();
    EXPECT_TRUE(events.raised.contains("BeforeItemRemoval(1000)"));
    EXPECT_FALSE(events.lastRemovalWasLast);
    EXPECT_EQ(events.raised.last(), "Change");
    // The former 1001 and 1002 move down to 1000 and 1001, so their symbols become DDF0 and DDF1.
    EXPECT_EQ(rowOf("DDF0")->text(1), "Dynamic UDF0");
    EXPECT_EQ(rowOf("DDF1")->text(1), "Dynamic UDF1");
    std::vector<FunctionItem> store;
    list.GetFunctions(store);
    ASSERT_EQ(store.size(), 501u);
    // After the renumbering 1002 is left only in the freed slot, which keeps its index but loses
    // its name.
    const auto freed = std::find_if(store.begin(), store.end(), [](const FunctionItem& f) { return f.Index == 1002; });
    ASSERT_NE(freed, store.end());
    EXPECT_TRUE(freed->Name.isEmpty());
}

TEST_F(FunctionListTest, CheckingSetsWeightOneAndUncheckingGreysTheRow)
{
    loadDdfs(1);
    QTreeWidgetItem* ddf = rowOf("DDF0");
    clickCheck(ddf);
    EXPECT_EQ(events.raised, QStringList({"BeforeItemUncheck(1000)", "ItemUnchecked(0)"}));
    EXPECT_EQ(ddf->text(0), "0");
    EXPECT_EQ(ddf->foreground(1).color(), list.InnerList()->palette().color(QPalette::Dark));
    clickCheck(ddf);
    EXPECT_EQ(ddf->text(0), "1");
    EXPECT_EQ(ddf->foreground(1).color(), QColor(Qt::black));
    EXPECT_EQ(list.TotalWeight(), 1);

    // A refused check leaves the row unchecked and still raises ItemChecked.
    clickCheck(ddf);
    events.raised.clear();
    events.answers["BeforeItemCheck"] = {1};
    clickCheck(ddf);
    EXPECT_FALSE(isChecked(ddf));
    EXPECT_EQ(events.raised, QStringList({"BeforeItemCheck(1000)", "ItemChecked(0)"}));
    EXPECT_FALSE(events.checked.back().Checked);
}

TEST_F(FunctionListTest, WeightEdits)
{
    struct Case {
        const char* text;
        bool checkedBefore;
        std::deque<std::int32_t> refuseCheck;
        std::deque<std::int32_t> refuseUncheck;
        const char* weight;
        bool checkedAfter;
    };
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Text that is no weight, such
    // as abc or -1, leaves the old 1. A 0 unchecks the row, unless the uncheck is refused, and
    // then the 1 stays. A 5 on an unchecked row checks it.
    const Case cases[] = {
        {"2.5", true, {}, {}, "2", true},
        {"3.5", true, {}, {}, "4", true},
        {"abc", true, {}, {}, "1", true},
        {"-1", true, {}, {}, "1", true},
        {"0", true, {}, {}, "0", false},
        {"0", true, {}, {2}, "1", true},
        {"5", false, {}, {}, "5", true},
        // A checked row whose check is refused again keeps its check and weight.
        {"7", true, {1}, {}, "1", true},
    };
    for (const Case& c : cases) {
        loadDdfs(1);
        QTreeWidgetItem* ddf = rowOf("DDF0");
        if (!c.checkedBefore)
            clickCheck(ddf);
        // Set after the preparing click, which would otherwise use up the answers, and assigned
        // whole so that nothing is left from the case before.
        events.answers["BeforeItemCheck"] = c.refuseCheck;
        events.answers["BeforeItemUncheck"] = c.refuseUncheck;
        editWeight(ddf, QString::fromLatin1(c.text));
        EXPECT_EQ(ddf->text(0), c.weight) << c.text;
        EXPECT_EQ(isChecked(ddf), c.checkedAfter) << c.text;
        EXPECT_EQ(list.TotalWeight(), c.checkedAfter ? ddf->text(0).toInt() : 0) << c.text;
    }
}

TEST_F(FunctionListTest, AnEditOfACheckedRowAsksForTheCheckAgainThenForTheLabel)
{
    loadDdfs(1);
    events.raised.clear();
    // Refuses the label after the check has been granted, so the weight stays 1. The second edit
    // finds no answer waiting and is accepted.
    events.answers["BeforeLabelEdit"] = {1};
    editWeight(rowOf("DDF0"), "9");
    EXPECT_EQ(events.raised, QStringList({"BeforeItemCheck(1000)", "ItemChecked(1)", "BeforeLabelEdit(9)"}));
    EXPECT_EQ(rowOf("DDF0")->text(0), "1");
    EXPECT_EQ(list.TotalWeight(), 1);
    events.raised.clear();
    editWeight(rowOf("DDF0"), "9");
    EXPECT_EQ(events.raised.last(), "AfterLabelEdit(9)");
    EXPECT_EQ(list.TotalWeight(), 9);
}

TEST_F(FunctionListTest, UncheckAllStopsAtTheFirstRefusedRow)
{
    list.Init(1);
    list.SetValue(Static(listItem(2000, 2) + listItem(2001, 2) + listItem(2002, 2) + listItem(2003, 2)));
    // UDF0 is let go and UDF1 refused; UDF2 and UDF3 are then not asked at all, which is why two
    // events are expected.
    events.answers["BeforeItemUncheck"] = {0, 2};
    bool refused = false;
    list.UncheckAll(refused);
    EXPECT_TRUE(refused);
    EXPECT_FALSE(isChecked(rowOf("UDF0")));
    EXPECT_TRUE(isChecked(rowOf("UDF1")));
    EXPECT_TRUE(isChecked(rowOf("UDF2")));
    EXPECT_TRUE(isChecked(rowOf("UDF3")));
    EXPECT_EQ(events.raised.filter("BeforeItemUncheck").size(), 2);
}

TEST_F(FunctionListTest, AddIntoAFullStoreStoresNothingAndEnablesTheButtonsAgain)
{
    list.Init(1);
    events.fill = [](FunctionItem& item) {
        item.Name = QStringLiteral("UDF0");
        item.ItemType = ftUDF;
        item.Checked = true;
        item.Weight = 1;
        item.Editable = true;
    };
    button("mAddBt")->click();
    EXPECT_EQ(events.raised, QStringList({"AddItem", "Change"}));
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(list.NextIndex(ftUDF), 2001);

    // The function added above stays, as static items are appended: 1 + 500 fills all 501 slots.
    QString items;
    for (int i = 0; i < 500; ++i)
        items += listItem(2001 + i, 2);
    list.SetValue(Static(items));
    EXPECT_EQ(list.count(), 501);
    events.raised.clear();
    button("mAddBt")->click();
    // The listener is still asked for an item, but without a free slot nothing is stored and no
    // Change follows.
    EXPECT_EQ(events.raised, QStringList({"AddItem"}));
    EXPECT_EQ(list.count(), 501);
    EXPECT_TRUE(button("mAddBt")->isEnabled());
    EXPECT_TRUE(rows().isEnabled());
}

TEST_F(FunctionListTest, SelectedOnlyCountsShownRowsButTotalsTheStore)
{
    list.Init(1);
    list.SetValue(Static(listItem(2000, 2, "1", "3") + listItem(2001, 2, "0", "0") + listItem(2002, 2, "1", "2")));
    // The second item has selected 0 and drops out of view; the total is 3 + 0 + 2.
    list.findChild<QCheckBox*>("chkSelectedOnly")->click();
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.selectedCount(), 2);
    EXPECT_EQ(list.TotalWeight(), 5);
}

TEST_F(FunctionListTest, ButtonsFollowTheStatusAndTheClickedRow)
{
    list.Init(0);
    list.SetValue(Dynamic(listItem(1000, 1)));
    list.Enable(true);
    EXPECT_TRUE(button("mAddBt")->isEnabled());
    EXPECT_FALSE(button("mEditBt")->isEnabled());
    clickRow(rowOf("DDF0"));
    EXPECT_TRUE(button("mEditBt")->isEnabled());
    // A built-in function such as + cannot be removed, so the button goes off when its row is
    // clicked.
    clickRow(rowOf("+"));
    EXPECT_FALSE(button("mRemoveBt")->isEnabled());

    clickRow(rowOf("DDF0"));
    button("mEditBt")->click();
    EXPECT_EQ(rowOf("DDF0")->text(4), "edited");
    EXPECT_EQ(events.raised.last(), "Change");

    list.Enable(false);
    EXPECT_FALSE(button("mAddBt")->isEnabled());
    EXPECT_FALSE(rows().isEnabled());
}

TEST(FunctionListLoadingTest, WithoutTemplatesThereAreNoNativesAndInitCompletes)
{
    // Declared first so that the folder is in force while the list is built, initialised and
    // loaded.
    const ProgramFolderWithoutEngines folder;
    ctlFunctionList list;
    list.Init(0);
    EXPECT_EQ(list.count(), 0);
    EXPECT_TRUE(list.findChild<QPushButton*>("mAddBt")->isEnabled());
    list.SetValue(Dynamic(listItem(1000, 1)));
    EXPECT_EQ(list.count(), 1);
}

TEST_F(FunctionListTest, NativesLoadFromTheTemplatesAndTheRunsSet)
{
    // The built-in functions show with the first Value.
    list.Init(0);
    EXPECT_EQ(list.count(), 0);
    list.SetValue(Dynamic(QString()));
    const int natives = list.count();
    ASSERT_GT(natives, 4);
    // selected is 0 here, yet the row ends up checked with weight 3: for a built-in function,
    // being in the set is what checks it. One that is not listed, such as +, shows 0.
    list.SetValue(
        Dynamic(QStringLiteral(R"x(<item index="3" name="Division" arity="2" selected="0" editable="0" )x"
                               R"x(shortdef="x/y" symbol="/" weight="3" itemtype="0" paramlst=""></item>)x")));
    EXPECT_TRUE(isChecked(rowOf("/")));
    EXPECT_EQ(rowOf("/")->text(0), "3");
    EXPECT_FALSE(isChecked(rowOf("+")));
    EXPECT_EQ(rowOf("+")->text(0), "0");
    // XML that does not parse changes nothing.
    list.SetValue(QStringLiteral("<FunctionSet"));
    EXPECT_EQ(list.count(), natives);
    EXPECT_EQ(list.TotalWeight(), 3);
}

TEST_F(FunctionListTest, Screenshot)
{
    list.SetEditFrameCaption("Dynamic UDFs");
    list.Init(0);
    list.SetValue(Dynamic(listItem(0, 0, "1", "2") + listItem(1000, 1) + listItem(1001, 1, "0", "0")));
    list.resize(700, 400);
    list.show();
    QDir().mkpath(SCREENSHOT_DIR);
    EXPECT_TRUE(list.grab().save(QStringLiteral(SCREENSHOT_DIR "/ctlFunctionList.png")));
}
