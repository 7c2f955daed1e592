// Tables and series as tools lay them out to be read, each refused with what to do about it. The
// files in layouts/ are the tools' own output:
//   r-print-trees.txt        R 4.2: writeLines(capture.output(print(head(trees, 12))), f) (sink() writes the same)
//   r-print-trees-rows.txt   R: the same of trees[c(5, 9, 12, 20), ]
//   r-print-swiss.txt        R: the same of head(swiss, 6), wrapped at the console's width of 80
//   pandas-to-string.txt     pandas 1.5: trees.head(12).to_string()
//   sqlite-column.txt        SQLite 3.40: .headers on, .mode column
//   psql-aligned.txt         psql 15: its default aligned output
//   psql-border0.txt         psql 15: \pset border 0
//   psql-border2.txt         psql 15: \pset border 2
//   mysql-table.txt          MariaDB 10.11 client: mysql -t
//   sqlite-table.txt         SQLite 3.40: .headers on, .mode table
//   sqlite-box.txt           SQLite 3.40: .headers on, .mode box
//   octave-text.txt          Octave 7.3: save("-text", f, "x") of a 4 x 3 matrix
//   octave-series.txt        Octave 7.3: the same of a column vector
//   gnuplot-blocks.txt       a data file for gnuplot: a comment heading, blocks of rows between blank lines
//   numpy-header.txt         numpy 1.24: savetxt(f, a, header="Girth Height Volume", fmt="%g")
//   r-print-vector.txt       R: writeLines(capture.output(print(head(Nile, 40))), f)
//   r-print-ts.txt           R: the same of window(Nile, end = 1910), a time series
//   r-write.txt              R: write(window(Nile, end = 1890), f), five values a line
#include "DataFileFixture.h"

#include "datasets/DataFileChecker.h"
#include "datasets/SeriesHint.h"

namespace {

using PrintedLayoutsTest = DataFileFixture;

QString layoutFile(const char* name)
{
    return QStringLiteral(LAYOUTS_DIR "/") + QLatin1String(name);
}

QString checkedLayout(const QString& path, SeparatorEnum separator, bool labels)
{
    QString message;
    return DataFileChecker().IsValidDataSet(path, labels, separator, message) ? QString() : message;
}

const QString kGap = "\r\n\r\n";
const QString kFirstRowText =
    "Either the separator is invalid or there are non-numeric values in the first data row. "
    "Value in row 1, column 1 is invalid: %1" +
    kGap +
    "The first row holds text, as a labels line does: tick \"Use Labels\" when the first line "
    "of the file names the columns." +
    kGap + "With \"Use Labels\" ticked, the file is refused as well: ";
const QString kLabelCounts = "The number of labels is different from the number of data columns. The labels line holds "
                             "%1 labels, the first data row %2 columns." +
                             kGap;
const QString kAlignedHeading =
    "The labels line starts with blanks and its labels stand over the columns as R's print() and "
    "pandas' to_string() lay out a table, so the first column has no label, and that column "
    "holds %1";
const QString kPrintedWayOut = "R: write.table(..., row.names = FALSE) or print(..., row.names = FALSE); pandas: "
                               "to_csv(..., index=False) or to_string(index=False)";
QString leftOutOfPrint(const char* what)
{
    return QStringLiteral(": they would be modelled as an input.") + kGap +
           QStringLiteral("A first column of %1 must be left out of the file (%2).")
               .arg(QLatin1String(what), kPrintedWayOut);
}
const QString kDashesLine =
    "%1, %2, is a line of dashes, as SQLite's .mode column and psql's aligned output draw under a "
    "table's labels: it holds no values and must go%3.%4" +
    kGap +
    "Write the table as CSV under its labels line (SQLite: .headers on and .mode csv; psql: "
    "\\pset format csv or psql --csv), then choose the comma and tick \"Use Labels\"; or take %5 "
    "out of the file.";
const QString kBorder = "%1, %2, is a border line drawn around a table by %3: the border lines and the \"%4\" around "
                        "the values hold no values and must go%5." +
                        kGap +
                        "Write the table without them (%6), and tick \"Use Labels\"; or take them out of the file.";
const QString kAsciiBorder = "+-------+--------+--------+";
const QString kBoxBorder = QString::fromUtf8("\u250c\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u252c\u2500\u2500\u2500"
                                             "\u2500\u2500\u2500\u2500\u2500\u252c\u2500\u2500\u2500\u2500\u2500"
                                             "\u2500\u2500\u2500\u2510");
const QString kMysqlOrSqlite = "the MariaDB/MySQL client's table output (mysql -t) or SQLite's .mode table";
const QString kSqliteCsv = "SQLite: .headers on and .mode csv, then choose the comma";
const QString kMysqlWays =
    "MariaDB/MySQL client: mysql --batch, whose Tab-separated output reads at the space; " + kSqliteCsv;
const QString kNamesAbove = " The line above it names the columns: tick \"Use Labels\".";
const QString kCommentLines =
    "The file holds %1 comment lines, lines that start with \"#\" (the first: %2), as Octave's "
    "text format and gnuplot's data files write them: a comment holds no values and must go." +
    kGap + "Delete the comment lines from the file%3.";
const QString kOctaveAdvice = ", or write the data without them (Octave: save -ascii)";
const QString kOctaveHeading = "# Created by Octave 7.3.0, Thu...";
const QString kNumpyHeading =
    "The labels line starts with \"# \", as numpy's savetxt writes its header, so \"#\" counts as a "
    "label." +
    kGap + "Write the header without that mark (numpy: savetxt(..., header=..., comments=\"\")).";
const QString kSeriesAdvice = kGap +
                              "A series file holds one value a line and no heading: %1. Write the series alone, "
                              "one value a line (R: write.table(x, row.names = FALSE, col.names = FALSE); pandas: "
                              "to_csv(..., index=False, header=False)).";
const QString kPrintedSeriesLines = "hold the values as R's print() shows them, several a line after the index of the "
                                    "first in brackets (the first: [1] 1120 1160  963 1210 1160 1...)";

}  // namespace

