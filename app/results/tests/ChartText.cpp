/*
 * Turns one chart column into a single line, numbers at six significant digits, so 0.1234567 reads
 * 0.123457.
 */
#include "ChartText.h"

#include <QStringList>

QString columnText(const ChartData& chart, int column)
{
    QStringList points;
    for (int row = 1; row <= chart.RowCount(); ++row) {
        const std::optional<double> value = chart.Point(row, column);
        points.append(value ? QString::number(*value) : QStringLiteral("-"));
    }
    return points.join(u' ');
}
