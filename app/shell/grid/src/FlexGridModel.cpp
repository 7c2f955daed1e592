/*
 * Stores cells in grid coordinates and presents the non-fixed ones to Qt views. Changes of size or
 * fixed counts run at once between Qt's begin and end calls. Changes of texts, colours and
 * alignments only widen the ranges in pending_, which one queued reportChanges call turns into
 * signals, so views hear of them once the event loop runs. Reads for cells and headings go through
 * TextMatrix, where a text written over a source comes before the source's own.
 */
#include "grid/FlexGridModel.h"

#include "FlexAlignment.h"
#include "GridErrors.h"
#include "grid/GridCellSource.h"

#include <QBrush>

#include <algorithm>

using namespace grid_errors;

namespace {

qint64 cellKey(int row, int col)
{
    // The row fills the upper 32 bits and the column the lower 32; resize takes the key apart the
    // same way.
    return (static_cast<qint64>(row) << 32) | static_cast<quint32>(col);
}

constexpr int DefaultWidth = -1;

void widen(int& first, int& last, int section)
{
    // A first of -1 marks an empty range: section 4 makes it 4 to 4, then section 2 makes it 2 to
    // 4.
    first = first < 0 ? section : std::min(first, section);
    last = std::max(last, section);
}

}  // namespace

FlexGridModel::FlexGridModel(QObject* parent) : QAbstractTableModel(parent)
{
    // A new grid: two rows and two columns, the first of each fixed.
    fixedRows_ = 1;
    // SetFixedCols would raise here because the grid has no columns yet, so the field is set
    // directly.
    fixedCols_ = 1;
    resize(2, 2);
}

FlexGridModel::~FlexGridModel() = default;

void FlexGridModel::SetRows(int rows)
{
    if (rows < 0)
        raiseInvalidRow();
    changeCount(Qt::Vertical, rows);
}

void FlexGridModel::SetCols(int cols)
{
    if (cols < 0)
        raiseInvalidCol();
    changeCount(Qt::Horizontal, cols);
}

void FlexGridModel::changeCount(Qt::Orientation orientation, int count)
{
    const bool rows = orientation == Qt::Vertical;
    const int current = rows ? rows_ : cols_;
    int& fixed = rows ? fixedRows_ : fixedCols_;
    if (count == current)
        return;
    const auto resizeTo = [&] { rows ? resize(count, cols_) : resize(rows_, count); };
    // The fixed count must never exceed the total. Losing a heading also shifts what each model
    // index stands for, which a row or column removal cannot express, so the model is reset.
    if (count < fixed) {
        // The fixed ones go with the rest.
        beginResetModel();
        fixed = count;
        resizeTo();
        endResetModel();
        emit FixedChanged();
        return;
    }
    // Qt is told model positions, which leave out the fixed ones: growing from 2 to 5 with one
    // fixed gives counts 1 and 4 and inserts 1 to 3.
    const int oldCount = current - fixed;
    const int newCount = count - fixed;
    if (newCount > oldCount) {
        rows ? beginInsertRows({}, oldCount, newCount - 1) : beginInsertColumns({}, oldCount, newCount - 1);
        resizeTo();
        rows ? endInsertRows() : endInsertColumns();
    } else {
        rows ? beginRemoveRows({}, newCount, oldCount - 1) : beginRemoveColumns({}, newCount, oldCount - 1);
        // The size has to change between the begin and end calls, since rowCount and columnCount
        // follow it immediately.
        resizeTo();
        rows ? endRemoveRows() : endRemoveColumns();
    }
}

void FlexGridModel::SetFixedRows(int fixedRows)
{
    if (fixedRows < 0 || fixedRows > 1 || fixedRows > rows_)
        raiseInvalidRow();
    changeFixed(fixedRows_, fixedRows);
}

void FlexGridModel::SetFixedCols(int fixedCols)
{
    if (fixedCols < 0 || fixedCols > 1 || fixedCols > cols_)
        raiseInvalidCol();
    changeFixed(fixedCols_, fixedCols);
}

void FlexGridModel::changeFixed(int& fixed, int count)
{
    if (count == fixed)
        return;
    // The cells keep their grid coordinates, but the model index of each one shifts with the fixed
    // count, so views must drop the indexes they hold.
    beginResetModel();
    fixed = count;
    endResetModel();
    emit FixedChanged();
}

void FlexGridModel::resize(int rows, int cols)
{
    // Overlay texts outside the new size are erased; left in place, they would reappear if the
    // grid grew again.
    if (rows < rows_ || cols < cols_) {
        for (auto it = overlay_.begin(); it != overlay_.end();) {
            const int row = static_cast<int>(it.key() >> 32);
            const int col = static_cast<int>(it.key() & 0xFFFFFFFF);
            it = row < rows && col < cols ? std::next(it) : overlay_.erase(it);
        }
    }
    texts_.resize(rows, cols);
    backColors_.resize(rows, cols);
    widths_.resize(static_cast<std::size_t>(cols), DefaultWidth);
    alignments_.resize(static_cast<std::size_t>(cols), GeneralAlignment);
    // Updated last, because the shrink test above compares with the old size.
    rows_ = rows;
    cols_ = cols;
}

