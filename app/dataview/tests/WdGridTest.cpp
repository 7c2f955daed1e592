/*
 * Drives a real WdGrid in a shown window with mouse and key events, then compares the cell texts,
 * the state of the editor and the log of events the grid raised. A typed key or a click in an
 * editable column opens a line edit over the cell, and Enter, Tab, an arrow key or a loss of focus
 * commits its text. Tests that type call setUpColumns first, as keys need an active window, a
 * current cell and the focus in the grid. The remaining tests call the grid's methods directly,
 * several of them without showing the window.
 */
#include "dataview/WdGrid.h"

#include <grid/FlexGridView.h>

#include <utilities/NumberedError.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the global
// namespace, where QString is declared. Without it a failed comparison would not print the text in
// readable form.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// A window with the grid and a button to take the focus elsewhere; every event of the grid is
// written to the log.
class WdGridTest : public ::testing::Test {
protected:
    // The column count is left unset here, because one test checks how the grid behaves before it
    // is set.
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        grid = new WdGrid;
        grid->setObjectName("grdTest");
        grid->SetNumberLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        button = new QPushButton("&Other");
        // Adding the widgets to the layout makes them children of the window, which deletes them;
        // the pointers in the fixture own nothing.
        layout->addWidget(grid);
        layout->addWidget(button);
        window.resize(480, 320);
        QObject::connect(grid, &WdGrid::Click, [this] { log << "Click"; });
        QObject::connect(grid, &WdGrid::DblClick, [this] { log << "DblClick"; });
        QObject::connect(grid, &WdGrid::KeyPress, [this](short& key) { log << QString("KeyPress %1").arg(key); });
        QObject::connect(grid, &WdGrid::LeaveCell, [this] { log << "LeaveCell"; });
        QObject::connect(grid, &WdGrid::SelChange, [this] { log << "SelChange"; });
        // The signal gives the column before the row, but the log writes the row first: "Committed
        // 7 at 4,1" means row 4, column 1.
        QObject::connect(grid, &WdGrid::CommittedValue, [this](QString& value, int col, int row) {
            log << QString("Committed %1 at %2,%3").arg(value).arg(row).arg(col);
        });
    }

    void show()
    {
        window.show();
        window.activateWindow();
        // Without an active window no widget has the focus, and the typing helpers would have
        // nowhere to send their keys. A failed ASSERT leaves only this method, not the test that
        // called it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Three columns: the fixed one, an editable one of the given type (holding v1 to v3, or the
    // numbers 1 to 3 for a number type) and a read-only one; four rows: the fixed one and 1 to 3.
    void setUpColumns(int type = 0)
    {
        // The column count comes first, since setting the type of a column that does not exist
        // raises an error. Loops call this method again for each case, so it rewrites the texts of
        // rows 1 to 3 and the type of column 1.
        grid->SetCols(3);
        grid->SetRows(4);
        grid->SetColumnType(1, type);
        grid->SetColumnReadOnly(2, true);
        for (int row = 1; row < 4; ++row) {
            grid->SetTextMatrix(row, 0, QString::number(row));
            grid->SetTextMatrix(row, 1, type == 0 ? QString("v%1").arg(row) : QString::number(row));
            grid->SetTextMatrix(row, 2, QString("r%1").arg(row));
        }
        show();
        grid->SetRow(1);
        grid->SetCol(1);
        grid->grid()->setFocus();
        QCoreApplication::processEvents();
        // Cleared last, after the pending events have run, so that the log holds only what the
        // test itself causes.
        log.clear();
    }

    QPoint cellCentre(int row, int col) const { return grid->grid()->CellRect(row, col).center(); }
    QWidget* cells() const { return grid->grid()->viewport(); }
    QLineEdit* editor() const { return grid->findChild<QLineEdit*>("txtGrid"); }
    // Each key goes to the widget that has the focus when it is typed.
    static void type(const QString& keys)
    {
        // The focus is looked up anew for each character because the first one may open the
        // editor, which then takes the rest. With "-0.5" the grid gets "-" and the editor gets
        // "0.5".
        for (const QChar c : keys)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }
    static void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(QApplication::focusWidget(), k, modifiers);
    }

    QWidget window;
    WdGrid* grid = nullptr;
    QPushButton* button = nullptr;
    QStringList log;
};

