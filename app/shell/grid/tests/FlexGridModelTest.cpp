/*
 * Drives FlexGridModel without a view. The tests write through grid coordinates, where fixed cells
 * count, and read back through Qt's indexes and header sections, where they do not. They cover
 * resizing, the signals, alignment and colour, texts laid over a cell source, and the error
 * numbers for bad arguments.
 */
#include "grid/FlexGridModel.h"
#include "grid/GridCellSource.h"

#include <utilities/NumberedError.h>

#include <QBrush>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Cell (r, c) reads "r:c".
class CoordinateSource : public GridCellSource {
public:
    QString CellText(int row, int col) override { return QStringLiteral("%1:%2").arg(row).arg(col); }
};

// Gives 0 when the call raises nothing, so a missing error shows up as a wrong number. Exceptions
// of other types pass through and fail the test.
long errorNumber(const std::function<void()>& call)
{
    try {
        call();
    } catch (const NumberedError& error) {
        return error.number();
    }
    return 0;
}

}  // namespace

TEST(FlexGridModelTest, ANewGridHasTwoByTwoCellsWithOneFixedRowAndColumn)
{
    FlexGridModel model;
    EXPECT_EQ(model.Rows(), 2);
    EXPECT_EQ(model.Cols(), 2);
    EXPECT_EQ(model.FixedRows(), 1);
    EXPECT_EQ(model.FixedCols(), 1);
    // Qt's counts leave the fixed cells out: 2 rows less 1 fixed make 1.
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.columnCount(), 1);
    // -1 stands for the default width and 9 for the general alignment, which goes by the cell's
    // text.
    EXPECT_EQ(model.ColWidth(1), -1);
    EXPECT_EQ(model.ColAlignment(1), 9);
}

TEST(FlexGridModelTest, ResizingKeepsTheTextsThatStayInside)
{
    FlexGridModel model;
    model.SetRows(4);
    model.SetCols(3);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            model.SetTextMatrix(r, c, QStringLiteral("%1%2").arg(r).arg(c));
    // Columns grow while rows shrink from 4 to 3, so "22" in the last row kept must survive both,
    // and the new column 4 must be empty.
    model.SetCols(5);
    model.SetRows(3);
    EXPECT_EQ(model.TextMatrix(2, 2), "22");
    EXPECT_EQ(model.TextMatrix(2, 4), "");
    // The other way round: columns shrink to 2 while rows grow to 6. Cell (1, 1) is inside
    // throughout, and (5, 1) is new.
    model.SetCols(2);
    model.SetRows(6);
    EXPECT_EQ(model.TextMatrix(1, 1), "11");
    EXPECT_EQ(model.TextMatrix(5, 1), "");
    // Clear() empties the texts and keeps the grid's size.
    model.Clear();
    EXPECT_EQ(model.TextMatrix(1, 1), "");
    EXPECT_EQ(model.Rows(), 6);
}

TEST(FlexGridModelTest, FixedCellsAreTheHeadersAndTheCornerAndOthersTheTable)
{
    FlexGridModel model;
    model.SetRows(3);
    model.SetCols(3);
    // Three spies, since a write goes to a different signal depending on whether its cell is the
    // corner, a heading or a table cell.
    QSignalSpy corner(&model, &FlexGridModel::CornerChanged);
    QSignalSpy headers(&model, &QAbstractItemModel::headerDataChanged);
    QSignalSpy data(&model, &QAbstractItemModel::dataChanged);
    model.SetTextMatrix(0, 0, "corner");
    model.SetTextMatrix(0, 2, "heading");
    model.SetTextMatrix(2, 0, "row 2");
    model.SetTextMatrix(2, 2, "value");
    model.SetCellBackColor(1, 1, Qt::yellow);
    // Changes are reported once events run, each kind gathered into one range.
    EXPECT_EQ(data.count(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(corner.count(), 1);
    ASSERT_EQ(headers.count(), 2);
    // Grid column 2 is section 1 behind one fixed column, and grid row 2 likewise.
    EXPECT_EQ(headers[0], (QVariantList{QVariant::fromValue(Qt::Horizontal), 1, 1}));
    EXPECT_EQ(headers[1], (QVariantList{QVariant::fromValue(Qt::Vertical), 1, 1}));
    ASSERT_EQ(data.count(), 1);
    // The colour at grid cell (1, 1) and the text at (2, 2) are table cells (0, 0) and (1, 1); one
    // range from the first to the second covers both.
    EXPECT_EQ(data[0][0].toModelIndex(), model.index(0, 0));
    EXPECT_EQ(data[0][1].toModelIndex(), model.index(1, 1));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "heading");
    EXPECT_EQ(model.headerData(1, Qt::Vertical).toString(), "row 2");
    EXPECT_EQ(model.index(1, 1).data().toString(), "value");
    EXPECT_EQ(model.cellIndex(2, 2), model.index(1, 1));
    // A fixed cell has no index in the table.
    EXPECT_FALSE(model.cellIndex(0, 2).isValid());

    // Without fixed cells every cell is in the table and there are no headings.
    model.SetFixedRows(0);
    // With the fixed row and column gone, grid and table coordinates are the same, and the old
    // corner text is at index (0, 0).
    model.SetFixedCols(0);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.index(0, 0).data().toString(), "corner");
    EXPECT_FALSE(model.headerData(0, Qt::Horizontal).isValid());
}

