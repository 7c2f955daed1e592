/*
 * Runs FlexGridView in a real window, so that layout, painting, mouse and keys go through Qt. The
 * tests check that a large source is asked for little more than the visible cells, that the
 * current cell and its signals use grid coordinates, which keys come out as KeyPress, and how
 * twips become pixel widths.
 */
#include "grid/FlexGridView.h"
#include "grid/GridCellSource.h"

#include <utilities/NumberedError.h>

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Counts what the grid asks for.
class CountingSource : public GridCellSource {
public:
    QString CellText(int row, int col) override
    {
        ++asked;
        // The number tells the cell: row 50000, column 1 reads 5000001.
        return QString::number(row * 100 + col);
    }
    long asked = 0;
};

// The fixed window size bounds the number of visible cells, and waiting for exposure makes sure
// that painting takes place.
struct ShownGrid {
    ShownGrid()
    {
        view.resize(900, 600);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    // Paints whatever is pending now.
    static void paint() { QCoreApplication::processEvents(); }
    // Cells on one screen: the rows and columns the viewport shows, headings included.
    long screen() const
    {
        // The 2 leaves room for the heading row and a row cut off at the bottom. For columns it
        // turns a difference into a count and adds the heading: 0 to 7 gives 9. The columns must
        // reach the right edge, as columnAt() gives -1 beyond the last one.
        const int rows = view.viewport()->height() / view.verticalHeader()->defaultSectionSize() + 2;
        const int cols = view.columnAt(view.viewport()->width() - 1) - view.columnAt(0) + 2;
        return static_cast<long>(rows) * cols;
    }
    FlexGridView view;
};

}  // namespace

TEST(FlexGridViewTest, A100000RowSourceIsAskedOnlyForCellsOnScreen)
{
    auto source = std::make_shared<CountingSource>();
    ShownGrid grid;
    grid.view.gridModel().SetCellSource(source);
    // One row is fixed, which leaves 100000 rows in the table.
    grid.view.SetRows(100001);
    grid.view.SetCols(21);
    grid.paint();
    const long screen = grid.screen();
    const long opened = source->asked;

    EXPECT_GT(opened, 0);
    // The row headings' width is measured on a few hundred of them.
    EXPECT_LT(opened, 4 * screen);

    // 50000 can become the top row. 99990 is on the last screen, where the scroll bar stops
    // earlier, so its exact top row is not checked.
    for (const int top : {50000, 99990}) {
        const long before = source->asked;
        grid.view.SetTopRow(top);
        grid.paint();
        EXPECT_GT(source->asked, before);
        EXPECT_LE(source->asked - before, screen) << "jump to " << top;
        const int shownTop = grid.view.TopRow();
        if (top == 50000) {
            EXPECT_EQ(shownTop, top);
        }
        // Grid row shownTop is table row shownTop - 1, and table column 0 is grid column 1, hence
        // the + 1 in the number.
        EXPECT_EQ(grid.view.model()->index(shownTop - 1, 0).data().toString(), QString::number(shownTop * 100 + 1));
    }
    EXPECT_EQ(grid.view.rowAt(grid.view.viewport()->height() - 1), 99999);
    EXPECT_GT(grid.view.TopRow(), 99950);
}

TEST(FlexGridViewTest, CurrentCellAndEventsAreInTheGridsCoordinates)
{
    ShownGrid grid;
    FlexGridView& view = grid.view;
    view.SetRows(5);
    view.SetCols(3);
    view.SetTextMatrix(2, 2, "two-two");
    EXPECT_EQ(view.Row(), 1);
    EXPECT_EQ(view.Col(), 1);

    // Row() and Col() give 1 even without a current cell. Setting (1, 1) makes it current for
    // certain, so that the first move below has a cell to leave.
    view.SetRow(1);
    view.SetCol(1);
    QSignalSpy leave(&view, &FlexGridView::LeaveCell);
    QSignalSpy enter(&view, &FlexGridView::EnterCell);
    QSignalSpy selChange(&view, &FlexGridView::SelChange);
    QSignalSpy click(&view, &FlexGridView::Click);
    // Each setter moves the current cell by itself, from (1, 1) to (2, 1) to (2, 2), which gives
    // two of each signal.
    view.SetRow(2);
    view.SetCol(2);
    EXPECT_EQ(view.Text(), "two-two");
    EXPECT_EQ(leave.count(), 2);
    EXPECT_EQ(enter.count(), 2);
    EXPECT_EQ(selChange.count(), 2);

    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.CellRect(3, 1).center());
    EXPECT_EQ(view.Row(), 3);
    EXPECT_EQ(view.Col(), 1);
    EXPECT_EQ(click.count(), 1);
    // Row 0 is fixed and column 3 is one past the last; both are refused.
    EXPECT_THROW(view.SetRow(0), NumberedError);
    EXPECT_THROW(view.SetCol(3), NumberedError);
}

TEST(FlexGridViewTest, TypedCharactersComeAsKeyPressAndMayBeChanged)
{
    ShownGrid grid;
    std::vector<int> keys;
    QObject::connect(&grid.view, &FlexGridView::KeyPress, [&](short& key) { keys.push_back(key); });
    QTest::keyClick(&grid.view, Qt::Key_A);
    QTest::keyClick(&grid.view, Qt::Key_Minus);
    // Return has a text and comes through as 13; Escape and Down go to the table and are not
    // reported.
    QTest::keyClick(&grid.view, Qt::Key_Return);
    QTest::keyClick(&grid.view, Qt::Key_Escape);
    QTest::keyClick(&grid.view, Qt::Key_Down);
    EXPECT_EQ(keys, (std::vector<int>{'a', '-', 13}));
}

TEST(FlexGridViewTest, WidthsInTwipsAndTheFixedColumn)
{
    ShownGrid grid;
    FlexGridView& view = grid.view;
    view.SetCols(3);
    // At 15 twips a pixel, 500 twips give 33 pixels and 2180 give 145.
    view.gridModel().SetColWidth(0, 500);
    view.gridModel().SetColWidth(1, 2180);
    view.gridModel().SetColWidth(2, 0);
    EXPECT_EQ(view.verticalHeader()->width(), 33);
    // The view numbers table columns: its column 0 is grid column 1 here.
    EXPECT_EQ(view.columnWidth(0), 145);
    EXPECT_EQ(view.columnWidth(1), 0);
    view.SetFixedRows(0);
    EXPECT_TRUE(view.horizontalHeader()->isHidden());
    view.SetFixedCols(0);
    EXPECT_TRUE(view.verticalHeader()->isHidden());
    // Without fixed columns, grid column 0 is table column 0 and brings its 500 twips along.
    EXPECT_EQ(view.columnWidth(0), 33);
}
