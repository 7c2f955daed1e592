#pragma once

#include "grid/FlexGridModel.h"

#include <QTableView>

// The program's flexible grid: a table view on its own FlexGridModel. The fixed row is the
// horizontal header, the fixed column the vertical header, and the corner shows cell (0, 0).
// Rows have one height, columns the widths of the model, and only cells on screen are read.
//
// Current cell, scrolling and events are in the grid's coordinates (fixed cells counted). Events
// come as the signals below; LeaveCell is raised once the current cell has already moved.
class FlexGridView : public QTableView {
    Q_OBJECT
    Q_PROPERTY(int Rows READ Rows WRITE SetRows)
    Q_PROPERTY(int Cols READ Cols WRITE SetCols)

public:
    explicit FlexGridView(QWidget* parent = nullptr);
    ~FlexGridView() override;

    FlexGridModel& gridModel() const { return *model_; }

    int Rows() const { return model_->Rows(); }
    void SetRows(int rows) { model_->SetRows(rows); }
    int Cols() const { return model_->Cols(); }
    void SetCols(int cols) { model_->SetCols(cols); }
    int FixedRows() const { return model_->FixedRows(); }
    void SetFixedRows(int fixedRows) { model_->SetFixedRows(fixedRows); }
    int FixedCols() const { return model_->FixedCols(); }
    void SetFixedCols(int fixedCols) { model_->SetFixedCols(fixedCols); }
    Q_INVOKABLE QString TextMatrix(int row, int col) const { return model_->TextMatrix(row, col); }
    Q_INVOKABLE void SetTextMatrix(int row, int col, const QString& text) { model_->SetTextMatrix(row, col, text); }

    // The current cell; the first non-fixed cell until one is chosen. Rows and columns outside
    // the non-fixed cells raise 30009 "Invalid Row value" and 30010 "Invalid Col value".
    int Row() const;
    void SetRow(int row);
    int Col() const;
    void SetCol(int col);
    // The current cell's text.
    QString Text() const;
    void SetText(const QString& text);

    // The first row on screen below the fixed row.
    int TopRow() const;
    void SetTopRow(int row);
    // A cell's rectangle in the viewport; empty for a fixed cell or one that is not laid out.
    QRect CellRect(int row, int col) const;

signals:
    void Click();
    void DblClick();
    // A typed character; KeyAscii is its code, which the receiver may change.
    void KeyPress(short& KeyAscii);
    void GotFocus();
    void LeaveCell();
    void EnterCell();
    void SelChange();
    void Scroll();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void moveTo(int row, int col);
    void applyFixed();
    void applyColWidth(int col);
    void applyRowHeight();
    void paintCorner(QWidget* corner);

    FlexGridModel* model_;
    QWidget* corner_ = nullptr;
};

// The program's flexible grid, under the name the panels know it by.
using FlexGrid = FlexGridView;
