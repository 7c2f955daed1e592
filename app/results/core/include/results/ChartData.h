#pragma once

#include <QColor>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// Chart type codes as the panels store them in their lists and run parameters. The 3-D codes are
// drawn in depth: the series one behind the other, seen at an oblique angle. In the XY type the columns go in pairs: an
// odd column holds the X values of the even column after it, which gives the series.
enum ChartTypeEnum : int {
    ctLine3d = 2,
    ctLine2d = 3,
    ctArea3d = 4,
    ctArea2d = 5,
    ctXY2d = 16,
};

// Where the legend stands.
enum LegendLocationEnum : int {
    llTop = 1,
    llLeft = 3,
    llRight = 4,
    llBottom = 6,
};

enum class ValueAxisId { Primary, Secondary };

// How one column (series) is drawn.
struct SeriesStyle {
    bool hidden = false;
    QColor penColor;
    int penWidthTwips = 15;
    bool lineShown = true;
    bool markersShown = false;
    QColor markerFill;
    QColor markerEdge;
    int order = 0;  // lower orders are drawn first, higher ones over them
    bool secondaryAxis = false;
};

// The value axis's scale. With automatic scaling the drawn range follows the data.
struct ValueScale {
    bool autoScale = true;
    double minimum = 0;
    double maximum = 100;
    bool scaleShown = true;
};

// What a chart shows, apart from how it is drawn: rows x columns of points (rows and columns count
// from 1; a point is a value or null), the columns' labels and styles, the legend, the value axes.
// Index errors raise NumberedError 9, invalid values 380. Every change calls the change listener.
class ChartData {
public:
    ChartData();
    ChartData(const ChartData&) = delete;
    ChartData& operator=(const ChartData&) = delete;

    // Called after every change; the chart control redraws from it.
    void SetChangeListener(std::function<void()> listener);

    int ChartType() const { return chartType_; }
    void SetChartType(int code);

    int RowCount() const { return rowCount_; }
    // New rows hold null points; 0 drops every point.
    void SetRowCount(int rows);
    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    // New columns get a default style, an empty label and null points.
    void SetColumnCount(int columns);

    std::optional<double> Point(int row, int column) const;
    void SetPoint(int row, int column, std::optional<double> value);

    QString ColumnLabel(int column) const;
    void SetColumnLabel(int column, const QString& label);
    int RowLabelCount() const { return rowLabelCount_; }
    void SetRowLabelCount(int count);

    const SeriesStyle& Series(int column) const;
    void SetSeries(int column, const SeriesStyle& style);
    void SetSeriesHidden(int column, bool hidden);
    void SetSeriesMarkersShown(int column, bool shown);

    bool ShowLegend() const { return showLegend_; }
    void SetShowLegend(bool shown);
    int LegendLocation() const { return legendLocation_; }
    void SetLegendLocation(int location);
    QString LegendFontName() const { return legendFontName_; }
    void SetLegendFontName(const QString& name);

    const ValueScale& Scale(ValueAxisId axis) const;
    void SetScale(ValueAxisId axis, const ValueScale& scale);
    bool UniformAxis() const { return uniformAxis_; }
    void SetUniformAxis(bool uniform);

private:
    struct Column {
        QString label;
        SeriesStyle style;
        std::vector<std::optional<double>> points;
    };

    Column& column(int column, const char* member);
    const Column& column(int column, const char* member) const;
    void changed() const;

    int chartType_ = ctLine2d;
    int rowCount_ = 0;
    std::vector<Column> columns_;
    int rowLabelCount_ = 0;
    bool showLegend_ = true;
    int legendLocation_ = llBottom;
    QString legendFontName_;
    ValueScale primary_;
    ValueScale secondary_;
    bool uniformAxis_ = false;
    std::function<void()> listener_;
};
