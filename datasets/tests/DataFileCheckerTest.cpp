/*
 * Runs small files, given byte for byte, through the data file checker and compares its whole
 * message, then tests how whole numbers are told from row numbers. Most checker tests are tables:
 * a case goes through a fixture helper that writes nothing itself but returns the checker's
 * message, with an empty string standing for a file that passes. The checker belongs to the
 * fixture, so checks within one test share its remembered error position, while each test starts
 * with a new one. The decimal mark comes from the current locale, so a test that switches locale
 * must do so before the checks that rely on it. The row number tests need no file and call the
 * functions on lists of strings.
 */
#include "DataFileFixture.h"

#include "datasets/DataFileChecker.h"
#include "datasets/InMemorySet.h"
#include "datasets/RowNumbers.h"

namespace {

// One row of a checker table: the file's content, how the checker is told to read it, and the
// exact text it must answer with. The order of the fields matters, since the tables fill them by
// position.
struct CheckCase {
    const char* name;
    // Raw bytes rather than text, so that line ends, byte order marks and Windows-1252 characters
    // are part of the case and no text encoding is applied to them here.
    QByteArray bytes;
    SeparatorEnum separator;
    bool hasLabels;
    QString message;  // empty: the file passes
};

// The helper turns the checker's two results, a flag and a message, into one string, so that a
// table needs a single expected value for both passing and rejected files.
class DataFileCheckerTest : public DataFileFixture {
protected:
    // Checks a file and returns the message, or "" when it passes.
    QString check(const QString& filePath, SeparatorEnum separator, bool hasLabels)
    {
        // A marker that no expected message uses. A passing file must leave it as it is, and a
        // rejection that forgot to set a message would return this word and fail the comparison
        // instead of looking like a pass.
        QString message = "untouched";
        // The checker gets a variable of its own, so that the comparison after the call can tell
        // whether the separator came back unchanged, for valid and rejected files alike.
        SeparatorEnum given = separator;
        // The label flag comes before the separator here, the reverse of the helper's own
        // parameters.
        const bool valid = checker.IsValidDataSet(filePath, hasLabels, given, message);
        EXPECT_EQ(given, separator);
        if (valid) {
            EXPECT_EQ(message, "untouched");
            return "";
        }
        return message;
    }

    // GoogleTest builds a fixture object for each test, so this checker keeps its state from one
    // check to the next inside a test and loses it between tests. The test of the remembered
    // position depends on both.
    DataFileChecker checker;
};

// Joins the copies with nothing between them, so the line must bring its own line end or
// separator. For a row of n values the tables repeat n - 1 times and add the last value: 1001
// times "1," and then "1" make 1002 columns, one over the limit. A count of 0 or less gives no
// bytes.
QByteArray repeated(const QByteArray& line, int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += line;
    return bytes;
}

}  // namespace

