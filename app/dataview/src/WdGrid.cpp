/*
 * Puts one shared line editor over the current cell of a grid to give it in-place editing with
 * per-column types and read-only flags. A click or key press goes through GridEdit to openEditor.
 * Leaving the cell, scrolling, or moving the focus ends in commitEditor, which checks the text,
 * stores it and emits CommittedValue. SetCols has to come first, since it sizes the per-column
 * settings and sets ready_, without which handlers do nothing and several methods throw. While
 * suppressEvents_ is set, the forwarded grid signals are held back, but commits are still
 * announced.
 */
#include "dataview/WdGrid.h"

#include "dataview/WdGridColumnTypes.h"

#include <grid/FlexGridView.h>
#include <shell/BoxTip.h>
#include <shell/NumberBox.h>
#include <shell/core/NumberEntry.h>

#include <utilities/FlagScope.h>
#include <utilities/NumberedError.h>
#include <utilities/Twips.h>

#include <QApplication>
#include <QCollator>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

namespace {

const QString ErrorSource = QStringLiteral("WdGrid");

// The margin that the grid leaves to the control's right and bottom edges.
constexpr int MarginTwips = 65;

}  // namespace

WdGrid::WdGrid(QWidget* parent)
    : QWidget(parent), flxGrid_(new FlexGridView(this)), txtGrid_(new QLineEdit(flxGrid_->viewport())), number_(locale_)
{
    const FlagScope suppress(suppressEvents_);
    flxGrid_->setObjectName(QStringLiteral("flxGrid"));
    txtGrid_->setObjectName(QStringLiteral("txtGrid"));
    txtGrid_->setFont(flxGrid_->font());
    txtGrid_->setFrame(false);
    txtGrid_->hide();
    txtGrid_->installEventFilter(this);
    // Both callbacks read editCol_ when they are called, so the one editor follows the type of
    // whichever column it is open on. Until SetCols has run, the first hands each key back
    // unchanged.
    shell::InstallKeyFilter(
        *txtGrid_,
        [this](int KeyAscii) {
            return ready_ ? wdgrid::FilterColumnKey(typeOf(editCol_), KeyAscii, locale_.decimalPoint()) : KeyAscii;
        },
        [this] { return ready_ && typeOf(editCol_) != 0; });
    setFocusProxy(flxGrid_);

    connect(flxGrid_, &FlexGridView::Click, this, &WdGrid::gridClick);
    connect(flxGrid_, &FlexGridView::DblClick, this, &WdGrid::gridDblClick);
    connect(flxGrid_, &FlexGridView::KeyPress, this, &WdGrid::gridKeyPress);
    connect(flxGrid_, &FlexGridView::SelChange, this, &WdGrid::gridSelChange);
    connect(flxGrid_, &FlexGridView::GotFocus, this, &WdGrid::gridGotFocus);
    connect(flxGrid_, &FlexGridView::LeaveCell, this, &WdGrid::gridLeaveCell);
    // The editor is placed once, in openEditor, and would stay put while its cell moved away, so a
    // scroll ends the edit just as leaving the cell does.
    connect(flxGrid_, &FlexGridView::Scroll, this, &WdGrid::gridLeaveCell);
    // The application's signal reports focus moves between any two widgets; the handler picks out
    // those that leave this control.
    connect(qApp, &QApplication::focusChanged, this, &WdGrid::focusChanged);
}

WdGrid::~WdGrid() = default;

// Three copies of the number format must change together: locale_ serves the key filter and
// sorting, number_ the parsing of entered text, and the model has its own.
void WdGrid::SetNumberLocale(const QLocale& locale)
{
    locale_ = locale;
    number_ = LocaleNumber(locale);
    flxGrid_->gridModel().setNumberLocale(locale);
}

// --- Properties ---

bool WdGrid::Enabled() const
{
    // Qt also reports a child as disabled while one of its ancestors is, so this can be false
    // after SetEnabled(true).
    return flxGrid_->isEnabled();
}

void WdGrid::SetEnabled(bool value)
{
    flxGrid_->setEnabled(value);
    txtGrid_->setEnabled(value);
}

