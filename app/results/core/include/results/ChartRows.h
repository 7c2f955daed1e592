#pragma once

#include <QLocale>
#include <QString>

// The grid rows that a chart shows, counted as the grid numbers its data rows (from 1).
struct ChartRows {
    int first = 0;
    int last = -1;  // below first: none
    int total = 0;  // the grid's data rows
    // Fewer rows than asked for were shown, as a chart shows at most its cap: scrolling the grid
    // moves them.
    bool capped = false;
};

// The caption under a chart that shows a part of the grid's rows: "rows 1-1,000 of 3,165; scroll
// the grid to move them" where the cap cut them, "rows 3,166-3,175 of 3,175" for a part that the view
// chose; empty where the chart shows every row or none. Numbers are written as the locale writes them.
QString ChartRowsCaption(const ChartRows& rows, const QLocale& locale = QLocale());