TEST_F(DataFileCheckerTest, EveryMessageInItsOrder)
{
    // QString's chained arg() fills the lowest numbered marker left, so the calls go row, column,
    // value: arg(4).arg(2).arg("x") reads as row 4, column 2, value x. Rows count from the first
    // data row, without the labels line, and both numbers start at 1.
    const QString badValue = "Invalid <DATASET>. Value in row %1, column %2 is invalid: %3";
    const QString badColumns = "Invalid <DATASET>. The row %1 has an invalid number of columns (%2 instead of %3).";
    const QString notNumbers = "\r\n\r\nEvery value must be a number: choose the separator that the file uses, and "
                               "leave columns of text out of the file.";
    // Used where the very first value is no number. That suggests a wrong separator for the whole
    // file, so the advice differs from the one for a single bad value further on. With commas read
    // as Tabs, the whole line "1.5,2,3" is the value shown.
    const QString badFirst = "Either the separator is invalid or there are non-numeric values in the first data row. "
                             "Value in row 1, column 1 is invalid: %1" +
                             notNumbers;
    const QString correctIt = "\r\n\r\nEvery value must be a number: correct this one in the file, or leave out its "
                              "row.";
    // The marker takes what stood in the cell, "An empty value" or "A value of blanks". A cell
    // that is missing gets this advice instead of the one to correct a number.
    const QString missing = "\r\n\r\n%1 marks a missing value, and every sample must be complete: a number in each "
                            "column. Leave out the rows with a missing value (R: na.omit(data); pandas: "
                            "data.dropna()), or fill the values in.";
    // Several cases come in pairs around a limit: 99 empty lines before the data pass and 100 do
    // not, 5000 rows pass and 5001 do not, 1001 columns pass and 1002 do not. Others fix which
    // message wins when two could apply: with 5000 good rows and a short one after them, the wrong
    // column count in row 5001 is reported, not the number of rows. Changing the order of the
    // checks changes these answers.
    const CheckCase cases[] = {
        {"empty file", "", seComma, false, "File is empty (the initial 100 lines are empty)."},
        {"100 empty lines", repeated("\r\n", 100) + "1,2\r\n", seComma, false,
         "File is empty (the initial 100 lines are empty)."},
        {"lines of blanks only", repeated(" \t \r\n", 120), seSpace, false,
         "File is empty (the initial 100 lines are empty)."},
        // The first line that holds text is the first row, or the labels line.
        {"first line empty", "\r\n1,2\r\n", seComma, false, ""},
        {"data on line 100", repeated("\r\n", 99) + "1,2\r\n", seComma, false, ""},
        {"first lines of blanks, then labels", " \t\r\n\r\nx y\r\n1 2\r\n", seSpace, true, ""},
        {"labels but no data", "a,b\r\n", seComma, true, "Input past end of file"},
        {"bad separator", "1,2\r\n", static_cast<SeparatorEnum>(5), false, "Invalid separator."},
        {"one label too many", "a,b,c,d\r\n1,2,3\r\n", seComma, true,
         "The number of labels is different from the number of data columns. The labels line holds 4 labels, the "
         "first data row 3 columns.\r\n\r\nWrite one label for each column, separated as the values are; a label "
         "that holds the separator goes in double quotes."},
        {"comma file read as tabs", "1.5,2,3\r\n4,5,6\r\n7,8,9\r\n", seTab, false, badFirst.arg("1.5,2,3")},
        {"labels row read as data", "x,y\r\n1,2\r\n", seComma, false,
         "Either the separator is invalid or there are non-numeric values in the first data row. Value in row 1, "
         "column 1 is invalid: x\r\n\r\nThe first row holds text, as a labels line does: tick \"Use Labels\" when "
         "the first line of the file names the columns."},
        {"first value empty", ",1,2\r\n", seComma, false,
         "Either the separator is invalid or there are non-numeric values in the first data row. "
         "Value in row 1, column 1 is empty." +
             missing.arg("An empty value")},
        {"first value cut to 15", "abcdefghijklmnopqrstuvwxyz 1\r\n2 3\r\n", seSpace, false,
         badFirst.arg("abcdefghijklmno")},
        // R's write.table(..., col.names = FALSE) writes the row names first, in quotes.
        {"row names first", "\"1\",1.5,2\r\n\"2\",3,4\r\n", seComma, false,
         "The first column holds row names in quotes (\"1\", \"2\"), as R writes them: they would be modelled as an "
         "input.\r\n\r\nA first column of row names must be left out of the file (R: write.csv(..., row.names = "
         "FALSE))."},
        // Quoted values with a separator ending every line are no row names.
        {"quoted values, a separator ending every line", "\"1\",\"2\",\"3\",\r\n\"4\",\"5\",\"6\",\r\n", seComma, false,
         ""},
        {"line of TAB and ;", "1,2\r\n\t;\r\n3,4\r\n", seComma, false,
         "Invalid <DATASET>. The data contains empty rows."},
        {"missing value", "1,2,3\r\n4,,6\r\n", seComma, false,
         "Invalid <DATASET>. Value in row 2, column 2 is empty." + missing.arg("An empty value")},
        {"quoted missing value", "1;2;3\r\n4;\"\";6\r\n", seSemiColon, false,
         "Invalid <DATASET>. Value in row 2, column 2 is empty." + missing.arg("An empty value")},
        {"quoted numbers", "\"1\",\"2.5\"\r\n\"-3\",\"4e2\"\r\n", seComma, false, ""},
        {"quoted text", "1,2\r\n3,\"x\"\r\n", seComma, false, badValue.arg(2).arg(2).arg("x") + correctIt},
        // At the space a run of blanks cuts once, and blanks around a row cut nothing (aligned columns).
        {"a run of blanks cuts once", "1  2\r\n 3   4 \r\n", seSpace, false, ""},
        // There a TAB is a blank as a space is, and a lone ";" is a value that is no number.
        {"TABs and spaces", "8.3 70\t10.3\r\n\t8.6 \t 65 \t 10.3\t\r\n", seSpace, false, ""},
        {"a lone semicolon", "1 2 ;\r\n3 4 ;\r\n", seSpace, false, badValue.arg(1).arg(3).arg(";") + correctIt},
        {"a run of blanks in a short row", "  1   2   3\r\n  4   5\r\n", seSpace, false,
         badColumns.arg(2).arg(2).arg(3)},
        {"short last row", "1;2\r\n3;4\r\n5\r\n", seSemiColon, false, badColumns.arg(3).arg(1).arg(2)},
        {"letter in row 4", "1 2\r\n3 4\r\n5 6\r\n7 x\r\n", seSpace, false,
         badValue.arg(4).arg(2).arg("x") + correctIt},
        {"long value cut to 15", "1\r\nabcdefghijklmnopqrstuvwxyz\r\n", seNone, false,
         badValue.arg(2).arg(1).arg("abcdefghijklmno") + correctIt},
        {"value of a Tab", "1,\t,3\r\n", seComma, false,
         "Invalid <DATASET>. Value in row 1, column 2 is empty." + missing.arg("A value of blanks")},
        // A separator other than the space cuts at each one: an empty value that would shift the rest
        // of its row, a value that holds a blank.
        {"one separator too many", "1,2,3\r\n4,,5,6\r\n", seComma, false,
         "Invalid <DATASET>. Value in row 2, column 2 is empty." + missing.arg("An empty value")},
        {"a blank inside a value", "1;2;3\r\n4 5;6\r\n", seSemiColon, false, badColumns.arg(2).arg(2).arg(3)},
        // A separator at the end of every line adds no column; at the end of some, it is an empty
        // value (pandas writes NaN so).
        {"a separator ending every line", "x,y,z,\r\n1,2,3,\r\n4,5,6,;\r\n", seComma, true, ""},
        {"separators ending every line", "1\t2\t\t\r\n4\t5\t\t \r\n", seTab, false, ""},
        {"blanks ending every line", "1 2 3 \r\n4 5 6  \r\n", seSpace, false, ""},
        {"a separator ending one line", "x,y,z\r\n1,2,\r\n4,5,6\r\n", seComma, true,
         "Invalid <DATASET>. Value in row 1, column 3 is empty." + missing.arg("An empty value")},
        {"a separator ending the first line", "1,2,3,\r\n4,5,6\r\n", seComma, false,
         "Invalid <DATASET>. Value in row 1, column 4 is empty." + missing.arg("An empty value")},
        // A line of blanks reads as an empty line; at the Tab separator a line of Tabs is a row of
        // empty values.
        {"lines of blanks", "1,2\r\n \t\r\n3,4\r\n   \r\n", seComma, false, ""},
        {"a line of Tabs", "1\t2\r\n\t\r\n", seTab, false,
         "Invalid <DATASET>. Value in row 2, column 1 is empty." + missing.arg("An empty value")},
        {"5001 rows", numberedLines(5001), seSpace, false,
         "The number of rows must be less than or equal to 5000. The file holds 5001 data rows.\r\n\r\nA data set "
         "holds at most 5000 samples: write a sample of the rows to the file (R: data[sample(nrow(data), 5000), ]; "
         "pandas: data.sample(5000))."},
        {"5001 rows, one bad", numberedLines(5000) + "1 2\r\n", seSpace, false, badColumns.arg(5001).arg(2).arg(3)},
        {"5000 rows", numberedLines(5000), seSpace, false, ""},
        {"1002 columns", repeated("1,", 1001) + "1\r\n", seComma, false,
         "The number of columns must be less than or equal to 1001 (1000 independent variables and the dependent "
         "variable)."},
        {"1002 labels over 1002 columns", repeated("a,", 1001) + "y\r\n" + repeated("1,", 1001) + "1\r\n", seComma,
         true,
         "The number of columns must be less than or equal to 1001 (1000 independent variables and the "
         "dependent variable)."},
        {"1001 columns", repeated("1,", 1000) + "1\r\n", seComma, false, ""},
        {"three comma rows", "1.5,2,3\r\n4,5,6\r\n7,8,9\r\n", seComma, false, ""},
        {"LF line ends", "x\ty\n1\t2\n\n3\t4\n", seTab, true, ""},
        {"CR line ends", "1;2\r3;4\r", seSemiColon, false, ""},
        {"one column, one label", "y\r\n1\r\n2\r\n", seNone, true, ""},
        {"one column, comma separator", "1\r\n2\r\n", seComma, false, ""},
        {"signs and exponents", "-1 +2.5 3e-2\r\n.5 6. -7E+3\r\n", seSpace, false, ""},
        {"Windows-1252 labels",
         "temp \xB0"
         "C;\x80\r\n1;2\r\n",
         seSemiColon, true, ""},
        {"UTF-8 labels with mark", "\xEF\xBB\xBF\xC3\xA9t\xC3\xA9,b\r\n1,2\r\n", seComma, true, ""},
    };
    // EXPECT_EQ does not stop the test, so one run lists every failing case. They share one file
    // name, which is why the case's own name is printed with a failure.
    for (const CheckCase& c : cases)
        EXPECT_EQ(check(writeFile("case.txt", c.bytes), c.separator, c.hasLabels), c.message) << c.name;
    // Nothing in this test writes this name, so the path does not exist. That is told apart from a
    // path that exists but holds no regular file, as the next cases show.
    EXPECT_EQ(check(path("missing.txt"), seComma, false), "File not found.");
    for (const QString& notAFile : {path(""), QStringLiteral("/dev/null")})
        EXPECT_EQ(check(notAFile, seComma, false), notAFile + " is not a file.");
}