TEST(FlexGridModelTest, AlignmentCodesAndBackColours)
{
    FlexGridModel model;
    model.SetRows(3);
    model.SetCols(3);
    model.SetTextMatrix(1, 1, "12.5");
    model.SetTextMatrix(2, 1, "text");
    // Reads the alignment through the index, as a view does, so only table cells can be asked for.
    const auto alignment = [&](int row, int col) {
        return Qt::Alignment(model.cellIndex(row, col).data(Qt::TextAlignmentRole).toInt());
    };
    // General: numbers to the right, text to the left.
    EXPECT_EQ(alignment(1, 1), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(alignment(2, 1), Qt::AlignLeft | Qt::AlignVCenter);
    const struct {
        int code;
        Qt::Alignment alignment;
    } codes[] = {{0, Qt::AlignLeft | Qt::AlignTop},
                 {4, Qt::AlignCenter},
                 {5, Qt::AlignHCenter | Qt::AlignBottom},
                 {7, Qt::AlignRight | Qt::AlignVCenter},
                 {8, Qt::AlignRight | Qt::AlignBottom}};
    // Cell (2, 1) holds text, which the general alignment puts to the left; each code here must
    // override that.
    for (const auto& c : codes) {
        model.SetColAlignment(1, c.code);
        EXPECT_EQ(alignment(2, 1), c.alignment) << c.code;
    }

    EXPECT_FALSE(model.CellBackColor(1, 2).isValid());
    model.SetCellBackColor(1, 2, QColor(0xFF, 0xFF, 0xC0));
    EXPECT_EQ(model.CellBackColor(1, 2), QColor(0xFF, 0xFF, 0xC0));
    EXPECT_EQ(model.cellIndex(1, 2).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(0xFF, 0xFF, 0xC0));
    // An invalid colour takes the cell's own colour away, and the background role then gives
    // nothing.
    model.SetCellBackColor(1, 2, QColor());
    EXPECT_FALSE(model.cellIndex(1, 2).data(Qt::BackgroundRole).isValid());
}

TEST(FlexGridModelTest, WrittenTextsLieOverTheCellSource)
{
    FlexGridModel model;
    // Written before the source is set, this text gives way to the source's "1:1"; the texts
    // written afterwards lie over the source.
    model.SetTextMatrix(1, 1, "stored");
    model.SetCellSource(std::make_shared<CoordinateSource>());
    model.SetRows(100);
    model.SetCols(4);
    EXPECT_EQ(model.TextMatrix(1, 1), "1:1");
    EXPECT_EQ(model.TextMatrix(99, 3), "99:3");
    model.SetTextMatrix(0, 2, "heading");
    EXPECT_EQ(model.TextMatrix(0, 2), "heading");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "heading");
    // A text written outside what the grid keeps is gone when it grows again.
    model.SetTextMatrix(80, 3, "far");
    model.SetRows(50);
    model.SetRows(100);
    EXPECT_EQ(model.TextMatrix(80, 3), "80:3");
}

TEST(FlexGridModelTest, OutOfRangeRaisesTheGridsErrors)
{
    FlexGridModel model;
    // Row 2 is the first one outside a new grid of two rows. A bad cell or column index gives 381,
    // a bad count of rows or fixed columns 30009 or 30010.
    EXPECT_EQ(errorNumber([&] { model.TextMatrix(2, 0); }), 381);
    EXPECT_EQ(errorNumber([&] { model.SetTextMatrix(0, -1, "x"); }), 381);
    EXPECT_EQ(errorNumber([&] { model.SetColWidth(2, 100); }), 381);
    EXPECT_EQ(errorNumber([&] { model.SetRows(-1); }), 30009);
    // Two fixed columns out of two are refused, as no column would be left for the table.
    EXPECT_EQ(errorNumber([&] { model.SetFixedCols(2); }), 30010);
    // Shrinking below the fixed rows takes them along.
    model.SetRows(0);
    EXPECT_EQ(model.FixedRows(), 0);
    EXPECT_EQ(model.rowCount(), 0);
}
