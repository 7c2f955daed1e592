/*
 * Shows a FlexGridModel in a QTableView whose two headers and corner button stand for the grid's
 * fixed cells. Callers use grid coordinates, which count the fixed rows and columns; Qt's indexes
 * and sections count from the first cell after them, so methods here add or subtract FixedRows()
 * and FixedCols() when crossing over. The model's signals drive column widths, header visibility
 * and the corner's repainting. Clicks, keys, focus, scrolling and moves of the current cell go out
 * as the grid's own signals.
 */
#include "grid/FlexGridView.h"

#include "FlexAlignment.h"
#include "GridErrors.h"

#include <utilities/Twips.h>

#include <QAbstractButton>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QStylePainter>

namespace {

// Arrow keys have no text and so count as commands, while Return has a text and counts as typed,
// with code 13.
bool isTypedCharacter(const QKeyEvent& event)
{
    constexpr Qt::KeyboardModifiers commandModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    const QString text = event.text();
    // The empty text must be ruled out before front() is called on it.
    if (text.isEmpty() || (event.modifiers() & commandModifiers))
        return false;
    // Escape stays with the window (a dialog's Cancel); Delete types nothing.
    const char16_t code = text.front().unicode();
    return code != 27 && code != 127;
}

}  // namespace

FlexGridView::FlexGridView(QWidget* parent) : QTableView(parent), model_(new FlexGridModel(this))
{
    setModel(model_);
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectItems);
    setEditTriggers(NoEditTriggers);
    // Tab moves the focus on to the next widget rather than to the next cell.
    setTabKeyNavigation(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    // Fixed mode keeps the user from dragging sections; resizeSection() still works, which
    // applyColWidth() needs.
    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
        header->setSectionResizeMode(QHeaderView::Fixed);
        header->setSectionsClickable(false);
        header->setHighlightSections(false);
    }
    applyRowHeight();

    // QTableView has no accessor for its corner button, so it is found by type among the direct
    // children. The result may be null, which its users have to allow for.
    corner_ = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    if (corner_)
        corner_->installEventFilter(this);

    connect(model_, &FlexGridModel::ColWidthChanged, this, &FlexGridView::applyColWidth);
    connect(model_, &FlexGridModel::FixedChanged, this, &FlexGridView::applyFixed);
    connect(model_, &FlexGridModel::CornerChanged, this, [this] {
        if (corner_)
            corner_->update();
    });
    // Inserted sections are numbered without the fixed columns: with one fixed column, section 1
    // is grid column 2.
    connect(model_, &QAbstractItemModel::columnsInserted, this, [this](const QModelIndex&, int first, int last) {
        for (int section = first; section <= last; ++section)
            applyColWidth(section + FixedCols());
    });
    connect(this, &QAbstractItemView::clicked, this, &FlexGridView::Click);
    connect(this, &QAbstractItemView::doubleClicked, this, &FlexGridView::DblClick);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &FlexGridView::Scroll);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &FlexGridView::Scroll);
    // The model had its first columns before the signals were connected, so their widths and the
    // headers are set here once.
    applyFixed();
}

FlexGridView::~FlexGridView() = default;

// A change of the fixed columns moves every grid column to another section, so all widths are set
// again: column 1 is section 0 with one fixed column and section 1 with none.
void FlexGridView::applyFixed()
{
    horizontalHeader()->setVisible(FixedRows() > 0);
    verticalHeader()->setVisible(FixedCols() > 0);
    for (int col = 0; col < Cols(); ++col)
        applyColWidth(col);
}

// Takes a grid column. A width below zero in the model means the default, and zero is a real
// width.
void FlexGridView::applyColWidth(int col)
{
    const int twipsWidth = model_->ColWidth(col);
    if (col < FixedCols()) {
        if (twipsWidth >= 0) {
            verticalHeader()->setFixedWidth(twips::toPixels(twipsWidth));
        } else {
            // Lifts the limits an earlier setFixedWidth() left, so that the header takes the width
            // its contents ask for again.
            verticalHeader()->setMinimumWidth(0);
            verticalHeader()->setMaximumWidth(QWIDGETSIZE_MAX);
        }
        return;
    }
    const int width = twipsWidth >= 0 ? twips::toPixels(twipsWidth) : horizontalHeader()->defaultSectionSize();
    horizontalHeader()->resizeSection(col - FixedCols(), width);
}