TEST_F(DataFileCheckerTest, DecimalCommaFollowsTheLocale)
{
    // The values are separated by semicolons, which leaves the comma free to be a decimal mark.
    // The same file is checked under two locales, so that only the locale can explain the
    // different answers.
    const QString file = writeFile("comma.txt", "a;b\n1,5;2,25\n-3,5;4E2\n");
    // The second and third markers appear more than once, and arg() replaces each occurrence. All
    // five texts go in with one call, which substitutes them in a single pass, so an inserted text
    // is not searched for markers again.
    const QString markHint =
        "\r\n\r\n%1 is a number with \"%2\" as its decimal mark, but numbers are read with \"%3\", the decimal mark of "
        "the locale %4 (the system's regional settings: LC_ALL, LC_NUMERIC or LANG). Write the file with \"%3\" as the "
        "decimal mark (R: %5), or run the program under a locale whose decimal mark is \"%2\".";
    // This check must come before the switch of locale: its expected text names en_US, where "1,5"
    // is no number. It fails on the first value, so the hint follows the message for a wrong
    // separator.
    EXPECT_EQ(check(file, seSemiColon, true),
              "Either the separator is invalid or there are non-numeric values in the first data row. "
              "Value in row 1, column 1 is invalid: 1,5" +
                  markHint.arg("1,5", ",", ".", "en_US", "write.csv or write.table(..., dec = \".\")"));
    // From here on the comma is the decimal mark. The file that was just rejected passes
    // unchanged, and a value with a point, 4.5, is now the one rejected.
    useLocale(QLocale::German, QLocale::Germany);
    EXPECT_EQ(check(file, seSemiColon, true), "");
    // Under a decimal comma a point is no decimal separator, and no grouping character either.
    EXPECT_EQ(check(writeFile("point.txt", "1,5;2\n3;4.5\n"), seSemiColon, false),
              "Invalid <DATASET>. Value in row 2, column 2 is invalid: 4.5" +
                  markHint.arg("4.5", ".", ",", "de_DE", "write.csv2 or write.table(..., dec = \",\")"));
}