// Gives 0 when the call raises nothing, so a test can expect success in the same way as an error
// number. Exceptions of other types pass through and fail the test.
long errorNumber(const std::function<void()>& call)
{
    try {
        call();
    } catch (const NumberedError& error) {
        EXPECT_EQ(error.source(), "WdGrid");
        return error.number();
    }
    return 0;
}

}  // namespace

TEST_F(WdGridTest, MethodsNeedTheColumnCountFirst)
{
    const std::function<void()> methods[] = {
        [&] { grid->ClearColumn(1, true); }, [&] { grid->Sort(1, false); }, [&] { grid->FinishEditing(); },
        [&] { grid->SaveState(); },          [&] { grid->Revert(); },
    };
    // Two different errors are told apart: 1034 when a method needs the column count and it is not
    // set, and 9 for a column index out of range.
    for (const auto& method : methods)
        EXPECT_EQ(errorNumber(method), 1034);
    EXPECT_EQ(errorNumber([&] { grid->ColumnType(0); }), 9);

    // Before the column count is set, clicks and keys do nothing.
    show();
    QTest::mouseClick(cells(), Qt::LeftButton, {}, cellCentre(1, 1));
    QTest::keyClicks(grid->grid(), "5");
    EXPECT_FALSE(editor()->isVisible());
    EXPECT_TRUE(log.isEmpty()) << log.join(", ").toStdString();

    // Two columns make 0 and 1 the valid indexes, so both 2 and -1 are refused below, and a column
    // whose type was not set has type 0.
    grid->SetCols(2);
    EXPECT_EQ(errorNumber([&] { grid->SaveState(); }), 0);
    EXPECT_EQ(errorNumber([&] { grid->SetColumnReadOnly(2, true); }), 9);
    EXPECT_EQ(errorNumber([&] { grid->SetColumnType(-1, 1); }), 9);
    EXPECT_EQ(grid->ColumnType(1), 0);
}