// At the space, read as the wizard's page defaults read them (no labels line) and with "Use Labels":
// R's print() and pandas' to_string() with their row names or index name both tools' ways out; a
// line of dashes under the labels must go, and with psql's output the "|" and the row count as
// well; comment lines must go, while numpy's one "# " heading keeps its own advice.
TEST_F(PrintedLayoutsTest, EachTableLayoutIsRefusedWithWhatToDo)
{
    const QString treesRows = kAlignedHeading.arg("row numbers (1, 2, 3, ...)") + leftOutOfPrint("row numbers");
    const QString swissNames =
        kAlignedHeading.arg("row names (Courtelary, Delemont, Franches-Mnt, ...)") + leftOutOfPrint("row names");
    const QString pandasIndex = kAlignedHeading.arg("row numbers (0, 1, 2, ...)") + leftOutOfPrint("row numbers");
    const QString someRows =
        kAlignedHeading.arg(
            "whole numbers, no two alike (5, 9, 12, ...): R's row names or pandas' index, or data such as "
            "years or codes.") +
        kGap +
        QStringLiteral("If they are row numbers, leave the first column out of the file (%1); if they are data, write "
                       "a label for that column in the labels line.")
            .arg(kPrintedWayOut);
    const QString psqlMore = ", and so must the \"|\" between the columns and the line (4 rows) under the table";
    const QString footer = ", and so must the line (4 rows) under the table";
    const struct {
        const char* file;
        bool labels;
        QString message;
    } cases[] = {
        {"r-print-trees.txt", false, kFirstRowText.arg("Girth") + kLabelCounts.arg(3).arg(4) + treesRows},
        {"r-print-trees.txt", true, kLabelCounts.arg(3).arg(4) + treesRows},
        {"r-print-trees-rows.txt", true, kLabelCounts.arg(3).arg(4) + someRows},
        {"r-print-swiss.txt", false, kFirstRowText.arg("Fertility") + kLabelCounts.arg(5).arg(6) + swissNames},
        {"r-print-swiss.txt", true, kLabelCounts.arg(5).arg(6) + swissNames},
        {"pandas-to-string.txt", false, kFirstRowText.arg("Girth") + kLabelCounts.arg(3).arg(4) + pandasIndex},
        {"pandas-to-string.txt", true, kLabelCounts.arg(3).arg(4) + pandasIndex},
        {"sqlite-column.txt", false,
         kDashesLine.arg("The second line of the file", "-----  ------  ------", "", kNamesAbove, "that line")},
        {"sqlite-column.txt", true,
         kDashesLine.arg("The line under the labels", "-----  ------  ------", "", "", "that line")},
        {"psql-aligned.txt", false,
         kDashesLine.arg("The second line of the file", "-------+--------+--------", psqlMore, kNamesAbove, "them")},
        {"psql-aligned.txt", true,
         kDashesLine.arg("The line under the labels", "-------+--------+--------", psqlMore, "", "them")},
        {"psql-border0.txt", true,
         kDashesLine.arg("The line under the labels", "----- ------ ------", footer, "", "them")},
        // Tables in a border: the border lines and the bars must go, with or without labels, each
        // client with its own way to plain output.
        {"mysql-table.txt", false,
         kBorder.arg("The first line of the file", kAsciiBorder, kMysqlOrSqlite, "|", "", kMysqlWays)},
        {"mysql-table.txt", true, kBorder.arg("The labels line", kAsciiBorder, kMysqlOrSqlite, "|", "", kMysqlWays)},
        {"sqlite-table.txt", false,
         kBorder.arg("The first line of the file", kAsciiBorder, kMysqlOrSqlite, "|", "", kMysqlWays)},
        {"sqlite-box.txt", false,
         kBorder.arg("The first line of the file", kBoxBorder, "SQLite's .mode box", QString::fromUtf8("\u2502"), "",
                     kSqliteCsv)},
        {"sqlite-box.txt", true,
         kBorder.arg("The labels line", kBoxBorder, "SQLite's .mode box", QString::fromUtf8("\u2502"), "", kSqliteCsv)},
        {"psql-border2.txt", false,
         kBorder.arg("The first line of the file", kAsciiBorder, "psql with border=2", "|",
                     ", and so must the line (4 rows) under the table", "psql: psql --csv, then choose the comma")},
        {"psql-border2.txt", true,
         kBorder.arg("The labels line", kAsciiBorder, "psql with border=2", "|",
                     ", and so must the line (4 rows) under the table", "psql: psql --csv, then choose the comma")},
        {"octave-text.txt", false, kCommentLines.arg(5).arg(kOctaveHeading, kOctaveAdvice)},
        {"octave-text.txt", true, kCommentLines.arg(5).arg(kOctaveHeading, kOctaveAdvice)},
        {"gnuplot-blocks.txt", false, kCommentLines.arg(3).arg("# Temperature and pressure, on...", "")},
        {"gnuplot-blocks.txt", true, kCommentLines.arg(3).arg("# Temperature and pressure, on...", "")},
        {"numpy-header.txt", false, kFirstRowText.arg("#") + kLabelCounts.arg(4).arg(3) + kNumpyHeading},
        {"numpy-header.txt", true, kLabelCounts.arg(4).arg(3) + kNumpyHeading},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.labels ? ", labels" : ""));
        EXPECT_EQ(checkedLayout(layoutFile(c.file), seSpace, c.labels), c.message);
    }
}