// A column that holds text in every row (R's write.csv of a factor) is named, by its label where the
// file has labels, wherever it stands, and is to be left out or coded as numbers; the last column,
// the modelled one, of a few words holds classes to write as 1 and 0, the user choosing which. A
// column of logical values is to be written as 1 and 0, named by the tool that writes them so: R's
// TRUE and FALSE (or a spreadsheet's), pandas' True and False, R's short T and F. A column that holds
// a number, or only missing values, gets the advice for its one value.
TEST_F(DataFileCheckerTest, AColumnOfTextIsNamedWhereverItStands)
{
    // The row is fixed at 1 because each case in this table is rejected in its first data row. The
    // advice after it still depends on the rows below: "a" over a 4 is one value to correct, while
    // "a" over another "a" is a column of text.
    const QString badValue = "Invalid <DATASET>. Value in row 1, column %1 is invalid: %2";
    const QString badFirst = "Either the separator is invalid or there are non-numeric values in the first data row. "
                             "Value in row 1, column 1 is invalid: %1";
    // The marker takes the column's number alone for a file without labels, or the number with its
    // label, as in 2 ("state").
    const QString text = "\r\n\r\nColumn %1 holds no number in any row, but text, as R writes a factor. Every value "
                         "must be a number: leave columns of text out of the file, or code their values as numbers.";
    // The words stand in the order the file first holds them, not sorted: a last column of NA, b,
    // a gives "b" and "a", the missing value not counting as a word. The first word also goes into
    // the sample calls.
    const QString twoWords = "\r\n\r\nColumn %1, the modelled column, holds the words \"%2\" and \"%3\", and no "
                             "number. Write the classes as 1 and 0, as a classification run reads them; which word is "
                             "1 is your choice (R: as.integer(x == \"%2\"); pandas: (x == \"%2\").astype(int)).";
    // Here the order follows the meaning and not the file: the true word comes first, since it
    // becomes 1. The pandas case has False in row 1 and True in row 2, and the message still reads
    // True and False.
    const QString classes = "\r\n\r\nColumn %1, the modelled column, holds %2 and %3, as %4, and no number. Write the "
                            "classes as 1 and 0, as a classification run reads them: %2 as 1, %3 as 0 (%5).";
    const QString rLogicals = "R and spreadsheets write logical values";
    const QString rCall = "R: as.integer(x); a spreadsheet: =IF(A2, 1, 0)";
    // For logical values in an input column. It speaks of no classes, since only the modelled
    // column, the last one, holds them.
    const QString logical = "\r\n\r\nColumn %1 holds TRUE and FALSE, as R and spreadsheets write logical values, and "
                            "no number: write them as 1 and 0 (R: as.integer(x); a spreadsheet: =IF(A2, 1, 0)).";
    const QString correctIt = "\r\n\r\nEvery value must be a number: correct this one in the file, or leave out its "
                              "row.";
    const QString missing = "\r\n\r\n\"NA\" marks a missing value, and every sample must be complete: a number in "
                            "each column. Leave out the rows with a missing value (R: na.omit(data); pandas: "
                            "data.dropna()), or fill the values in.";
    // R: write.csv(Puromycin, row.names = FALSE), its first rows, and the same with state first.
    const QByteArray puromycin = "\"conc\",\"rate\",\"state\"\n0.02,76,\"treated\"\n0.02,47,\"treated\"\n"
                                 "0.06,97,\"treated\"\n0.02,67,\"untreated\"\n";
    // Moving the text to the front changes the first half of the message as well, because the
    // first value of the file is then the one rejected.
    const QByteArray stateFirst = "\"state\",\"conc\",\"rate\"\n\"treated\",0.02,76\n\"treated\",0.02,47\n"
                                  "\"untreated\",0.02,67\n";
    const QByteArray stateBetween = "\"conc\",\"state\",\"rate\"\n0.02,\"treated\",76\n0.02,\"untreated\",67\n";
    // Drops the labels line by cutting after the first line feed. Without a line feed, indexOf
    // gives -1 and the cut starts at 0, so the whole content would stay.
    const auto rowsOf = [](const QByteArray& file) { return file.mid(file.indexOf('\n') + 1); };
    // The advice depends on the column's place and on its different words. In the last column, two
    // words ask for a choice between them, three are listed, and a single one gets the general
    // advice for text. Two words in an earlier column get that general advice too. One word that
    // is not logical, such as "maybe" beside TRUE, turns a logical column into plain text.
    const CheckCase cases[] = {
        {"a column between, with labels", stateBetween, seComma, true,
         badValue.arg(2).arg("treated") + text.arg("2 (\"state\")")},
        {"a column between, without labels", rowsOf(stateBetween), seComma, false,
         badValue.arg(2).arg("treated") + text.arg(2)},
        {"the first column, with labels", stateFirst, seComma, true,
         badFirst.arg("treated") + text.arg("1 (\"state\")")},
        // In quotes before numbers without, as R writes row names; but row names are never alike.
        {"the first column, without labels", rowsOf(stateFirst), seComma, false, badFirst.arg("treated") + text.arg(1)},
        {"the first column without quotes", "treated;0.02;76\nuntreated;0.02;67\n", seSemiColon, false,
         badFirst.arg("treated") + text.arg(1)},
        {"two words modelled, with labels", puromycin, seComma, true,
         badValue.arg(3).arg("treated") + twoWords.arg("3 (\"state\")", "treated", "untreated")},
        {"two words modelled, without labels", rowsOf(puromycin), seComma, false,
         badValue.arg(3).arg("treated") + twoWords.arg("3", "treated", "untreated")},
        {"yes and no modelled", "x,y,buys\n1,2,no\n3,4,yes\n5,6,no\n", seComma, true,
         badValue.arg(3).arg("no") + twoWords.arg("3 (\"buys\")", "no", "yes")},
        {"M and B modelled", "radius;texture;diagnosis\n17.99;10.38;M\n13.54;14.36;B\n", seSemiColon, true,
         badValue.arg(3).arg("M") + twoWords.arg("3 (\"diagnosis\")", "M", "B")},
        {"three classes modelled", "x y Species\n1 2 setosa\n3 4 versicolor\n5 6 virginica\n7 8 setosa\n", seSpace,
         true,
         badValue.arg(3).arg("setosa") +
             "\r\n\r\nColumn 3 (\"Species\"), the modelled column, holds 3 words (\"setosa\", \"versicolor\", "
             "\"virginica\"), and no number. A classification run reads two classes, written as 1 and 0: write the "
             "class you model as 1 and the others as 0 (R: as.integer(x == \"setosa\"); pandas: (x == "
             "\"setosa\").astype(int))."},
        {"one word modelled", "x,y\n1,a\n2,a\n", seComma, true, badValue.arg(2).arg("a") + text.arg("2 (\"y\")")},
        {"a missing value first in a column of text", "x,y,z\n1,2,NA\n3,4,b\n5,6,a\n", seComma, true,
         badValue.arg(3).arg("NA") + twoWords.arg("3 (\"z\")", "b", "a")},
        {"a column of missing values alone", "x,y,z\n1,NA,2\n3,NA,4\n", seComma, true,
         badValue.arg(2).arg("NA") + missing},
        {"a column that holds a number", "x,y,z\n1,a,2\n3,4,5\n", seComma, true, badValue.arg(2).arg("a") + correctIt},
        {"R's logicals modelled", "\"conc\",\"rate\",\"treated\"\n0.02,76,TRUE\n0.02,67,FALSE\n", seComma, true,
         badValue.arg(3).arg("TRUE") + classes.arg("3 (\"treated\")", "TRUE", "FALSE", rLogicals, rCall)},
        {"pandas' bools modelled, without labels", "1 2 False\n3 4 True\n", seSpace, false,
         badValue.arg(3).arg("False") +
             classes.arg("3", "True", "False", "pandas and Python write bool values", "pandas: x.astype(int)")},
        {"R's short logicals modelled", "x,y,z\n1,2,T\n3,4,F\n5,6,T\n", seComma, true,
         badValue.arg(3).arg("T") + classes.arg("3 (\"z\")", "T", "F", "R reads logical values written short",
                                                "R: as.integer(as.logical(x))")},
        {"logicals of mixed case modelled", "x,y,z\n1,2,true\n3,4,FALSE\n", seComma, true,
         badValue.arg(3).arg("true") +
             "\r\n\r\nColumn 3 (\"z\"), the modelled column, holds logical values (true, FALSE), and no number. "
             "Write the classes as 1 and 0, as a classification run reads them: true as 1, false as 0 (R: "
             "as.integer(as.logical(x)))."},
        {"R's logicals as an input", "conc,early,rate\n0.02,TRUE,76\n0.06,FALSE,97\n", seComma, true,
         badValue.arg(2).arg("TRUE") + logical.arg("2 (\"early\")")},
        {"logicals and a name as an input", "x,y,z\n1,TRUE,1\n2,maybe,2\n", seComma, true,
         badValue.arg(2).arg("TRUE") + text.arg("2 (\"y\")")},
    };
    for (const CheckCase& c : cases)
        EXPECT_EQ(check(writeFile("case.csv", c.bytes), c.separator, c.hasLabels), c.message) << c.name;
}

