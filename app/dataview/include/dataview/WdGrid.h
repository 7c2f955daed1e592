#pragma once

#include <grid/CellMatrix.h>

#include <datasets/LocaleNumber.h>

#include <QLocale>
#include <QString>
#include <QWidget>

#include <vector>

class FlexGridView;
class QLineEdit;

// A grid whose cells the user edits in place: the grid flxGrid, and the editor txtGrid that floats
// over the current cell while it is edited. Each column has a value type (0 any text,
// 1 non-negative integer, 2 non-negative real, 3 real, 4 integer) that filters typed keys and
// corrects the text when the editor is left, and a read-only flag. A number column refuses a text
// that is no number it takes, with a tip naming the cell: the cell keeps its value and nothing
// is committed. Every committed edit is reported by CommittedValue.
//
// The control is ready once the host has set cols; until then clicks and keys do nothing and
// ClearColumn, Sort, FinishEditing, SaveState and Revert raise 1034 "Invalid state.".
// Rows and columns are the grid's own, the fixed row and column counted.
class WdGrid : public QWidget {
    Q_OBJECT

public:
    explicit WdGrid(QWidget* parent = nullptr);
    ~WdGrid() override;

    bool Enabled() const;
    void SetEnabled(bool value);
    short ColAlignment(int Index) const;
    void SetColAlignment(int Index, short value);
    int cols() const;
    // Resizes the column types and read-only flags, keeping theirs; the control becomes ready.
    void SetCols(int value);
    // In twips.
    int colWidth(int Index) const;
    void SetColWidth(int Index, int value);
    int Rows() const;
    void SetRows(int value);
    QString Text() const;
    void SetText(const QString& value);
    QString TextMatrix(int Row, int col) const;
    void SetTextMatrix(int Row, int col, const QString& value);
    int Row() const;
    void SetRow(int value);
    int col() const;
    void SetCol(int value);
    // Columns outside 0 .. cols - 1 raise 9 "Subscript out of range".
    int ColumnType(int pColumn) const;
    void SetColumnType(int pColumn, int value);
    bool ColumnReadOnly(int pColumn) const;
    void SetColumnReadOnly(int pColumn, bool value);
    int FixedCols() const;
    void SetFixedCols(int value);

    // Empties the column from row 0, or from the first non-fixed row when PreserveFixed is set.
    void ClearColumn(int ColumnToClear, bool PreserveFixed);
    // Sorts the non-empty texts of one column (not the rows), without regard to case in the
    // user's collation, duplicates kept; empty cells end up below them.
    void Sort(int ColumnIndex, bool SortFixed);
    // Commits the editor, then raises LeaveCell.
    void FinishEditing();
    // A copy of every cell, for Revert.
    void SaveState();
    // Writes the saved copy back into the cells it covers; nothing without a copy.
    void Revert();
    // Opens the editor on the current cell, holding the cell's text, all selected; a printable
    // KeyAscii is then typed into it, replacing that text. A printable character that the column
    // refuses opens nothing and KeyAscii becomes 0, unless it is a sign, a decimal mark or an
    // exponent letter of a number column: the editor then refuses the number whole (the shell's
    // InstallKeyFilter).
    void GridEdit(short& KeyAscii);

    // Numbers are read and typed with this locale's decimal separator (default: the user's).
    void SetNumberLocale(const QLocale& locale);

    FlexGridView* grid() const { return flxGrid_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void Click();
    void DblClick();
    void KeyPress(short& KeyAscii);
    void LeaveCell();
    void SelChange();
    void CommittedValue(QString& pNewValue, int pCol, int pRow);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ready() const { return ready_; }
    void requireReady() const;
    void checkColumn(int column) const;
    int typeOf(int column) const;
    bool readOnly(int column) const;

    void gridClick();
    void gridDblClick();
    void gridKeyPress(short& KeyAscii);
    void gridSelChange();
    void gridGotFocus();
    void gridLeaveCell();
    void focusChanged(QWidget* old, QWidget* now);

    // Shows the editor over the current cell, holding the text, all selected.
    void openEditor(const QString& text);
    bool editorKeyPress(QKeyEvent& event);
    // Corrects the editor's text by the column's type. A text the column does not take is refused:
    // a tip names the cell and the value it keeps, and the editor takes back the cell's text.
    // False when the edit is refused, so that nothing is committed.
    bool correctEditorText();
    void commitEditor();
    // How a tip names the cell: its row's name in the fixed column ("c0"), else "row 2, column 1".
    QString cellName(int row, int col) const;

    FlexGridView* flxGrid_;
    QLineEdit* txtGrid_;
    bool ready_ = false;
    bool suppressEvents_ = false;
    std::vector<int> columnTypes_;
    std::vector<char> readOnly_;
    bool editing_ = false;
    // The edit was refused and the editor holds the cell's text again.
    bool editRefused_ = false;
    int editRow_ = 0;
    int editCol_ = 0;
    bool saved_ = false;
    CellMatrix<QString> savedCells_;
    QLocale locale_;
    LocaleNumber number_;
};