// A series as R's print() shows it, with or without a time series' heading, hears what the check and
// the wizards' first-line test say of write()'s five values a line; Octave's series that its
// comments must go.
TEST_F(PrintedLayoutsTest, EachSeriesLayoutIsRefusedWithWhatToDo)
{
    const QString singleColumn = "Wrong file format. The time series\r\nmust be in a single column.";
    const QString octave = kGap + kCommentLines.arg(5).arg(kOctaveHeading, kOctaveAdvice);
    const struct {
        const char* file;
        QString check;
        QString hint;
    } cases[] = {
        {"r-print-vector.txt", "Invalid <DATASET>. Value in row 1, column 1 is invalid: [1]",
         kSeriesAdvice.arg("its lines " + kPrintedSeriesLines)},
        {"r-print-ts.txt", "Invalid <DATASET>. Value in row 1, column 1 is invalid: Time Series:",
         kSeriesAdvice.arg("its first 4 lines (the first: Time Series:) are a heading and the lines under it " +
                           kPrintedSeriesLines)},
        {"r-write.txt", "Invalid <DATASET>. The row 1 has an invalid number of columns (5 instead of 1).",
         kSeriesAdvice.arg("its lines hold 5 values separated by blanks (the first: 1120 1160 963 1210 1160)")},
        {"octave-series.txt", "", octave},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(checkedLayout(layoutFile(c.file), seNone, false),
                  c.check.isEmpty() ? c.hint.mid(4) : c.check + c.hint);
        EXPECT_EQ(datafile::WithSeriesHint(singleColumn, layoutFile(c.file)), singleColumn + c.hint);
    }
}
