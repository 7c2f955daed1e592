/*
 * Holds a chart's data and look in memory: columns of optional points with a label and a style,
 * plus the legend, the chart type and two value scales. Rows and columns count from 1, and
 * column() turns a column number into its entry or raises an error. A setter checks its arguments
 * before it writes and then calls changed(), so a rejected call alters nothing and notifies no
 * one. SetRowCount and SetColumnCount together keep every column's points at rowCount_ entries,
 * which Point and SetPoint rely on when they index.
 */
#include "results/ChartData.h"

#include "utilities/NumberedError.h"

#include <array>

namespace {

constexpr long SubscriptOutOfRange = 9;
constexpr long InvalidPropertyValue = 380;

[[noreturn]] void fail(long number, const char* member)
{
    throw NumberedError(number, QStringLiteral("ChartData.%1").arg(QLatin1String(member)),
                        number == SubscriptOutOfRange ? QStringLiteral("Subscript out of range.")
                                                      : QStringLiteral("Invalid property value."));
}

// The look a new column takes until a panel sets its own.
SeriesStyle defaultStyle(int column)
{
    // The colours repeat after six columns: column 7 gives (7 - 1) % 6 = 0, the blue of column 1.
    // The column number must be at least 1.
    static const std::array<QColor, 6> palette{QColor(0, 0, 255),   QColor(255, 0, 0),   QColor(0, 128, 0),
                                               QColor(255, 128, 0), QColor(128, 0, 128), QColor(0, 128, 128)};
    SeriesStyle style;
    style.penColor = palette[static_cast<size_t>(column - 1) % palette.size()];
    style.markerFill = style.penColor;
    style.markerEdge = style.penColor;
    style.order = column;
    return style;
}

bool knownChartType(int code)
{
    switch (code) {
    case ctLine3d:
    case ctLine2d:
    case ctArea3d:
    case ctArea2d:
    case ctXY2d:
        return true;
    default:
        return false;
    }
}

}  // namespace

ChartData::ChartData() = default;

void ChartData::SetChangeListener(std::function<void()> listener)
{
    listener_ = std::move(listener);
}

// Runs the listener at once, on every setter call, even when the value set equals the old one;
// filling 100 points calls it 100 times. The test is needed because calling an empty std::function
// throws.
void ChartData::changed() const
{
    if (listener_)
        listener_();
}

void ChartData::SetChartType(int code)
{
    if (!knownChartType(code))
        fail(InvalidPropertyValue, "ChartType");
    chartType_ = code;
    changed();
}

// Points in rows that remain are kept and added rows start null. A caller that wants no old points
// sets 0 first and then the new count.
void ChartData::SetRowCount(int rows)
{
    if (rows < 0)
        fail(InvalidPropertyValue, "RowCount");
    for (Column& c : columns_) {
        if (rows == 0)
            c.points.clear();
        c.points.resize(static_cast<size_t>(rows));
    }
    rowCount_ = rows;
    changed();
}

void ChartData::SetColumnCount(int columns)
{
    if (columns < 0)
        fail(InvalidPropertyValue, "ColumnCount");
    // New columns are built one at a time because the default style depends on the column number,
    // and each gets rowCount_ null points at once.
    while (ColumnCount() < columns) {
        const int number = ColumnCount() + 1;
        columns_.push_back(
            {QString(), defaultStyle(number), std::vector<std::optional<double>>(static_cast<size_t>(rowCount_))});
    }
    // Only ever shrinks here, as the loop has already grown the list; columns past the new count
    // lose their points, label and style.
    columns_.resize(static_cast<size_t>(columns));
    changed();
}

ChartData::Column& ChartData::column(int column, const char* member)
{
    if (column < 1 || column > ColumnCount())
        fail(SubscriptOutOfRange, member);
    return columns_[static_cast<size_t>(column - 1)];
}

const ChartData::Column& ChartData::column(int column, const char* member) const
{
    // The cast lets both overloads share one range check; the other overload changes nothing
    // itself.
    return const_cast<ChartData*>(this)->column(column, member);
}

std::optional<double> ChartData::Point(int row, int column) const
{
    const Column& c = this->column(column, "Point");
    // The column was checked first, so a call with both numbers out of range fails on the column.
    if (row < 1 || row > rowCount_)
        fail(SubscriptOutOfRange, "Point");
    return c.points[static_cast<size_t>(row - 1)];
}

void ChartData::SetPoint(int row, int column, std::optional<double> value)
{
    Column& c = this->column(column, "SetPoint");
    if (row < 1 || row > rowCount_)
        fail(SubscriptOutOfRange, "SetPoint");
    c.points[static_cast<size_t>(row - 1)] = value;
    changed();
}

QString ChartData::ColumnLabel(int column) const
{
    return this->column(column, "ColumnLabel").label;
}

void ChartData::SetColumnLabel(int column, const QString& label)
{
    this->column(column, "ColumnLabel").label = label;
    changed();
}

void ChartData::SetRowLabelCount(int count)
{
    if (count < 0)
        fail(InvalidPropertyValue, "RowLabelCount");
    rowLabelCount_ = count;
    changed();
}

const SeriesStyle& ChartData::Series(int column) const
{
    return this->column(column, "Series").style;
}

void ChartData::SetSeries(int column, const SeriesStyle& style)
{
    // A negative width is refused before the column is looked up, so it raises 380 even when the
    // column does not exist.
    if (style.penWidthTwips < 0)
        fail(InvalidPropertyValue, "Series");
    this->column(column, "Series").style = style;
    changed();
}

void ChartData::SetSeriesHidden(int column, bool hidden)
{
    this->column(column, "Series").style.hidden = hidden;
    changed();
}

void ChartData::SetSeriesMarkersShown(int column, bool shown)
{
    this->column(column, "Series").style.markersShown = shown;
    changed();
}

void ChartData::SetShowLegend(bool shown)
{
    showLegend_ = shown;
    changed();
}

void ChartData::SetLegendLocation(int location)
{
    if (location < 0 || location > 7)
        fail(InvalidPropertyValue, "LegendLocation");
    legendLocation_ = location;
    changed();
}

void ChartData::SetLegendFontName(const QString& name)
{
    legendFontName_ = name;
    changed();
}

const ValueScale& ChartData::Scale(ValueAxisId axis) const
{
    return axis == ValueAxisId::Primary ? primary_ : secondary_;
}

void ChartData::SetScale(ValueAxisId axis, const ValueScale& scale)
{
    (axis == ValueAxisId::Primary ? primary_ : secondary_) = scale;
    changed();
}

void ChartData::SetUniformAxis(bool uniform)
{
    uniformAxis_ = uniform;
    changed();
}