TEST_F(DataFileCheckerTest, InvalidPositionKeepsTheLastRejectedValue)
{
    const auto position = [this] {
        // Starts at -1, which is no position, so a call that left either variable unset would show
        // up in the comparison.
        std::int32_t column = -1;
        std::int32_t row = -1;
        // The column comes first and the row second, the reverse of the order in the messages. The
        // pairs compared below follow the call, so (2, 4) is column 2 of row 4.
        checker.InvalidPosition(column, row);
        return std::pair(column, row);
    };
    // Before any value has been rejected both numbers are 0, which cannot be mistaken for a real
    // position, as those count from 1.
    EXPECT_EQ(position(), std::pair(0, 0));
    check(writeFile("bad.txt", "1 2\r\n3 4\r\n5 6\r\n7 x\r\n"), seSpace, false);
    EXPECT_EQ(position(), std::pair(2, 4));
    EXPECT_EQ(check(writeFile("good.txt", "1 2\r\n"), seSpace, false), "");
    // A file that passes does not clear the position, so it says something about the last check
    // only if that check failed on a value.
    EXPECT_EQ(position(), std::pair(2, 4));
    // A row with another column count moves only the row.
    check(writeFile("short.txt", "1 2\r\n3 4\r\n5\r\n"), seSpace, false);
    // The pair now mixes two files: row 3 is the short row just read, while column 2 is left from
    // the "x" of the earlier file. The short row holds a single value, so the column does not
    // describe it.
    EXPECT_EQ(position(), std::pair(2, 3));
}

