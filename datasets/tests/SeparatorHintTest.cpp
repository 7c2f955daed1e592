// The separator that a refused data file splits at: looked for on each separator's first lines
// before the whole file, and ended at the next rows when asked.
#include "DataFileFixture.h"

#include "datasets/DataFileChecker.h"
#include "datasets/DataFileText.h"
#include "datasets/SeparatorHint.h"

#include <functional>

namespace {

using SeparatorHintTest = DataFileFixture;

const QString kRefused = "Refused.";

// `count` lines of three numbers joined by `separator`, CR LF after each.
QByteArray rows(int count, char separator)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += QByteArray::number(i) + separator + QByteArray::number(i % 7) + ".5" + separator +
                 QByteArray::number(i * 3) + "\r\n";
    return bytes;
}

// A stop that answers true from its `at`-th question on (never for 0), counting the questions.
std::function<bool()> stopAt(int at, int& asked)
{
    return [at, &asked] { return ++asked >= at && at > 0; };
}

}  // namespace

// Rows that split at a separator in the file's first lines and not further on fit nowhere; a file
// over the row limit hears the separator it splits at and the limit; a count of independent
// variables asked is met or the separator is not named.
TEST_F(SeparatorHintTest, TheWholeFileDecidesWhereTheFirstLinesPass)
{
    QByteArray brokenLate = rows(300, '\t');
    brokenLate.replace("250\t5.5\t750", "250\t5.5x750");
    const QString rowLimit = "\r\n\r\nThe rows do split into their values at semicolons (;): choose that "
                             "separator.\r\n\r\nWith that separator, the file is refused as well: The number of "
                             "rows must be less than or equal to 5000. The file holds 6000 data rows.\r\n\r\nA data "
                             "set holds at most 5000 samples: write a sample of the rows to the file (R: "
                             "data[sample(nrow(data), 5000), ]; pandas: data.sample(5000)).";
    const struct {
        const char* what;
        QByteArray bytes;
        SeparatorEnum chosen;
        std::optional<std::int32_t> terminalCount;
        QString hint;
    } cases[] = {
        {"Tabs to the end",
         rows(300, '\t'),
         seComma,
         {},
         "\r\n\r\nThe rows do split into their values at Tabs: "
         "choose that separator."},
        {"Tabs in the first lines only", brokenLate, seComma, {}, ""},
        {"over the row limit", rows(6000, ';'), seComma, {}, rowLimit},
        {"the variables asked", rows(300, '\t'), seComma, 2,
         "\r\n\r\nThe rows do split into their values at Tabs: "
         "choose that separator."},
        {"other variables asked", rows(300, '\t'), seComma, 3, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = writeFile("data.txt", c.bytes);
        EXPECT_EQ(datafile::WithSeparatorHint(kRefused, file, false, c.chosen, c.terminalCount), kRefused + c.hint);
    }
}

// Asked to stop, the check ends at its next rows with an empty message, and the hint's search with
// the message alone; a stop never asked leaves both whole.
TEST_F(SeparatorHintTest, AStopAskedEndsTheCheckAndTheSearchAtTheNextRows)
{
    const QString file = writeFile("data.csv", rows(3000, ','));
    const QString text = *datafile::readText(file);
    const QString hint = "\r\n\r\nThe rows do split into their values at commas (,): choose that separator.";
    for (const int at : {0, 1, 3}) {
        SCOPED_TRACE(at);
        int asked = 0;
        QString message = "untouched";
        DataFileChecker checker;
        EXPECT_EQ(checker.IsValidText(text, false, seComma, message, stopAt(at, asked)), at == 0);
        EXPECT_EQ(message, at == 0 ? "untouched" : "");
        // Asked again after each stretch of rows, and never after it answered true.
        if (at > 0)
            EXPECT_EQ(asked, at);
        else
            EXPECT_GT(asked, 3);
        asked = 0;
        EXPECT_EQ(datafile::WithSeparatorHint(kRefused, file, false, seSpace, {}, stopAt(at, asked)),
                  at == 0 ? kRefused + hint : kRefused);
    }
}

// At the page's defaults (the space, no labels line) a file whose rows split into the same number of
// values at another separator, but which the check refuses there, hears that separator and the
// refusal there: R's write.csv2 read under a decimal point, with its row names and without, and a
// spreadsheet's copy (Tabs) with an empty cell; not a file that reads into the same values there.
TEST_F(SeparatorHintTest, AFileRefusedAtTheSeparatorItSplitsAtHearsBoth)
{
    useLocale(QLocale::English, QLocale::UnitedStates);
    const QString semicolons = "\r\n\r\nThe rows do split into their values at semicolons (;) under a labels line: "
                               "choose that separator and tick \"Use Labels\".\r\n\r\nWith that separator and \"Use "
                               "Labels\" ticked, the file is refused as well: ";
    const QString decimalComma =
        "\r\n\r\n8,3 is a number with \",\" as its decimal mark, but numbers are read with \".\", the decimal mark of "
        "the locale en_US (the system's regional settings: LC_ALL, LC_NUMERIC or LANG). Write the file with \".\" "
        "as the decimal mark (R: write.csv or write.table(..., dec = \".\")), or run the program under a locale "
        "whose decimal mark is \",\".";
    const struct {
        const char* what;
        QByteArray bytes;
        QString hint;
        SeparatorEnum chosen = seSpace;
    } cases[] = {
        {"R write.csv2",
         "\"\";\"Girth\";\"Height\";\"Volume\"\n\"1\";8,3;70;10,3\n\"2\";8,6;65;10,3\n\"3\";8,8;63;10,2\n",
         semicolons + "The first label is empty and the first column holds row names (\"1\", \"2\", \"3\"): they "
                      "would be modelled as an input.\r\n\r\nA first column of row names must be left out of the file "
                      "(R: write.csv2(..., row.names = FALSE))."},
        {"R write.csv2, row.names = FALSE", "\"Girth\";\"Height\";\"Volume\"\n8,3;70;10,3\n8,6;65;10,3\n8,8;63;10,2\n",
         semicolons +
             "Either the separator is invalid or there are non-numeric values in the first data row. Value "
             "in row 1, column 1 is invalid: 8,3" +
             decimalComma},
        {"a spreadsheet's copy with an empty cell",
         "Girth\tHeight\tVolume\r\n8.3\t70\t10.3\r\n8.6\t\t10.3\r\n8.8\t63\t10.2\r\n",
         "\r\n\r\nThe rows do split into their values at Tabs under a labels line: choose that separator and tick "
         "\"Use Labels\".\r\n\r\nWith that separator and \"Use Labels\" ticked, the file is refused as well: Invalid "
         "<DATASET>. Value in row 2, column 2 is empty.\r\n\r\nAn empty value marks a missing value, and every sample "
         "must be complete: a number in each column. Leave out the rows with a missing value (R: na.omit(data); "
         "pandas: data.dropna()), or fill the values in."},
        // pandas' to_csv(sep="\t") with its index reads at the space into the values it holds at the
        // TAB: the check's refusal at the space says all.
        {"pandas' to_csv with Tabs", "\theight\tweight\n0\t58\t115\n1\t59\t117\n2\t60\t120\n", ""},
        // R's write.table(..., sep = "\t", quote = FALSE) at the comma: its labels line is one label short.
        {"R write.table with Tabs at the comma",
         "Girth\tHeight\tVolume\n1\t8.3\t70\t10.3\n2\t8.6\t65\t10.3\n3\t8.8\t63\t10.2\n",
         "\r\n\r\nThe rows do split into their values at Tabs under a labels line: choose that separator and tick "
         "\"Use Labels\".\r\n\r\nWith that separator and \"Use Labels\" ticked, the file is refused as well: The "
         "number of labels is different from the number of data columns. The labels line holds 3 labels, the first "
         "data row 4 columns.\r\n\r\nThe labels line is one label short and the first column holds row names (1, "
         "2, 3), as R's write.table writes them: they would be modelled as an input. A first column of row names "
         "must be left out of the file (R: write.table(..., row.names = FALSE)).",
         seComma},
        // Rows of another count of values at every separator fit nowhere.
        {"uneven rows", "1;2;3\r\n4;5\r\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = writeFile("data.txt", c.bytes);
        EXPECT_EQ(datafile::WithSeparatorHint(kRefused, file, false, c.chosen), kRefused + c.hint);
    }
}

// A table in a border hears that its border and bars must go, once: not again after the check's
// own refusal, which says it. psql's table is told by its row count under it as well.
TEST_F(SeparatorHintTest, ATableInABorderHearsItsBorderOnce)
{
    const QString mysql = writeFile("table.txt", "+-------+--------+\n| girth | height |\n+-------+--------+\n"
                                                 "|   8.3 |     70 |\n|   8.6 |     65 |\n+-------+--------+\n");
    const QString psql = QStringLiteral(LAYOUTS_DIR "/psql-border2.txt");
    for (const QString& file : {mysql, psql}) {
        for (const bool labels : {false, true}) {
            SCOPED_TRACE(file.toStdString() + (labels ? ", labels" : ""));
            QString refusal;
            SeparatorEnum separator = seSpace;
            ASSERT_FALSE(DataFileChecker().IsValidDataSet(file, labels, separator, refusal));
            EXPECT_TRUE(refusal.contains("is a border line drawn around a table")) << refusal.toStdString();
            EXPECT_EQ(refusal.contains("(4 rows)"), file == psql) << refusal.toStdString();
            EXPECT_EQ(datafile::WithSeparatorHint(kRefused, file, labels, seComma), kRefused + "\r\n\r\n" + refusal);
            EXPECT_EQ(datafile::WithSeparatorHint(refusal, file, labels, seSpace), refusal);
        }
    }
}

// A separator is named only where the file is not refused there for the cause that the message at
// the chosen separator gives: R's write.table with Tabs and row names holding blanks, chosen at the
// space, is refused for its row names there and at the Tab alike. The Tab is named where the message
// says another cause: a wrong separator (at the comma) or a labels line one label short without
// row names seen (a first row name with a blank splits at the space). A refusal that names the set
// is recognised under the set's name that a wizard puts in its place.
TEST_F(SeparatorHintTest, AFileRefusedForTheSameCauseThereHearsNoOtherSeparator)
{
    const QByteArray rowNames = "Murder\tAssault\tUrbanPop\tRape\nAlabama\t13.2\t236\t58\t21.2\nAlaska\t10\t263\t48\t"
                                "44.5\nNew Hampshire\t2.1\t57\t56\t9.5\nNew Jersey\t7.4\t159\t89\t18.8\n";
    const QByteArray blankFirst =
        "Murder\tAssault\tUrbanPop\tRape\nNew Hampshire\t2.1\t57\t56\t9.5\nAlabama\t13.2\t236\t"
        "58\t21.2\nAlaska\t10\t263\t48\t44.5\n";
    const QByteArray textColumn = "State\tMurder\tAssault\nAlabama\t13.2\t236\nAlaska\t10\t263\nArizona\t8.1\t294\n";
    const QByteArray missing = "Girth\tHeight\tVolume\n8.3\t70\t10.3\n8.6\tNA\t10.3\n8.8\t6 3\t10.2\n";
    const QString atTabs = "\r\n\r\nThe rows do split into their values at Tabs";
    const struct {
        const char* what;
        QByteArray bytes;
        bool labels;
        SeparatorEnum chosen;
        QString setName;
        QString hintStart;
    } cases[] = {
        {"row names at the space", rowNames, false, seSpace, "<DATASET>", ""},
        {"row names at the space, labels ticked", rowNames, true, seSpace, "<DATASET>", ""},
        {"row names at the comma, labels ticked", rowNames, true, seComma, "<DATASET>", atTabs + ": choose that"},
        {"a first row name with a blank at the space", blankFirst, true, seSpace, "<DATASET>",
         atTabs + ": choose that"},
        {"a column of text at the comma", textColumn, true, seComma, "<DATASET>", atTabs + ": choose that"},
        {"a missing value at the space", missing, true, seSpace, "<DATASET>", ""},
        {"a missing value at the space, the set named", missing, true, seSpace, "Training Data", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = writeFile("data.txt", c.bytes);
        QString refusal;
        SeparatorEnum separator = c.chosen;
        ASSERT_FALSE(DataFileChecker().IsValidDataSet(file, c.labels, separator, refusal));
        refusal.replace("<DATASET>", c.setName);
        const QString hint = datafile::WithSeparatorHint(refusal, file, c.labels, c.chosen).mid(refusal.size());
        EXPECT_TRUE(c.hintStart.isEmpty() ? hint.isEmpty() : hint.startsWith(c.hintStart))
            << refusal.toStdString() << "\n\nhint:" << hint.toStdString();
    }
}