short WdGrid::ColAlignment(int Index) const
{
    return static_cast<short>(flxGrid_->gridModel().ColAlignment(Index));
}

void WdGrid::SetColAlignment(int Index, short value)
{
    flxGrid_->gridModel().SetColAlignment(Index, value);
}

int WdGrid::cols() const
{
    return flxGrid_->Cols();
}

// Columns that remain keep their type and read-only flag. Added ones start with type 0 and
// editable, and settings of removed ones are lost: going from 5 columns to 3 and back leaves
// columns 3 and 4 at the defaults.
void WdGrid::SetCols(int value)
{
    flxGrid_->SetCols(value);
    columnTypes_.resize(static_cast<std::size_t>(value), 0);
    readOnly_.resize(static_cast<std::size_t>(value), false);
    ready_ = true;
}

int WdGrid::colWidth(int Index) const
{
    return flxGrid_->gridModel().ColWidth(Index);
}

void WdGrid::SetColWidth(int Index, int value)
{
    flxGrid_->gridModel().SetColWidth(Index, value);
}

int WdGrid::Rows() const
{
    return flxGrid_->Rows();
}

void WdGrid::SetRows(int value)
{
    flxGrid_->SetRows(value);
}

QString WdGrid::Text() const
{
    return flxGrid_->Text();
}

// Signals that the grid raises because of this write are not passed on, so a listener may set the
// text without being called back.
void WdGrid::SetText(const QString& value)
{
    const FlagScope suppress(suppressEvents_);
    flxGrid_->SetText(value);
}

QString WdGrid::TextMatrix(int Row, int col) const
{
    return flxGrid_->TextMatrix(Row, col);
}

void WdGrid::SetTextMatrix(int Row, int col, const QString& value)
{
    flxGrid_->SetTextMatrix(Row, col, value);
}

int WdGrid::Row() const
{
    return flxGrid_->Row();
}

void WdGrid::SetRow(int value)
{
    const FlagScope suppress(suppressEvents_);
    flxGrid_->SetRow(value);
}

int WdGrid::col() const
{
    return flxGrid_->Col();
}

void WdGrid::SetCol(int value)
{
    flxGrid_->SetCol(value);
}

// Guards the public column properties, which throw on a bad index. The event handlers use typeOf
// and readOnly instead, which answer with a default.
void WdGrid::checkColumn(int column) const
{
    if (column < 0 || static_cast<std::size_t>(column) >= columnTypes_.size())
        throw NumberedError(9, ErrorSource, QStringLiteral("Subscript out of range"));
}

int WdGrid::ColumnType(int pColumn) const
{
    checkColumn(pColumn);
    return columnTypes_[static_cast<std::size_t>(pColumn)];
}

void WdGrid::SetColumnType(int pColumn, int value)
{
    checkColumn(pColumn);
    columnTypes_[static_cast<std::size_t>(pColumn)] = value;
}

bool WdGrid::ColumnReadOnly(int pColumn) const
{
    checkColumn(pColumn);
    return readOnly_[static_cast<std::size_t>(pColumn)];
}

void WdGrid::SetColumnReadOnly(int pColumn, bool value)
{
    checkColumn(pColumn);
    readOnly_[static_cast<std::size_t>(pColumn)] = value;
}

int WdGrid::FixedCols() const
{
    return flxGrid_->FixedCols();
}

void WdGrid::SetFixedCols(int value)
{
    flxGrid_->SetFixedCols(value);
}

// Gives 0 for a column outside the settings, so handlers can ask about whatever column the grid
// reports without risking an exception.
int WdGrid::typeOf(int column) const
{
    return column >= 0 && static_cast<std::size_t>(column) < columnTypes_.size()
               ? columnTypes_[static_cast<std::size_t>(column)]
               : 0;
}

bool WdGrid::readOnly(int column) const
{
    return column >= 0 && static_cast<std::size_t>(column) < readOnly_.size() &&
           readOnly_[static_cast<std::size_t>(column)];
}

// --- Methods ---

void WdGrid::requireReady() const
{
    if (!ready_)
        throw NumberedError(1034, ErrorSource, QStringLiteral("Invalid state."));
}