void FlexGridModel::checkCell(int row, int col) const
{
    if (row < 0 || row >= rows_ || col < 0 || col >= cols_)
        raiseOutOfRange();
}

void FlexGridModel::checkCol(int col) const
{
    if (col < 0 || col >= cols_)
        raiseOutOfRange();
}

QString FlexGridModel::TextMatrix(int row, int col) const
{
    checkCell(row, col);
    if (!source_)
        return texts_.value(row, col);
    // The lookup goes by key and not by content, so an empty text written over the source still
    // hides the source's text.
    if (!overlay_.isEmpty()) {
        const auto it = overlay_.constFind(cellKey(row, col));
        if (it != overlay_.constEnd())
            return *it;
    }
    return source_->CellText(row, col);
}

void FlexGridModel::SetTextMatrix(int row, int col, const QString& text)
{
    checkCell(row, col);
    if (source_)
        overlay_.insert(cellKey(row, col), text);
    else
        texts_.write(row, col) = text;
    cellChanged(row, col);
}

// Sorts the change by what displays the cell: corner, column heading, row heading or model cell.
// Model cells are joined into one bounding rectangle, so changes at (1, 1) and (5, 5) also report
// the cells between them.
void FlexGridModel::cellChanged(int row, int col)
{
    const bool fixedRow = row < fixedRows_;
    const bool fixedCol = col < fixedCols_;
    if (fixedRow && fixedCol)
        pending_.corner = true;
    else if (fixedRow)
        widen(pending_.firstColumnHeading, pending_.lastColumnHeading, col - fixedCols_);
    else if (fixedCol)
        widen(pending_.firstRowHeading, pending_.lastRowHeading, row - fixedRows_);
    else
        pending_.cells |= QRect(col - fixedCols_, row - fixedRows_, 1, 1);
    scheduleReport();
}

void FlexGridModel::columnChanged(int col)
{
    // A fixed column is shown by the vertical header, so its change touches the row headings
    // instead of model cells.
    if (col < fixedCols_) {
        if (rowCount() > 0) {
            // Widening by the first and the last section is enough to cover all the row headings.
            widen(pending_.firstRowHeading, pending_.lastRowHeading, 0);
            widen(pending_.firstRowHeading, pending_.lastRowHeading, rowCount() - 1);
        }
        pending_.corner = true;
    } else {
        widen(pending_.firstColumnHeading, pending_.lastColumnHeading, col - fixedCols_);
        pending_.cells |= QRect(col - fixedCols_, 0, 1, rowCount());
    }
    scheduleReport();
}

void FlexGridModel::everyCellChanged()
{
    for (int col = 0; col < cols_; ++col)
        columnChanged(col);
}

void FlexGridModel::scheduleReport()
{
    // The first change queues the report; later ones join it until it runs.
    if (!pending_.scheduled) {
        pending_.scheduled = true;
        QMetaObject::invokeMethod(this, &FlexGridModel::reportChanges, Qt::QueuedConnection);
    }
}

void FlexGridModel::reportChanges()
{
    // Emptied before any signal goes out, so a change made by a receiver starts a new report and
    // is not lost.
    const Pending pending = std::exchange(pending_, Pending());
    // The grid may have shrunk since: only what is left of the ranges is reported.
    const QRect cells = pending.cells & QRect(0, 0, columnCount(), rowCount());
    if (!cells.isEmpty())
        emit dataChanged(index(cells.top(), cells.left()), index(cells.bottom(), cells.right()));
    // A range that starts past the end is dropped, and one that only ends past it is cut: headings
    // 2 to 6 with four columns left become 2 to 3.
    if (pending.firstColumnHeading >= 0 && pending.firstColumnHeading < columnCount())
        emit headerDataChanged(Qt::Horizontal, pending.firstColumnHeading,
                               std::min(pending.lastColumnHeading, columnCount() - 1));
    if (pending.firstRowHeading >= 0 && pending.firstRowHeading < rowCount())
        emit headerDataChanged(Qt::Vertical, pending.firstRowHeading, std::min(pending.lastRowHeading, rowCount() - 1));
    if (pending.corner)
        emit CornerChanged();
}

void FlexGridModel::Clear()
{
    texts_.clear();
    overlay_.clear();
    // Back colours are not touched and remain after a clear.
    everyCellChanged();
}

void FlexGridModel::SetCellSource(std::shared_ptr<GridCellSource> source)
{
    source_ = std::move(source);
    // Drops earlier texts, which would otherwise lie over the new source. With a null source the
    // grid returns to its own store, now empty.
    Clear();
}