// A series line holds one value. Under a decimal comma "1,2" is one number; lines whose first
// values count 1871, 1872, ... (a time column) or that hold a point as well are two columns. A
// missing value first is no heading.
TEST_F(DataFileCheckerTest, ASeriesLineHoldsOneValueWhereTheLocaleReadsIt)
{
    // The marker takes the file's first line as it stands. The count in the message, 2 instead of
    // 1, comes from cutting that line at its comma.
    const QString columns = "Invalid <DATASET>. The row 1 has an invalid number of columns (2 instead of 1).\r\n\r\n"
                            "A series file holds one value a line and no heading: its lines hold 2 values separated "
                            "by commas (the first: %1). Write the series alone, one value a line (R: write.table(x, "
                            "row.names = FALSE, col.names = FALSE); pandas: to_csv(..., index=False, header=False)).";
    const QString missingFirst = "Invalid <DATASET>. Value in row 1, column 1 is invalid: NA\r\n\r\n\"NA\" marks a "
                                 "missing value, and every sample must be complete: a number in each column. Leave out "
                                 "the rows with a missing value (R: na.omit(data); pandas: data.dropna()), or fill the "
                                 "values in.";
    // The locale has to change before the first check, because each file below holds commas that
    // could be decimal marks, except the one with the missing value.
    useLocale(QLocale::German, QLocale::Germany);
    // The values before the commas are 1, 3 and 5, which do not count up by one, and no line holds
    // a point. So nothing speaks against reading 1,2 as one number.
    const QString decimal = writeFile("decimal.txt", "1,2\n3,4\n5,6\n");
    EXPECT_EQ(check(decimal, seNone, false), "");
    InMemorySet memory;
    IDataSet3& set = memory;
    // Reading the accepted file shows that the checker and the reader agree. The separator is now
    // the space, but no line holds a blank, so each line stays one value.
    set.Parse(decimal, seSpace, false, dsTrainingSet);
    EXPECT_EQ(set.Columns(), 1);
    // EXPECT_EQ compares doubles exactly. That holds here because "1,2" has to be read as the same
    // nearest double as the literal 1.2.
    EXPECT_EQ(set.GetItem(0, 0), 1.2);
    // 1871, 1872 and 1873 count up by one, so the comma is taken for a separator, although
    // 1871,1120 would be a valid German number.
    EXPECT_EQ(check(writeFile("years.txt", "1871,1120\n1872,1160\n1873,963\n"), seNone, false),
              columns.arg("1871,1120"));
    EXPECT_EQ(check(writeFile("points.txt", "1,8.3\n2,8.6\n"), seNone, false), columns.arg("1,8.3"));
    EXPECT_EQ(check(writeFile("na.txt", "NA\n1120\n1160\n"), seNone, false), missingFirst);
    // Both start at 0, so the pair (1, 1) below can only come from the checker. It shows that the
    // line with NA counted as data row 1 and was not skipped as a heading.
    std::int32_t column = 0;
    std::int32_t row = 0;
    checker.InvalidPosition(column, row);
    EXPECT_EQ(std::pair(column, row), std::pair(1, 1));
}