// The height follows the font: a font 15 pixels high gives rows of 21. As the default section size
// it also holds for rows added later.
void FlexGridView::applyRowHeight()
{
    const int height = fontMetrics().height() + 6;
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(height);
}

void FlexGridView::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        applyRowHeight();
}

// Without a current cell this is the first row after the fixed ones, which does not exist when all
// rows are fixed.
int FlexGridView::Row() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() + FixedRows() : FixedRows();
}

int FlexGridView::Col() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() + FixedCols() : FixedCols();
}

// Fixed rows cannot be current: with 5 rows, one of them fixed, 1 to 4 are accepted. The raise
// function throws, so moveTo() sees valid rows only.
void FlexGridView::SetRow(int row)
{
    if (row < FixedRows() || row >= Rows())
        grid_errors::raiseInvalidRow();
    moveTo(row, Col());
}

void FlexGridView::SetCol(int col)
{
    if (col < FixedCols() || col >= Cols())
        grid_errors::raiseInvalidCol();
    moveTo(Row(), col);
}

// The current cell stays where it is when the target is no table cell, as when Col() falls back to
// a column that does not exist.
void FlexGridView::moveTo(int row, int col)
{
    const QModelIndex cell = model_->cellIndex(row, col);
    if (cell.isValid())
        setCurrentIndex(cell);
}

QString FlexGridView::Text() const
{
    const int row = Row();
    const int col = Col();
    // Covers the fallback of Row() and Col() in a grid that has no cell after the fixed ones.
    return row < Rows() && col < Cols() ? TextMatrix(row, col) : QString();
}

void FlexGridView::SetText(const QString& text)
{
    const int row = Row();
    const int col = Col();
    if (row < Rows() && col < Cols())
        SetTextMatrix(row, col, text);
}

// rowAt() gives -1 when no row lies at the viewport's top; the first row after the fixed ones is
// then reported.
int FlexGridView::TopRow() const
{
    const int top = rowAt(0);
    return (top < 0 ? 0 : top) + FixedRows();
}

void FlexGridView::SetTopRow(int row)
{
    if (row < FixedRows() || row >= Rows())
        grid_errors::raiseInvalidRow();
    // The bar counts rows when the table scrolls by item. It limits the value to its maximum, so a
    // row of the last screen comes into view without becoming the top one.
    verticalScrollBar()->setValue(row - FixedRows());
}

// The rectangle is in viewport coordinates, and empty for a cell that is not in the table.
QRect FlexGridView::CellRect(int row, int col) const
{
    const QModelIndex cell = model_->cellIndex(row, col);
    return cell.isValid() ? visualRect(cell) : QRect();
}

void FlexGridView::keyPressEvent(QKeyEvent* event)
{
    if (!isTypedCharacter(*event)) {
        QTableView::keyPressEvent(event);
        return;
    }
    // Handlers get this variable by reference. Typed characters do not reach QTableView, so its
    // keyboard search does not move the current cell.
    short keyAscii = static_cast<short>(event->text().front().unicode());
    emit KeyPress(keyAscii);
    event->accept();
}

void FlexGridView::focusInEvent(QFocusEvent* event)
{
    // The base class goes first, as it may choose a current cell when there is none; GotFocus
    // handlers then find it set.
    QTableView::focusInEvent(event);
    emit GotFocus();
}

// Qt calls this after the current index has moved, so Row() and Col() already give the new cell in
// a LeaveCell handler. The first move has no previous cell and emits no LeaveCell.
void FlexGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (previous.isValid())
        emit LeaveCell();
    if (current.isValid())
        emit EnterCell();
    // One cell is selected at a time: the selection changes with the current cell.
    emit SelChange();
}

// Returning true keeps the button's own painting from running after paintCorner().
bool FlexGridView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == corner_ && event->type() == QEvent::Paint) {
        paintCorner(corner_);
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

void FlexGridView::paintCorner(QWidget* corner)
{
    QStyleOptionHeader option;
    option.initFrom(corner);
    option.rect = corner->rect();
    option.position = QStyleOptionHeader::OnlyOneSection;
    // Cell (0, 0) lies in the corner only when both headers are there; otherwise an empty header
    // section is drawn.
    if (FixedRows() > 0 && FixedCols() > 0) {
        option.text = TextMatrix(0, 0);
        option.textAlignment = flexAlignment(model_->ColAlignment(0), false);
    }
    QStylePainter painter(corner);
    painter.drawControl(QStyle::CE_Header, option);
}