// With PreserveFixed the fixed heading rows keep their texts; otherwise clearing starts at row 0.
void WdGrid::ClearColumn(int ColumnToClear, bool PreserveFixed)
{
    requireReady();
    for (int row = PreserveFixed ? flxGrid_->FixedRows() : 0; row < Rows(); ++row)
        flxGrid_->SetTextMatrix(row, ColumnToClear, QString());
}

// Sorts the texts of one column only; the other columns stay where they are, so rows are not kept
// together. Empty cells are left out and end up at the bottom: "b", "", "A" becomes "A", "b", "".
void WdGrid::Sort(int ColumnIndex, bool SortFixed)
{
    requireReady();
    const int first = SortFixed ? 0 : flxGrid_->FixedRows();
    QStringList texts;
    for (int row = first; row < Rows(); ++row) {
        QString text = flxGrid_->TextMatrix(row, ColumnIndex);
        if (!text.isEmpty())
            texts.append(std::move(text));
    }
    QCollator collator(locale_);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Texts that compare equal when case is ignored keep their former order.
    std::stable_sort(texts.begin(), texts.end(),
                     [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    // Clears from the same first row the texts were read from. Without this, the rows below the
    // shortened list would keep old texts and show them twice.
    ClearColumn(ColumnIndex, !SortFixed);
    for (int i = 0; i < texts.size(); ++i)
        flxGrid_->SetTextMatrix(first + i, ColumnIndex, texts[i]);
}

// Commits an open editor, emits LeaveCell unless suppressed, then lets pending events run, so
// listeners and other handlers may have acted by the time it returns.
void WdGrid::FinishEditing()
{
    requireReady();
    gridLeaveCell();
    QCoreApplication::processEvents();
}

void WdGrid::SaveState()
{
    requireReady();
    // Text still in the editor has to reach the grid first, or the copy would miss it.
    FinishEditing();
    savedCells_ = {};
    savedCells_.resize(Rows(), cols());
    for (int row = 0; row < Rows(); ++row)
        for (int col = 0; col < cols(); ++col)
            savedCells_.write(row, col) = flxGrid_->TextMatrix(row, col);
    saved_ = true;
}

void WdGrid::Revert()
{
    requireReady();
    // Closes the editor before anything is restored; a commit coming later would write the edited
    // text over the restored cell.
    FinishEditing();
    if (!saved_)
        return;
    // The copy covers the grid as it was saved: cells added since keep their texts.
    const int rows = std::min(Rows(), savedCells_.rows());
    const int columns = std::min(cols(), savedCells_.cols());
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < columns; ++col)
            flxGrid_->SetTextMatrix(row, col, savedCells_.value(row, col));
}

// KeyAscii decides how the edit starts. An unprintable code, such as the 0 that gridClick passes,
// opens the editor on the present text, all selected. A printable key replaces that text, unless
// the column refuses it; then KeyAscii is set to 0 for the caller and no editor opens.
void WdGrid::GridEdit(short& KeyAscii)
{
    const FlagScope suppress(suppressEvents_);
    const QChar typed(static_cast<char16_t>(KeyAscii));
    const QString cell = flxGrid_->Text();
    if (!typed.isPrint()) {
        openEditor(cell);
        return;
    }
    // A sign, a decimal mark or an exponent letter that a number column refuses opens the editor,
    // which refuses the number whole.
    const int type = typeOf(flxGrid_->Col());
    if (wdgrid::FilterColumnKey(type, typed.unicode(), locale_.decimalPoint()) == 0 &&
        (type == 0 || !shell::isNumberSyntaxKey(typed.unicode(), number_.decimalPoint()))) {
        KeyAscii = 0;
        return;
    }
    // The key replaces the cell's text in the editor, as it is typed there.
    openEditor(cell);
    shell::SetEntryStart(*txtGrid_, cell);
    // For a letter the Qt key code equals its upper-case code, so "e" is sent as key 0x45 with the
    // text "e". Sending the event to the editor makes the first key pass the same filters as later
    // ones.
    QKeyEvent key(QEvent::KeyPress, typed.toUpper().unicode(), Qt::NoModifier, QString(typed));
    QCoreApplication::sendEvent(txtGrid_, &key);
}

// --- The editor ---

void WdGrid::openEditor(const QString& text)
{
    const int row = flxGrid_->Row();
    const int col = flxGrid_->Col();
    const QModelIndex cell = flxGrid_->gridModel().cellIndex(row, col);
    if (!cell.isValid())
        return;
    // Scrolling comes first. CellRect must give the cell's final place, and a Scroll signal raised
    // here runs gridLeaveCell, which would commit the new edit at once if editing_ were already
    // set.
    flxGrid_->scrollTo(cell);
    editRow_ = row;
    editCol_ = col;
    txtGrid_->setText(text);
    txtGrid_->setGeometry(flxGrid_->CellRect(row, col));
    txtGrid_->show();
    txtGrid_->raise();
    txtGrid_->setFocus();
    txtGrid_->selectAll();
    editing_ = true;
    editRefused_ = false;
}

// Returns true when the editor holds a text fit to be stored, rewritten in the column's form where
// needed. On a refusal it shows a tip at the cell, puts the cell's own text back and returns
// false.
bool WdGrid::correctEditorText()
{
    const QString cell = flxGrid_->TextMatrix(editRow_, editCol_);
    // Losing the focus and committing can both check the same entry. After a refusal the editor
    // already holds the cell's text, so the second check stops here and no unchanged value is
    // committed. If the user types something else, it is checked afresh.
    if (editRefused_ && txtGrid_->text() == cell)
        return false;
    const int type = typeOf(editCol_);
    const std::optional<QString> corrected = wdgrid::CorrectColumnText(type, txtGrid_->text(), number_);
    if (!corrected) {
        // A number refused is a fraction, or a number beyond the range, where whole numbers go.
        const bool whole = wdgrid::TakesWholeNumbers(type) && shell::enteredNumber(txtGrid_->text(), number_);
        shell::ShowBoxTip(*flxGrid_->viewport(),
                          shell::RefusedNumberText(txtGrid_->text(), whole, cellName(editRow_, editCol_), cell),
                          flxGrid_->CellRect(editRow_, editCol_));
        editRefused_ = true;
        txtGrid_->setText(cell);
        return false;
    }
    // Setting the text resets the cursor and the undo history, so it is done only when the text
    // differs.
    if (*corrected != txtGrid_->text())
        txtGrid_->setText(*corrected);
    return true;
}

// Names a cell for the refusal message. A row labelled "Mean" is called "Mean"; an empty label or
// one such as "12" gives "row 12, column 2", with the grid's indexes counted from 0.
QString WdGrid::cellName(int row, int col) const
{
    const QString label = FixedCols() > 0 ? flxGrid_->TextMatrix(row, 0).trimmed() : QString();
    // A row number names no more than the row does.
    bool number = false;
    label.toInt(&number);
    return label.isEmpty() || number ? QStringLiteral("row %1, column %2").arg(row).arg(col) : label;
}

void WdGrid::commitEditor()
{
    if (!editing_)
        return;
    // Cleared before anything else, because storing the text and moving the focus can lead back
    // here through the grid's signals; the nested call then returns at once.
    editing_ = false;
    // The editor may still have the focus (the grid scrolled under it): it is corrected here too.
    if (!readOnly(editCol_) && editRow_ < Rows() && editCol_ < cols() && correctEditorText()) {
        flxGrid_->SetTextMatrix(editRow_, editCol_, txtGrid_->text());
        // Read back so that listeners receive the text as the grid holds it.
        QString value = flxGrid_->TextMatrix(editRow_, editCol_);
        emit CommittedValue(value, editCol_, editRow_);
    }
    // The focus is handed over before the editor is hidden; otherwise Qt would pass it to the next
    // widget in the focus chain.
    if (txtGrid_->hasFocus())
        flxGrid_->setFocus();
    txtGrid_->hide();
}

bool WdGrid::editorKeyPress(QKeyEvent& event)
{
    if (!ready_)
        return false;
    switch (event.key()) {
    case Qt::Key_Escape:
        // Clearing the flag before the focus moves keeps both the focus-out check and the commit
        // on the grid's GotFocus from acting on the abandoned text.
        editing_ = false;
        txtGrid_->clear();
        flxGrid_->setFocus();
        txtGrid_->hide();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
    case Qt::Key_Up: {
        flxGrid_->setFocus();
        commitEditor();  // when the window is not active, the focus change reports nothing
        QCoreApplication::processEvents();
        // Read only after the commit and the pending events, since a listener may have moved the
        // current row. Up stops at the first row that is not fixed; Down and Enter stop at the
        // last one.
        const int row = flxGrid_->Row();
        if (event.key() == Qt::Key_Up) {
            if (row > flxGrid_->FixedRows())
                flxGrid_->SetRow(row - 1);
        } else if (row < Rows() - 1) {
            flxGrid_->SetRow(row + 1);
        }
        return true;
    }
    default:
        return false;
    }
}

bool WdGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtGrid_) {
        if (event->type() == QEvent::KeyPress)
            return editorKeyPress(*static_cast<QKeyEvent*>(event));
        // Only checks and corrects the text. Storing it is left to commitEditor, which the grid's
        // focus, a cell change or focusChanged brings about.
        if (event->type() == QEvent::FocusOut && ready_ && editing_ && !readOnly(editCol_))
            correctEditorText();
    }
    return QWidget::eventFilter(watched, event);
}