int FlexGridModel::ColWidth(int col) const
{
    checkCol(col);
    return widths_[static_cast<std::size_t>(col)];
}

void FlexGridModel::SetColWidth(int col, int twips)
{
    checkCol(col);
    // Anything below -1 is stored as -1, the default width.
    widths_[static_cast<std::size_t>(col)] = std::max(twips, DefaultWidth);
    emit ColWidthChanged(col);
}

int FlexGridModel::ColAlignment(int col) const
{
    checkCol(col);
    return alignments_[static_cast<std::size_t>(col)];
}

void FlexGridModel::SetColAlignment(int col, int code)
{
    checkCol(col);
    // The code is stored unchecked, and ColAlignment returns it as given; values outside the known
    // codes act as general when drawn.
    alignments_[static_cast<std::size_t>(col)] = code;
    columnChanged(col);
}

QColor FlexGridModel::CellBackColor(int row, int col) const
{
    checkCell(row, col);
    const QRgb rgb = backColors_.value(row, col);
    return qAlpha(rgb) == 0 ? QColor() : QColor::fromRgb(rgb);
}

void FlexGridModel::SetCellBackColor(int row, int col, const QColor& color)
{
    checkCell(row, col);
    // Removing a colour that was never set stops here, which avoids allocating the colour array
    // for nothing.
    if (!color.isValid() && qAlpha(backColors_.value(row, col)) == 0)
        return;
    // QColor::rgb() returns an opaque value, so even black differs from the 0 that means no
    // colour. A translucent colour loses its transparency.
    backColors_.write(row, col) = color.isValid() ? color.rgb() : QRgb(0);
    cellChanged(row, col);
}

QModelIndex FlexGridModel::cellIndex(int row, int col) const
{
    if (row < fixedRows_ || row >= rows_ || col < fixedCols_ || col >= cols_)
        return {};
    return index(row - fixedRows_, col - fixedCols_);
}

Qt::Alignment FlexGridModel::alignment(int col, const QString& text) const
{
    const int code = alignments_[static_cast<std::size_t>(col)];
    const bool general = code < 0 || code >= GeneralAlignment;
    // Only general columns parse the text as a number; for the others the alignment code settles
    // it alone.
    return flexAlignment(code, general && number_.read(text).has_value());
}

int FlexGridModel::rowCount(const QModelIndex& parent) const
{
    // A table has no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : rows_ - fixedRows_;
}

int FlexGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : cols_ - fixedCols_;
}

QVariant FlexGridModel::data(const QModelIndex& index, int role) const
{
    // Wraps the single role so that data and multiData give the same answers from one
    // implementation.
    QModelRoleData roleData(role);
    multiData(index, roleData);
    return roleData.data();
}

void FlexGridModel::multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) {
        for (QModelRoleData& roleData : roleDataSpan)
            roleData.clearData();
        return;
    }
    const int row = index.row() + fixedRows_;
    const int col = index.column() + fixedCols_;
    // A cell source is asked once, whatever the roles.
    QString text;
    // A flag and not a test for empty text, since an empty answer is valid and would make the
    // source be asked again. A request for the background alone never fetches the text.
    bool haveText = false;
    const auto cellText = [&]() -> const QString& {
        if (!haveText) {
            text = TextMatrix(row, col);
            haveText = true;
        }
        return text;
    };
    for (QModelRoleData& roleData : roleDataSpan) {
        switch (roleData.role()) {
        case Qt::DisplayRole:
            roleData.setData(cellText());
            break;
        case Qt::TextAlignmentRole:
            roleData.setData(static_cast<int>(alignment(col, cellText())));
            break;
        case Qt::BackgroundRole: {
            const QRgb rgb = backColors_.value(row, col);
            if (qAlpha(rgb) != 0)
                roleData.setData(QBrush(QColor::fromRgb(rgb)));
            else
                roleData.clearData();
            break;
        }
        default:
            roleData.clearData();
        }
    }
}

QVariant FlexGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const bool horizontal = orientation == Qt::Horizontal;
    if (horizontal ? fixedRows_ == 0 : fixedCols_ == 0)
        return {};
    // Section 0 is grid row or column 1 when one is fixed, and 0 would be the heading itself.
    const int row = horizontal ? 0 : section + fixedRows_;
    const int col = horizontal ? section + fixedCols_ : 0;
    // Sections past the grid get an empty answer here, before TextMatrix could raise for them.
    if (row >= rows_ || col >= cols_)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return TextMatrix(row, col);
    case Qt::TextAlignmentRole:
        // Headings in general alignment sit to the left, numbers or not.
        return static_cast<int>(flexAlignment(alignments_[static_cast<std::size_t>(col)], false));
    default:
        return {};
    }
}

Qt::ItemFlags FlexGridModel::flags(const QModelIndex& index) const
{
    // Without Qt::ItemIsEditable, views open no editor on a cell.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
