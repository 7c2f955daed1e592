#pragma once

#include "results/ChartData.h"

#include "shell/core/IChartDataGrid.h"

#include <QImage>
#include <QWidget>

class QChart;
class QChartView;
class QPainter;

// A chart window over the data of a ChartData. Changes to the data are drawn once control returns
// to the event loop, so a fill of many points rebuilds the drawing once. The control binding keeps
// its data through IChartDataGrid.
class ChartControl : public QWidget, public shell::IChartDataGrid {
    Q_OBJECT
public:
    explicit ChartControl(QWidget* parent = nullptr);
    ~ChartControl() override;

    ChartData& Data() { return data_; }
    const ChartData& Data() const { return data_; }

    int ColumnCount() const override { return data_.ColumnCount(); }
    void SetColumnCount(int columns) override { data_.SetColumnCount(columns); }
    int RowCount() const override { return data_.RowCount(); }
    void SetRowCount(int rows) override { data_.SetRowCount(rows); }
    QString ColumnLabel(int column) const override { return data_.ColumnLabel(column); }
    void SetColumnLabel(int column, const QString& label) override { data_.SetColumnLabel(column, label); }
    bool SeriesHidden(int column) const override { return data_.Series(column).hidden; }
    void SetSeriesHidden(int column, bool hidden) override { data_.SetSeriesHidden(column, hidden); }
    std::optional<double> Point(int row, int column) const override { return data_.Point(row, column); }
    void SetPoint(int row, int column, std::optional<double> value) override { data_.SetPoint(row, column, value); }

    QString ToolTipText() const { return toolTip_; }
    void SetToolTipText(const QString& text);

    // The chart's picture on the clipboard.
    void EditCopy();
    // The chart's picture at the control's size (or a default size while it has none).
    QImage Picture();
    // Draws the chart into target, laid out at the control's size and scaled to fit.
    void Render(QPainter& painter, const QRectF& target);

    // The drawing as it stands after every change so far.
    QChart* DrawnChart();

signals:
    // A mouse press on the chart: button 1 left, 2 right, 4 middle; shift a sum of 1 Shift,
    // 2 Ctrl, 4 Alt; the position in twips from the control's top left corner.
    void MouseDown(int button, int shift, double x, double y);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scheduleRedraw();
    void redraw();
    QSize layoutSize() const;

    ChartData data_;
    QChartView* view_;
    QChart* chart_;
    QString toolTip_;
    bool stale_ = false;
    bool queued_ = false;
};
