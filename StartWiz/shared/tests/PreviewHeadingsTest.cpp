// The check page's headings and the line that names the modelled column, for sets with and without
// labels, a series as read and a last label that is empty.
#include "wizardshared/PreviewHeadings.h"

#include <gtest/gtest.h>

using wizardshared::ModelledColumnLine;
using wizardshared::PreviewColumns;
using wizardshared::PreviewHeadings;

TEST(PreviewHeadings, HeadingsAndTheModelledColumnLine)
{
    const QString mark = QStringLiteral("D.V.");
    const QString dependent = QStringLiteral("Dep. Var.");
    const struct {
        PreviewColumns columns;
        QStringList headings;
        QString line;
    } cases[] = {
        {{{"mpg", "cyl", "carb"}, 3, dependent, mark},
         {"mpg", "cyl", "carb (D.V.)"},
         "Modelled column: carb (the last column)"},
        {{{}, 3, dependent, mark}, {"d0", "d1", "Dep. Var."}, "Modelled column: Dep. Var. (the last column)"},
        {{{"with blank", "line break \"q\""}, 2, dependent, mark},
         {"with blank", "line break \"q\" (D.V.)"},
         "Modelled column: line break \"q\" (the last column)"},
        // The series as read: nothing modelled, nothing named.
        {{{}, 1, "Time Series", {}}, {"Time Series"}, ""},
        {{{"x", "y"}, 2, dependent, {}}, {"x", "y"}, ""},
        {{{"x", " "}, 2, dependent, mark}, {"x", "  (D.V.)"}, "Modelled column: the last column, which has no label"},
        {{{}, 0, dependent, mark}, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.headings.join(u'|').toStdString());
        EXPECT_EQ(PreviewHeadings(c.columns), c.headings);
        EXPECT_EQ(ModelledColumnLine(c.columns), c.line);
    }
}

// The line that tells a first column of row numbers: its heading named, for a text file or a
// query; none for the only input, a series as read, or a first column of data.
TEST(PreviewHeadings, TheRowNumbersLine)
{
    const QString mark = QStringLiteral("D.V.");
    const QString dependent = QStringLiteral("Dep. Var.");
    const struct {
        PreviewColumns columns;
        bool query;
        QString line;
    } cases[] = {
        {{{"index", "Ozone", "Temp"}, 3, dependent, mark, true},
         false,
         "The first column, index, holds row numbers: it will be an input; leave it out of the file unless it is "
         "data"},
        {{{}, 4, dependent, mark, true},
         true,
         "The first column, d0, holds row numbers: it will be an input; leave it out of the query unless it is data"},
        {{{"x", "y"}, 2, dependent, mark, true}, false, ""},
        {{{}, 3, dependent, {}, true}, false, ""},
        {{{"year", "Ozone", "Temp"}, 3, dependent, mark, false}, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(wizardshared::RowNumbersLine(c.columns, c.query), c.line);
    }
}