// --- The grid's events ---

void WdGrid::gridClick()
{
    if (!ready_ || readOnly(flxGrid_->Col()))
        return;
    // A code of 0 is not printable, so GridEdit opens the editor with the cell's text. Click is
    // emitted after that, with the editor already in place.
    short keyAscii = 0;
    GridEdit(keyAscii);
    if (!suppressEvents_)
        emit Click();
}

void WdGrid::gridDblClick()
{
    if (ready_ && !suppressEvents_)
        emit DblClick();
}

void WdGrid::gridKeyPress(short& KeyAscii)
{
    if (!ready_ || readOnly(flxGrid_->Col()))
        return;
    if (!suppressEvents_)
        emit KeyPress(KeyAscii);
    // A key that is 0 once the signal has been handled starts no edit.
    if (KeyAscii != 0)
        GridEdit(KeyAscii);
}

void WdGrid::gridSelChange()
{
    if (ready_ && !suppressEvents_)
        emit SelChange();
}

void WdGrid::gridGotFocus()
{
    if (ready_)
        commitEditor();
}

// Serves cell changes, scrolling, FinishEditing and loss of focus alike. The commit goes first, so
// that a LeaveCell listener reads the new text from the grid.
void WdGrid::gridLeaveCell()
{
    if (!ready_ || Rows() == 0 || cols() == 0)
        return;
    commitEditor();
    if (!suppressEvents_)
        emit LeaveCell();
}

void WdGrid::focusChanged(QWidget* old, QWidget* now)
{
    // The control as a whole lost the focus to another control of its window. No events are
    // pumped here: the focus moves inside the press of a click, whose release must still reach
    // the control that took the focus.
    const auto inside = [this](QWidget* widget) { return widget && (widget == this || isAncestorOf(widget)); };
    // With no new focus widget, as when the application is deactivated, or with one in another
    // window, such as a dialog, the edit stays open.
    if (ready_ && inside(old) && now && !inside(now) && now->window() == window())
        gridLeaveCell();
}

void WdGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int margin = twips::toPixels(MarginTwips);
    flxGrid_->setGeometry(0, 0, std::max(0, width() - margin), std::max(0, height() - margin));
}

QSize WdGrid::sizeHint() const
{
    const int margin = twips::toPixels(MarginTwips);
    // Adds back the margin that resizeEvent takes off, so at its hinted size the grid gets the
    // full size it asked for.
    return flxGrid_->sizeHint() + QSize(margin, margin);
}

QSize WdGrid::minimumSizeHint() const
{
    const int margin = twips::toPixels(MarginTwips);
    return flxGrid_->minimumSizeHint() + QSize(margin, margin);
}
