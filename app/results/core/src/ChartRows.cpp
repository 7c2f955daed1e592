/*
 * Builds the caption for a partly shown grid, such as "rows 101-200 of 500", and returns nothing
 * when the window is empty or covers every row.
 */
#include "results/ChartRows.h"

QString ChartRowsCaption(const ChartRows& rows, const QLocale& locale)
{
    if (rows.last < rows.first || (rows.first <= 1 && rows.last >= rows.total))
        return {};
    const QString shown =
        QStringLiteral("rows %1-%2 of %3")
            .arg(locale.toString(rows.first), locale.toString(rows.last), locale.toString(rows.total));
    return rows.capped ? shown + QStringLiteral("; scroll the grid to move them") : shown;
}