// The three answers narrow from left to right, and in each case a true one has only true ones
// before it. Different whole numbers from 0 up can be row numbers; a repeat, a sign, "1.0", an
// empty text or an empty list cannot. The pattern of an index also needs numbers that are not too
// large for their count: 15 values up to 164 fit, 10 values up to 1709 do not. The last answer
// also needs the first row, 0 or 1, among them.
TEST(RowNumbers, CountARowsTableInAnyOrderButNotYearsOrCodes)
{
    const struct {
        QStringList values;
        bool rowNumbers;
        bool indexPattern;
        bool fromFirstRow;
    } cases[] = {
        {{"0", "1", "2", "3"}, true, true, true},
        {{"3", "0", "2", "1"}, true, true, true},
        {{"\"2\"", "\"0\""}, true, true, true},
        {{"1", "2", "4", "7"}, true, true, true},
        // A fifth of 31 rows, the rows of a test split; without the first row it may be data.
        {{"27", "5", "19"}, true, true, false},
        // Women's weights: a sparse part of a table's rows, or data.
        {{"115", "117", "120", "123", "126", "129", "132", "135", "139", "142", "146", "150", "154", "159", "164"},
         true,
         true,
         false},
        {{"1949", "1950", "1951"}, true, false, false},
        {{"1700", "1701", "1702", "1703", "1704", "1705", "1706", "1707", "1708", "1709"}, true, false, false},
        {{"10001", "10002", "60601"}, true, false, false},
        {{"0", "1", "1"}, false, false, false},
        {{"0", "1.0"}, false, false, false},
        {{"-1", "0"}, false, false, false},
        {{"0", ""}, false, false, false},
        {{}, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.values.join(u',').toStdString());
        // The views point into the strings of the table row and own nothing. They stay valid
        // because the row outlives the loop body; views over a temporary list would not.
        const QList<QStringView> values(c.values.begin(), c.values.end());
        EXPECT_EQ(datafile::areRowNumbers(values), c.rowNumbers);
        EXPECT_EQ(datafile::inIndexPattern(values), c.indexPattern);
        EXPECT_EQ(datafile::countFromFirstRow(values), c.fromFirstRow);
    }
}

