#pragma once

#include "grid/CellMatrix.h"

#include <datasets/LocaleNumber.h>

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QRect>
#include <QString>

#include <memory>
#include <vector>

class GridCellSource;

// The cells of a flexible grid in the grid's own coordinates: Rows x Cols cells, of which the
// first FixedRows rows and FixedCols columns (0 or 1 each) are fixed headings. Every cell has a
// text (TextMatrix), columns have a width in twips and an alignment code, cells may have a back
// colour.
//
// Texts live in one flat store, or come from a GridCellSource asked only for the cells that are
// read; texts written while a source is set lie over the source's.
//
// As a table model it shows the non-fixed cells: model row = grid row - FixedRows, model column =
// grid column - FixedCols. The fixed row is the horizontal header, the fixed column the vertical
// header. Changed cells are reported once the event loop runs again, gathered into one range, so
// that filling every cell of a large grid costs no notification per cell.
class FlexGridModel : public QAbstractTableModel {
    Q_OBJECT
    Q_PROPERTY(int Rows READ Rows WRITE SetRows)
    Q_PROPERTY(int Cols READ Cols WRITE SetCols)

public:
    explicit FlexGridModel(QObject* parent = nullptr);
    ~FlexGridModel() override;

    int Rows() const { return rows_; }
    void SetRows(int rows);
    int Cols() const { return cols_; }
    void SetCols(int cols);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int fixedRows);
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int fixedCols);

    // Out-of-range cells raise 381 "Subscript out of range".
    Q_INVOKABLE QString TextMatrix(int row, int col) const;
    Q_INVOKABLE void SetTextMatrix(int row, int col, const QString& text);
    // Every text becomes empty; the size, widths, alignments and the cell source stay.
    void Clear();

    // Widths in twips; -1 is the default width.
    int ColWidth(int col) const;
    void SetColWidth(int col, int twips);
    int ColAlignment(int col) const;
    void SetColAlignment(int col, int code);
    // An invalid colour is the grid's own background.
    QColor CellBackColor(int row, int col) const;
    void SetCellBackColor(int row, int col, const QColor& color);

    // Cells come from the source from now on; what the store held is dropped.
    void SetCellSource(std::shared_ptr<GridCellSource> source);
    const std::shared_ptr<GridCellSource>& CellSource() const { return source_; }

    // The model index of a non-fixed cell; invalid for fixed or outside cells.
    QModelIndex cellIndex(int row, int col) const;
    // Numbers in general alignment are those that read in this locale (default: the user's).
    void setNumberLocale(const QLocale& locale) { number_ = LocaleNumber(locale); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    void multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void ColWidthChanged(int col);
    // The fixed counts changed: the headers come and go.
    void FixedChanged();
    // Cell (0, 0) changed while both a fixed row and a fixed column exist.
    void CornerChanged();

private:
    void checkCell(int row, int col) const;
    void checkCol(int col) const;
    void changeCount(Qt::Orientation orientation, int count);
    void changeFixed(int& fixed, int count);
    void resize(int rows, int cols);
    void cellChanged(int row, int col);
    void columnChanged(int col);
    void everyCellChanged();
    void scheduleReport();
    void reportChanges();
    Qt::Alignment alignment(int col, const QString& text) const;

    int rows_ = 0;
    int cols_ = 0;
    int fixedRows_ = 0;
    int fixedCols_ = 0;
    // Changes not reported yet: model cells, header sections, the corner.
    struct Pending {
        bool scheduled = false;
        QRect cells;
        int firstColumnHeading = -1, lastColumnHeading = -1;
        int firstRowHeading = -1, lastRowHeading = -1;
        bool corner = false;
    } pending_;
    CellMatrix<QString> texts_;
    CellMatrix<QRgb> backColors_;     // alpha 0: no colour of its own
    QHash<qint64, QString> overlay_;  // texts written over a cell source
    std::shared_ptr<GridCellSource> source_;
    std::vector<int> widths_;
    std::vector<int> alignments_;
    LocaleNumber number_;
};