TEST_F(WdGridTest, TypingFilteringCorrectingAndCommitting)
{
    enum Opening { Click, Typing };
    enum Finish { Enter, Escape, Tab, OtherControl };
    const struct {
        const char* name;
        int type;
        Opening opening;
        // Pasted before the keys are typed; nullptr pastes nothing. A case that pastes opens with
        // a click, because the paste has to reach the editor and not the grid.
        const char* paste;
        // A "\b" is sent as the Backspace key, which deletes the text that the click selected.
        const char* keys;
        Finish finish;
        const char* cell;
        // The text the event must carry, or nullptr when no event may come. An entry refused by
        // the column's keys still commits, with the old value: "-5" in a column of type 2 leaves
        // "1" and reports "1". A lone "-" in type 3 passes the keys but is no number, so it leaves
        // "1" and reports nothing.
        const char* committed;
    } cases[] = {
        {"the first typed key stays in the editor", 3, Typing, nullptr, "-0.5", Enter, "-0.5", "-0.5"},
        {"a first key of a number waits for its digits", 3, Typing, nullptr, ".5", Enter, ".5", ".5"},
        {"an exponent is typed whole", 2, Typing, nullptr, "1e-3", Enter, "1e-3", "1e-3"},
        {"a refused first letter opens nothing", 2, Typing, nullptr, "x5", Enter, "5", "5"},
        {"a refused sign refuses the number whole", 2, Typing, nullptr, "-5", Enter, "1", "1"},
        {"a blank is typed into a text column", 0, Typing, nullptr, " x", Enter, " x", " x"},
        {"a refused letter in the editor is dropped", 4, Typing, nullptr, "2x5", Enter, "25", "25"},
        {"a refused decimal mark refuses the number whole", 4, Typing, nullptr, "2.5", Enter, "1", "1"},
        // A paste the column's keys could not type is refused whole: the cell keeps its value.
        {"a pasted negative number is refused, the cell keeps its value", 2, Click, "-3", "", Enter, "1", "1"},
        {"a number pasted with blanks and a comma is read", 3, Click, " 0,5 ", "", Enter, "0.5", "0.5"},
        {"a pasted word is refused, the cell keeps its value", 3, Click, "abc", "", Enter, "1", "1"},
        {"a lone sign left is refused", 3, Click, nullptr, "-", Enter, "1", nullptr},
        {"an emptied cell becomes 0", 3, Click, nullptr, "\b", Enter, "0", "0"},
        {"a click selects the text, typing replaces it", 0, Click, nullptr, "new", Enter, "new", "new"},
        {"Escape commits nothing", 0, Typing, nullptr, "xyz", Escape, "v1", nullptr},
        {"Tab commits", 4, Typing, nullptr, "-12", Tab, "-12", "-12"},
        {"leaving for another control commits", 1, Click, " 7 ", "", OtherControl, "7", "7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setUpColumns(c.type);
        if (c.opening == Click)
            QTest::mouseClick(cells(), Qt::LeftButton, {}, cellCentre(1, 1));
        if (c.paste) {
            ASSERT_TRUE(editor()->hasFocus());
            QGuiApplication::clipboard()->setText(c.paste);
            key(Qt::Key_V, Qt::ControlModifier);
        }
        type(c.keys);
        switch (c.finish) {
        case Enter:
            key(Qt::Key_Return);
            break;
        case Escape:
            key(Qt::Key_Escape);
            break;
        case Tab:
            key(Qt::Key_Tab);
            break;
        case OtherControl:
            QTest::mouseClick(button, Qt::LeftButton);
            // The focus is moved explicitly, as its loss is what makes the editor commit in this
            // case.
            button->setFocus();
            break;
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(grid->TextMatrix(1, 1), c.cell);
        EXPECT_FALSE(editor()->isVisible());
        const QStringList committed = log.filter("Committed");
        // Comparing the whole filtered list also catches a second commit of the same edit, such as
        // one from the key and another from the loss of focus that follows.
        if (c.committed)
            EXPECT_EQ(committed, QStringList{QString("Committed %1 at 1,1").arg(c.committed)});
        else
            EXPECT_TRUE(committed.isEmpty()) << committed.join(", ").toStdString();
    }
}

TEST_F(WdGridTest, EnterDownAndUpCommitAndMoveWithinTheRows)
{
    const struct {
        int row;
        Qt::Key key;
        // Rows 1 to 3 can be edited. Enter and Down stop at row 3, and Up stops at row 1 because
        // row 0 is fixed; the text is committed even where the row does not change.
        int rowAfter;
    } cases[] = {
        {1, Qt::Key_Return, 2}, {2, Qt::Key_Down, 3}, {3, Qt::Key_Return, 3},
        {3, Qt::Key_Up, 2},     {1, Qt::Key_Up, 1},   {3, Qt::Key_Down, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        SCOPED_TRACE(c.key);
        setUpColumns(0);
        grid->SetRow(c.row);
        // The letter goes to the grid, which opens the editor with it. The finishing key then goes
        // to whatever has the focus, which is the editor by now.
        QTest::keyClicks(grid->grid(), "z");
        key(c.key);
        EXPECT_EQ(grid->TextMatrix(c.row, 1), "z");
        EXPECT_EQ(grid->Row(), c.rowAfter);
        EXPECT_EQ(log.filter("Committed"), QStringList{QString("Committed z at %1,1").arg(c.row)});
    }
}

TEST_F(WdGridTest, ReadOnlyColumnsOpenNothingButReportSelectionAndDoubleClicks)
{
    setUpColumns(0);
    QTest::mouseClick(cells(), Qt::LeftButton, {}, cellCentre(2, 2));
    EXPECT_FALSE(editor()->isVisible());
    // Moving to a read-only cell reports the change of selection but no Click, whereas the
    // editable cell further down reports Click after the same two events.
    EXPECT_EQ(log, (QStringList{"LeaveCell", "SelChange"}));
    log.clear();
    QTest::mouseDClick(cells(), Qt::LeftButton, {}, cellCentre(2, 2));
    EXPECT_TRUE(log.contains("DblClick"));
    // QStringList::contains compares whole entries, so "DblClick" does not count as "Click" here.
    // The filter calls elsewhere match parts of entries.
    EXPECT_FALSE(log.contains("Click"));
    QTest::keyClicks(grid->grid(), "5");
    // 53 is the character code of "5": in a read-only column the host is not even asked about the
    // key.
    EXPECT_FALSE(log.contains("KeyPress 53"));

    log.clear();
    QTest::mouseClick(cells(), Qt::LeftButton, {}, cellCentre(3, 1));
    EXPECT_TRUE(editor()->isVisible());
    EXPECT_EQ(editor()->geometry(), grid->grid()->CellRect(3, 1));
    EXPECT_EQ(editor()->selectedText(), "v3");
    EXPECT_EQ(log, (QStringList{"LeaveCell", "SelChange", "Click"}));
    log.clear();
    // The editor is already open over this cell, and the double click must still be reported.
    QTest::mouseDClick(cells(), Qt::LeftButton, {}, cellCentre(3, 1));
    EXPECT_TRUE(log.contains("DblClick"));
}

TEST_F(WdGridTest, TheHostSeesAndMayChangeTypedKeys)
{
    setUpColumns(0);
    // Connected after the fixture's own slot, and Qt calls slots in the order of connection. The
    // log therefore shows the codes as typed, 113 for "q" and 97 for "a", while the editor
    // receives the changed "A".
    QObject::connect(grid, &WdGrid::KeyPress, [](short& key) {
        if (key == 'q')
            key = 0;
        else if (key == 'a')
            key = 'A';
    });
    QTest::keyClicks(grid->grid(), "q");
    EXPECT_FALSE(editor()->isVisible());
    QTest::keyClicks(grid->grid(), "a");
    EXPECT_EQ(editor()->text(), "A");
    EXPECT_EQ(log.filter("KeyPress"), (QStringList{"KeyPress 113", "KeyPress 97"}));
}

TEST_F(WdGridTest, AssigningRowOrTextRaisesNoEvents)
{
    setUpColumns(0);
    grid->SetRow(3);
    // Writes to the current cell, which is row 3 and still column 1 from setUpColumns.
    grid->SetText("three");
    grid->SetRow(2);
    EXPECT_EQ(grid->TextMatrix(3, 1), "three");
    EXPECT_TRUE(log.isEmpty()) << log.join(", ").toStdString();
    // Unlike the row, assigning the column does raise the selection events.
    grid->SetCol(2);
    EXPECT_EQ(log, (QStringList{"LeaveCell", "SelChange"}));
}

TEST_F(WdGridTest, SortOrdersTheTextsOfOneColumnWithoutRegardToCase)
{
    grid->SetCols(2);
    grid->SetRows(5);
    const QStringList column{"head", "b", "", "A", "c"};
    for (int row = 0; row < 5; ++row) {
        grid->SetTextMatrix(row, 1, column[row]);
        grid->SetTextMatrix(row, 0, QString::number(row));
    }
    // With false, row 0 stays in place as a heading. Empty texts go to the end rather than the
    // front, and column 0 keeps its order, so rows are not moved as a whole.
    grid->Sort(1, false);
    QStringList sorted, other;
    for (int row = 0; row < 5; ++row) {
        sorted << grid->TextMatrix(row, 1);
        other << grid->TextMatrix(row, 0);
    }
    EXPECT_EQ(sorted, (QStringList{"head", "A", "b", "c", ""}));
    EXPECT_EQ(other, (QStringList{"0", "1", "2", "3", "4"}));
    // With true, row 0 is sorted as well: "A", "b", "c", "head" and the empty text, which puts
    // "head" at row 3.
    grid->Sort(1, true);
    EXPECT_EQ(grid->TextMatrix(3, 1), "head");
    EXPECT_TRUE(log.filter("Committed").isEmpty());

    // The flag works the other way round from Sort: true spares row 0, and false clears it too.
    grid->ClearColumn(1, true);
    EXPECT_EQ(grid->TextMatrix(0, 1), "A");
    EXPECT_EQ(grid->TextMatrix(1, 1), "");
    grid->ClearColumn(1, false);
    EXPECT_EQ(grid->TextMatrix(0, 1), "");
}

TEST_F(WdGridTest, RevertRestoresWhatTheSavedCopyCovers)
{
    grid->SetCols(2);
    grid->SetRows(3);
    grid->SetTextMatrix(1, 1, "one");
    // With nothing saved yet, Revert changes nothing and raises no error.
    grid->Revert();
    EXPECT_EQ(grid->TextMatrix(1, 1), "one");

    // The copy covers 3 rows by 2 columns. After the grid grows to 5 by 3, Revert restores the
    // cells in that range, the emptied corner among them, and leaves cell 4,2 alone, since the
    // copy has no value for it.
    grid->SaveState();
    grid->SetTextMatrix(1, 1, "changed");
    grid->SetTextMatrix(0, 0, "corner");
    grid->SetRows(5);
    grid->SetCols(3);
    grid->SetTextMatrix(4, 2, "new");
    grid->Revert();
    EXPECT_EQ(grid->TextMatrix(1, 1), "one");
    EXPECT_EQ(grid->TextMatrix(0, 0), "");
    EXPECT_EQ(grid->TextMatrix(4, 2), "new");
    EXPECT_TRUE(log.filter("Committed").isEmpty());
}

TEST_F(WdGridTest, SaveStateCommitsTheOpenEditorFirst)
{
    setUpColumns(3);
    type("4.5");
    ASSERT_TRUE(editor()->isVisible());
    // Saving while the editor is open must take the typed text, not the old "1". The "9" written
    // afterwards shows that Revert really brings 4.5 back from the copy.
    grid->SaveState();
    EXPECT_EQ(grid->TextMatrix(1, 1), "4.5");
    grid->SetTextMatrix(1, 1, "9");
    grid->Revert();
    EXPECT_EQ(grid->TextMatrix(1, 1), "4.5");
}

// The grid of random constants: a fixed column of names and a column of real numbers.
TEST_F(WdGridTest, ConstantsGridCommitsEditsWithTheirRow)
{
    grid->SetCols(2);
    grid->SetFixedCols(1);
    grid->SetColWidth(0, 500);
    grid->SetColWidth(1, 2180);
    grid->SetColAlignment(0, 4);
    grid->SetColumnType(0, 4);
    grid->SetColumnType(1, 3);
    grid->SetRows(6);
    grid->SetTextMatrix(0, 1, "Value");
    const double constants[] = {1.25, -0.5, 7, 3.125, -12.75};
    for (int i = 1; i <= 5; ++i) {
        grid->SetTextMatrix(i, 0, QString("c%1").arg(i - 1));
        grid->SetTextMatrix(i, 1, QString::number(constants[i - 1]));
    }
    window.resize(260, 220);
    show();
    // Widths are set in units of 15 to a pixel: 500 / 15 gives 33 and 2180 / 15 gives 145. The
    // fixed column is drawn as the vertical header, so column 0 of the inner grid is column 1 of
    // WdGrid.
    EXPECT_EQ(grid->grid()->verticalHeader()->width(), 33);
    EXPECT_EQ(grid->grid()->columnWidth(0), 145);

    QTest::mouseClick(cells(), Qt::LeftButton, {}, cellCentre(4, 1));
    // The click has selected the old value, 3.125, so typing replaces it. The number is stored and
    // reported as typed, not rewritten as -0.25.
    type("-2.5e-1");
    key(Qt::Key_Return);
    EXPECT_EQ(log.filter("Committed"), QStringList{"Committed -2.5e-1 at 4,1"});
    EXPECT_EQ(grid->Row(), 5);
    window.grab().save("wdgrid_constants.png");
}

// Gives a widget the focus when a press reaches it, before the widget sees the press, as the
// application does for a user's click.
class FocusOnPress final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            static_cast<QWidget*>(watched)->setFocus(Qt::MouseFocusReason);
        // Returning false lets the press go on to the button. By then the change of focus has
        // already committed the edit.
        return false;
    }
};

// A click on another control while a cell is edited commits the cell and still clicks the control,
// also when the press and release wait in the event queue as a user's click does.
TEST_F(WdGridTest, AClickThatTakesTheFocusFromAnEditReachesItsControl)
{
    setUpColumns();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    FocusOnPress focusOnPress;
    button->installEventFilter(&focusOnPress);
    type("7");
    ASSERT_TRUE(editor()->isVisible());
    const QPoint centre = button->rect().center();
    // Both events are queued before either is handled, so the commit that the press sets off runs
    // while the release still waits. Qt owns and deletes posted events, which is why they are
    // created with new. The release names no button as held, since the left one has just gone up.
    for (const QEvent::Type kind : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(
            button, new QMouseEvent(kind, centre, button->mapToGlobal(centre), Qt::LeftButton,
                                    kind == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier));
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(log.filter("Committed"), QStringList{"Committed 7 at 1,1"});
    button->removeEventFilter(&focusOnPress);
}