// A first column holds row numbers where it counts the rows in order from 0 or 1, as R, pandas and
// spreadsheets number them, or where its label is the name a tool gives row names; small distinct
// whole numbers otherwise are data (airquality's Solar.R).
TEST(RowNumbers, AFirstColumnHoldsRowNumbersInOrderOrUnderTheirName)
{
    // Twenty different whole numbers up to 334, in no order and without 0 or 1. Their values alone
    // look much like a shuffled sample of row numbers, so the order and the label have to decide.
    const QStringList solar = {"190", "118", "149", "313", "299", "99", "19", "256", "290", "274",
                               "65",  "334", "307", "78",  "322", "44", "8",  "320", "25",  "92"};
    // Without a telling label the values must run without a gap from 0 or 1: 1, 2, 4 under "n" is
    // data. A telling label allows a shuffled or partial list, such as 4, 1, 7, but does not
    // suffice alone: under "index", the years from 1949 and the pair 0, 0 are still refused.
    const struct {
        const char* what;
        // No value means that the file has no labels line, in which case only the order of the
        // numbers can count.
        std::optional<QString> label;
        QStringList values;
        bool rowNumbers;
    } cases[] = {
        {"airquality's Solar.R", QStringLiteral("Solar.R"), solar, false},
        {"airquality's Solar.R without labels", std::nullopt, solar, false},
        {"R's row names read back (X)", QStringLiteral("X"), {"1", "2", "3", "4"}, true},
        {"pandas' index, no labels", std::nullopt, {"0", "1", "2"}, true},
        {"quoted", std::nullopt, {"\"1\"", "\"2\""}, true},
        {"in order from 2", QStringLiteral("n"), {"2", "3", "4"}, false},
        {"a gap", QStringLiteral("n"), {"1", "2", "4"}, false},
        {"shuffled, no name", QStringLiteral("n"), {"3", "0", "2", "1"}, false},
        {"shuffled pandas' index", QStringLiteral("index"), {"3", "0", "2", "1"}, true},
        {"pandas' index read back", QStringLiteral("Unnamed: 0"), {"4", "1", "7"}, true},
        {"pandas' index twice reset", QStringLiteral("level_0"), {"2", "0", "1"}, true},
        {"R's row names in a database", QStringLiteral("row_names"), {"17", "3", "9"}, true},
        {"R's row.names", QStringLiteral("row.names"), {"5", "2", "3"}, true},
        {"a spreadsheet's #", QStringLiteral("#"), {"2", "1"}, true},
        {"an index of years", QStringLiteral("index"), {"1949", "1950", "1951"}, false},
        {"the same number twice", QStringLiteral("index"), {"0", "0"}, false},
        {"none", std::nullopt, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The temporary list of views lives until the end of the full expression, which covers the
        // call, and the strings it points to belong to the table.
        EXPECT_EQ(datafile::holdsRowNumbers(c.label, QList<QStringView>(c.values.begin(), c.values.end())),
                  c.rowNumbers);
    }
}
