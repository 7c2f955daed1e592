// The labels row of a data file as the check, both data sets and a run file read it back.
#include "RunFileFixture.h"

#include "datasets/DataFileChecker.h"
#include "datasets/InMemorySet.h"
#include "datasets/SharedFunctions.h"

#include <QStringEncoder>

namespace {

using LabelsRowTest = RunFileFixture;

// The labels a set answers for, column by column from 0 until one is refused, and at most one
// past its last column: a set with a label per column gives exactly as many as it has columns.
QStringList labelsOf(IDataSet3& set)
{
    QStringList labels;
    for (int32_t c = 0; c <= set.Columns(); ++c) {
        try {
            labels << set.GetLabel(c);
        } catch (const NumberedError&) {
            break;
        }
    }
    return labels;
}

const QString kLabelCountMessage = "The number of labels is different from the number of data columns.";

// The refusals' paragraphs.
const QString kBreak = "\r\n\r\n";
const QString kFirstRow = "Either the separator is invalid or there are non-numeric values in the first data row. ";
const QString kTickLabels = kBreak +
                            "The first row holds text, as a labels line does: tick \"Use Labels\" when the first line "
                            "of the file names the columns.";
const QString kStillRefused = kBreak + "With \"Use Labels\" ticked, the file is refused as well: ";
const QString kPandasIndex =
    kBreak + "A first column of row numbers must be left out of the file (pandas: to_csv(..., index=False)).";
QString rowNames(const char* writer)
{
    return QStringLiteral("A first column of row names must be left out of the file (R: %1(..., row.names = FALSE)).")
        .arg(QLatin1String(writer));
}
QString counts(int labels, int columns)
{
    return kLabelCountMessage +
           QStringLiteral(" The labels line holds %1 labels, the first data row %2 columns.").arg(labels).arg(columns);
}
QString decimalMark(const char* value, const char* found, const char* read, const char* locale, const char* rCall)
{
    return kBreak + QStringLiteral("%1 is a number with \"%2\" as its decimal mark, but numbers are read with \"%3\", "
                                   "the decimal mark of the locale %4 (the system's regional settings: LC_ALL, "
                                   "LC_NUMERIC or LANG). Write the file with \"%3\" as the decimal mark (R: %5), or "
                                   "run the program under a locale whose decimal mark is \"%2\".")
                        .arg(QLatin1String(value), QLatin1String(found), QLatin1String(read), QLatin1String(locale),
                             QLatin1String(rCall));
}

// R's trees and women, the first rows, as R, pandas and spreadsheets write them.
const QString kRTreesRowNames = "The first label is empty and the first column holds row names (\"1\", \"2\", \"3\", "
                                "...): they would be modelled as an input.";
const QString kWomenIndex =
    "The first label is empty and the first column holds row numbers (0, 1, 2, ...): they would be modelled as an "
    "input.";
// pandas' index at the space: no label over it.
const QString kWomenBlankFirst =
    kLabelCountMessage + " The labels line holds 2 labels, the first data row 3 columns." + kBreak +
    "The labels line starts with a blank, so the first column has no label, and that column holds row numbers (0, "
    "1, 2, ...): they would be modelled as an input." +
    kPandasIndex;
const QString kWriteTableRowNames =
    "The labels line is one label short and the first column holds row names (%1), as R's write.table writes them: "
    "they would be modelled as an input. ";

// What a refusal adds for a missing value, a value that is no number, thousands separators and a
// series file that holds more than one value a line.
QString missing(const char* what)
{
    return kBreak + QString::fromUtf8(what) +
           " marks a missing value, and every sample must be complete: a number in each column. Leave out the rows "
           "with a missing value (R: na.omit(data); pandas: data.dropna()), or fill the values in.";
}
const QString kCorrectIt = kBreak + "Every value must be a number: correct this one in the file, or leave out its row.";
QString grouped(const char* value, const char* mark)
{
    return kBreak + QStringLiteral("%1 is a number written with \"%2\" between its thousands, as a spreadsheet saves "
                                   "numbers as they are shown. Numbers must be written without thousands separators: "
                                   "format the cells without them, or save the file with \"Save cell content as "
                                   "shown\" unticked.")
                        .arg(QLatin1String(value), QLatin1String(mark));
}
const QString kSeriesFile = kBreak + "A series file holds one value a line and no heading: ";
const QString kSeriesAlone = "the series alone, one value a line (R: write.table(x, row.names = FALSE, col.names = "
                             "FALSE); pandas: to_csv(..., index=False, header=False))";
// The first column's numbers may be row numbers or data: both ways out.
QString mayBeData(const char* shown)
{
    return QStringLiteral("whole numbers, no two alike (%1): pandas' index, or data such as years or codes.")
               .arg(QLatin1String(shown)) +
           kBreak +
           "If they are row numbers, leave the first column out of the file (pandas: to_csv(..., index=False)); if "
           "they "
           "are data, write a label for that column in the labels line.";
}
const QString kNumpy = kBreak + "Write the header without that mark (numpy: savetxt(..., header=..., comments=\"\")).";

// Text as UTF-16 with its byte-order mark, as pandas' encoding='utf-16' and a spreadsheet's "Unicode
// text" write it.
QByteArray utf16(const QByteArray& utf8, bool bigEndian = false)
{
    QStringEncoder encoder(bigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE,
                           QStringConverter::Flag::WriteBom);
    return encoder.encode(QString::fromUtf8(utf8));
}

// A heading whose quoted first label goes on over `lines` lines.
QByteArray longHeading(int lines)
{
    QByteArray bytes = "\"Girth";
    for (int i = 1; i < lines; ++i)
        bytes += "\n(in)";
    return bytes + "\",Height,Volume\n";
}

}  // namespace

TEST_F(LabelsRowTest, TheSeparatorCutsTheLabelsRowAlikeEverywhere)
{
    const QByteArray trees = "8.3,70,10.3\n8.6,65,10.3\n8.8,63,10.2\n10.5,72,16.4\n";
    const QByteArray rTrees = "\"1\",8.3,70,10.3\n\"2\",8.6,65,10.3\n\"3\",8.8,63,10.2\n\"4\",10.5,72,16.4\n";
    const QByteArray women = "0,58,115\n1,59,117\n2,60,120\n3,61,123\n";
    const QByteArray womenData = "58,115\n59,117\n60,120\n61,123\n";
    const auto as = [](QByteArray bytes, char separator) { return bytes.replace(',', separator); };
    QByteArray womenWeights;
    for (const int weight : {115, 117, 120, 123, 126, 129, 132, 135, 139, 142, 146, 150, 154, 159, 164})
        womenWeights += QByteArray::number(weight) + "," + QByteArray::number(58 + womenWeights.count('\n')) + "\n";
    QByteArray shopCodes;
    for (int i = 0; i < 40; ++i)
        shopCodes += QByteArray::number(100 + i * 37 % 100) + "," + QByteArray::number(12 + i % 7) + ".5\n";
    const QStringList treesLabels = {"Girth", "Height", "Volume"};
    const QStringList womenLabels = {"height", "weight"};
    const struct {
        const char* name;
        QByteArray bytes;
        SeparatorEnum separator;
        QStringList labels;  // empty: the check refuses the file with `message`
        QString message = {};
        bool hasLabels = true;
        bool commaLocale = false;
    } cases[] = {
        {"Tab", "body mass\theight\ty\r\n70\t1.8\t3\r\n", seTab, {"body mass", "height", "y"}},
        {"comma", " body mass , height,y\r\n70,1.8,3\r\n", seComma, {"body mass", "height", "y"}},
        {"semicolon", "body mass;height ;y\r\n70;1.8;3\r\n", seSemiColon, {"body mass", "height", "y"}},
        {"Tab, inner blanks kept",
         "waist  size\t\xce\xb2\xce\xac\xcf\x81\xce\xbf\xcf\x82 (kg)\ty\r\n1\t2\t3\r\n",
         seTab,
         {"waist  size", QString::fromUtf8("\xce\xb2\xce\xac\xcf\x81\xce\xbf\xcf\x82 (kg)"), "y"}},
        {"comma, empty label",
         "x,,y\r\n1,2,3\r\n",
         seComma,
         {},
         "The label of column 2 is empty, so the run would show and model that column under no name. Write a label "
         "for it in the labels line."},
        {"space", "body_mass height y\r\n70 1.8 3\r\n", seSpace, {"body_mass", "height", "y"}},
        {"space, a label with a blank",
         "body mass height y\r\n70 1.8 3\r\n",
         seSpace,
         {},
         counts(4, 3) + kBreak +
             "Write one label for each column, separated as the values are; a label that holds the separator goes "
             "in double quotes."},
        {"comma, labels in quotes as R writes them",
         "\"x\",\"body, mass\",\"say \"\"hi\"\"\"\r\n1,2,3\r\n",
         seComma,
         {"x", "body, mass", "say \"hi\""}},
        {"space, labels in quotes", "\"body mass\" \"z\" y\r\n70 1.8 3\r\n", seSpace, {"body mass", "z", "y"}},
        {"comma, a quote never closed", "\"x,y\r\n1,2\r\n", seComma, {"\"x", "y"}},
        {"Tab, one label too many",
         "body mass\theight\tage\ty\r\n70\t1.8\t3\r\n",
         seTab,
         {},
         counts(4, 3) + kBreak +
             "Write one label for each column, separated as the values are; a label that holds the separator goes "
             "in double quotes."},

        // R: write.csv(trees), its default, and with row.names = FALSE, read with and without labels.
        {"R write.csv",
         "\"\",\"Girth\",\"Height\",\"Volume\"\n" + rTrees,
         seComma,
         {},
         kRTreesRowNames + kBreak + rowNames("write.csv")},
        {"R write.csv without labels",
         "\"\",\"Girth\",\"Height\",\"Volume\"\n" + rTrees,
         seComma,
         {},
         kFirstRow + "Value in row 1, column 1 is empty." + kTickLabels + kStillRefused + kRTreesRowNames + kBreak +
             rowNames("write.csv"),
         false},
        {"R write.csv, row.names = FALSE", "\"Girth\",\"Height\",\"Volume\"\n" + trees, seComma, treesLabels},
        {"R write.csv, row.names = FALSE, without labels",
         "\"Girth\",\"Height\",\"Volume\"\n" + trees,
         seComma,
         {},
         kFirstRow + "Value in row 1, column 1 is invalid: Girth" + kTickLabels,
         false},
        // write.csv2 writes ";" and a decimal comma: its own name, and the decimal mark once the
        // row names are gone.
        {"R write.csv2",
         "\"\";\"Girth\";\"Height\";\"Volume\"\n" + as(rTrees, ';').replace('.', ','),
         seSemiColon,
         {},
         kRTreesRowNames + kBreak + rowNames("write.csv2")},
        {"R write.csv2, row.names = FALSE",
         "\"Girth\";\"Height\";\"Volume\"\n" + as(trees, ';').replace('.', ','),
         seSemiColon,
         {},
         kFirstRow + "Value in row 1, column 1 is invalid: 8,3" +
             decimalMark("8,3", ",", ".", "en_US", "write.csv or write.table(..., dec = \".\")")},
        {"R write.csv2, row.names = FALSE, comma locale",
         "\"Girth\";\"Height\";\"Volume\"\n" + as(trees, ';').replace('.', ','),
         seSemiColon,
         treesLabels,
         {},
         true,
         true},
        {"R write.csv in a comma locale",
         "\"Girth\",\"Height\",\"Volume\"\n" + trees,
         seComma,
         {},
         kFirstRow + "Value in row 1, column 1 is invalid: 8.3" +
             decimalMark("8.3", ".", ",", "de_DE", "write.csv2 or write.table(..., dec = \",\")"),
         true,
         true},
        // R: write.table(trees), one label short over quoted row names; and with sep = "\t",
        // quote = FALSE.
        {"R write.table",
         "\"Girth\" \"Height\" \"Volume\"\n" + as(rTrees, ' '),
         seSpace,
         {},
         counts(3, 4) + kBreak + kWriteTableRowNames.arg("\"1\", \"2\", \"3\", ...") + rowNames("write.table")},
        {"R write.table, without labels",
         "\"Girth\" \"Height\" \"Volume\"\n" + as(rTrees, ' '),
         seSpace,
         {},
         kFirstRow + "Value in row 1, column 1 is invalid: Girth" + kTickLabels + kStillRefused + counts(3, 4) +
             kBreak + kWriteTableRowNames.arg("\"1\", \"2\", \"3\", ...") + rowNames("write.table"),
         false},
        {"R write.table, Tab, no quotes",
         "Girth\tHeight\tVolume\n" + as(rTrees, '\t').replace("\"", ""),
         seTab,
         {},
         counts(3, 4) + kBreak + kWriteTableRowNames.arg("1, 2, 3, ...") + rowNames("write.table")},
        // The same files read at the space, where a TAB is a blank: the row numbers and R's way out,
        // with labels and at the page's default without.
        {"R write.table, Tab, no quotes, at the space",
         "Girth\tHeight\tVolume\n" + as(rTrees, '\t').replace("\"", ""),
         seSpace,
         {},
         counts(3, 4) + kBreak + kWriteTableRowNames.arg("1, 2, 3, ...") + rowNames("write.table")},
        {"R write.table, Tab, no quotes, at the space, without labels",
         "Girth\tHeight\tVolume\n" + as(rTrees, '\t').replace("\"", ""),
         seSpace,
         {},
         kFirstRow + "Value in row 1, column 1 is invalid: Girth" + kTickLabels + kStillRefused + counts(3, 4) +
             kBreak + kWriteTableRowNames.arg("1, 2, 3, ...") + rowNames("write.table"),
         false},
        // R: write.table(mtcars), whose quoted row names hold blanks.
        {"R write.table, row names with blanks",
         "\"mpg\" \"cyl\" \"disp\"\n\"Mazda RX4\" 21 6 160\n\"Mazda RX4 Wag\" 21 6 160\n\"Datsun 710\" 22.8 4 108\n",
         seSpace,
         {},
         counts(3, 4) + kBreak + kWriteTableRowNames.arg("\"Mazda RX4\", \"Mazda RX4 Wag\", \"Datsun 710\"") +
             rowNames("write.table")},
        // pandas: women.to_csv() at each separator, with and without its index.
        {"pandas to_csv", ",height,weight\n" + women, seComma, {}, kWomenIndex + kPandasIndex},
        {"pandas to_csv, Tab", "\theight\tweight\n" + as(women, '\t'), seTab, {}, kWomenIndex + kPandasIndex},
        {"pandas to_csv, semicolon", ";height;weight\n" + as(women, ';'), seSemiColon, {}, kWomenIndex + kPandasIndex},
        {"pandas to_csv, space", " height weight\n" + as(women, ' '), seSpace, {}, kWomenBlankFirst},
        // pandas: to_csv(sep="\t") read at the space: the labels line starts with a TAB.
        {"pandas to_csv, Tab, at the space", "\theight\tweight\n" + as(women, '\t'), seSpace, {}, kWomenBlankFirst},
        {"pandas to_csv, Tab, at the space, without labels",
         "\theight\tweight\n" + as(women, '\t'),
         seSpace,
         {},
         kFirstRow + "Value in row 1, column 1 is invalid: height" + kTickLabels + kStillRefused + kWomenBlankFirst,
         false},
        {"pandas to_csv, without labels",
         ",height,weight\n" + women,
         seComma,
         {},
         kFirstRow + "Value in row 1, column 1 is empty." + kTickLabels + kStillRefused + kWomenIndex + kPandasIndex,
         false},
        // After dropna() the index keeps the rows' old numbers.
        {"pandas to_csv after dropna",
         ",Ozone,Solar.R,Wind,Temp,Month,Day\n0,41.0,190.0,7.4,67,5,1\n1,36.0,118.0,8.0,72,5,2\n"
         "3,18.0,313.0,11.5,62,5,4\n6,23.0,299.0,8.6,65,5,7\n",
         seComma,
         {},
         "The first label is empty and the first column holds row numbers (0, 1, 3, ...): they would be modelled as "
         "an input." +
             kPandasIndex},
        // mtcars, whose index is the cars' names.
        {"pandas to_csv, names as index",
         ",mpg,cyl,disp\nMazda RX4,21.0,6,160.0\nMazda RX4 Wag,21.0,6,160.0\nDatsun 710,22.8,4,108.0\n",
         seComma,
         {},
         "The first label is empty and the first column holds row names (Mazda RX4, Mazda RX4 Wag, Datsun 710): they "
         "would be modelled as an input.\r\n\r\nA first column of row names must be left out of the file (pandas: "
         "to_csv(..., index=False))."},
        // An empty first label over a column of data names that column.
        {"first label empty over data",
         ",height,weight\n1.5,58,115\n0.5,59,117\n",
         seComma,
         {},
         "The label of column 1 is empty, so the run would show and model that column under no name. Write a label "
         "for it in the labels line."},
        {"pandas index=False", "height,weight\n" + womenData, seComma, womenLabels},
        {"pandas index=False, Tab", "height\tweight\n" + as(womenData, '\t'), seTab, womenLabels},
        {"pandas index=False, space", "height weight\n" + as(womenData, ' '), seSpace, womenLabels},
        // quoting=csv.QUOTE_ALL quotes every number too, the index as well.
        {"pandas QUOTE_ALL", "\"height\",\"weight\"\n\"58\",\"115\"\n\"59\",\"117\"\n", seComma, womenLabels},
        {"pandas QUOTE_ALL with its index",
         "\"\",\"height\",\"weight\"\n\"0\",\"58\",\"115\"\n\"1\",\"59\",\"117\"\n",
         seComma,
         {},
         "The first label is empty and the first column holds row numbers (\"0\", \"1\"): they would be modelled as "
         "an input." +
             kPandasIndex},
        // A missing value (NaN) is an empty field.
        {"pandas NaN",
         "Ozone,Solar.R,Wind,Temp\n41.0,190.0,7.4,67\n36.0,118.0,8.0,72\n12.0,149.0,12.6,74\n,,14.3,56\n",
         seComma,
         {},
         "Invalid <DATASET>. Value in row 4, column 1 is empty." + missing("An empty value")},

        // pandas' index in any order and under pandas' own name; a first column of whole numbers
        // that may be data (years) gets both ways out. A named one is accepted (the check page
        // tells it).
        {"pandas to_csv after sample(frac=1)",
         ",Girth,Height,Volume\n17,12.9,85,33.8\n3,8.8,63,10.2\n0,8.3,70,10.3\n25,16.3,77,42.6\n9,11.1,80,22.6\n",
         seComma,
         {},
         "The first label is empty and the first column holds row numbers (17, 3, 0, ...): they would be modelled as "
         "an input." +
             kPandasIndex},
        {"pandas to_csv after sort_values()",
         ",height,weight\n3,61,123\n2,60,120\n1,59,117\n0,58,115\n",
         seComma,
         {},
         "The first label is empty and the first column holds row numbers (3, 2, 1, ...): they would be modelled as "
         "an input." +
             kPandasIndex},
        {"pandas to_csv of a test split",
         ",Girth,Height,Volume\n27,17.5,82,55.7\n5,10.8,83,19.7\n19,13.8,64,24.9\n",
         seComma,
         {},
         "The first label is empty and the first column holds " + mayBeData("27, 5, 19")},
        {"pandas to_csv after sample(frac=1), space",
         " height weight\n3 61 123\n0 58 115\n2 60 120\n1 59 117\n",
         seSpace,
         {},
         counts(2, 3) + kBreak +
             "The labels line starts with a blank, so the first column has no label, and that column holds row "
             "numbers (3, 0, 2, ...): they would be modelled as an input." +
             kPandasIndex},
        {"pandas Unnamed: 0",
         "Unnamed: 0,height,weight\n0,58,115\n1,59,117\n2,60,120\n",
         seComma,
         {},
         "The first label is \"Unnamed: 0\", pandas' name for a column that had no label, and the first column holds "
         "row numbers (0, 1, 2): they would be modelled as an input." +
             kPandasIndex},
        {"pandas Unnamed: 0 over R's row names",
         "Unnamed: 0,Girth,Height,Volume\n1,8.3,70,10.3\n2,8.6,65,10.3\n3,8.8,63,10.2\n4,10.5,72,16.4\n",
         seComma,
         {},
         "The first label is \"Unnamed: 0\", pandas' name for a column that had no label, and the first column holds "
         "row numbers (1, 2, 3, ...): they would be modelled as an input." +
             kPandasIndex},
        {"pandas Unnamed: 0 over data",
         "Unnamed: 0,height,weight\n1.5,58,115\n0.5,59,117\n",
         seComma,
         {"Unnamed: 0", "height", "weight"}},
        {"pandas reset_index()",
         "index,Ozone,Solar.R,Wind\n0,41.0,190.0,7.4\n1,36.0,118.0,8.0\n3,18.0,313.0,11.5\n",
         seComma,
         {"index", "Ozone", "Solar.R", "Wind"}},
        {"years under no label",
         ",passengers,revenue\n1949,1520,1.5\n1950,1676,2.1\n1951,2042,3.3\n",
         seComma,
         {},
         "The first label is empty and the first column holds " + mayBeData("1949, 1950, 1951")},
        // Whole numbers that do not count up from 0 or 1 may be data as well: women's weights, 40
        // shop codes from 100 to 199, a part of a table's rows without its first.
        {"weights under no label",
         ",height\n" + womenWeights,
         seComma,
         {},
         "The first label is empty and the first column holds " + mayBeData("115, 117, 120, ...")},
        {"shop codes under Unnamed: 0",
         "Unnamed: 0,sales\n" + shopCodes,
         seComma,
         {},
         "The first label is \"Unnamed: 0\", pandas' name for a column that had no label, and the first column holds " +
             mayBeData("100, 137, 174, ...")},
        {"years named",
         "year,passengers,revenue\n1949,1520,1.5\n1950,1676,2.1\n",
         seComma,
         {"year", "passengers", "revenue"}},
        // R: write.table(mtcars) with names longer than a message shows, cut inside their quotes.
        {"R write.table, long row names",
         "\"mpg\" \"cyl\" \"disp\"\n\"Cadillac Fleetwood\" 10.4 8 472\n\"Lincoln Continental\" 10.4 8 460\n"
         "\"Chrysler Imperial\" 14.7 8 440\n\"Fiat 128\" 32.4 4 78.7\n",
         seSpace,
         {},
         counts(3, 4) + kBreak +
             kWriteTableRowNames.arg("\"Cadillac Fleetw...\", \"Lincoln Contine...\", \"Chrysler Imperi...\", ...") +
             rowNames("write.table")},

        // A series file: one value a line, no heading (R: write.csv(data.frame(Nile), row.names =
        // FALSE); pandas: Series.to_csv() with its index and name, and with header=False).
        {"series with a heading",
         "\"Nile\"\n1120\n1160\n963\n1210\n",
         seNone,
         {},
         "Invalid <DATASET>. Value in row 1, column 1 is invalid: Nile" + kSeriesFile +
             "its first line, \"Nile\", is a heading. Write " + kSeriesAlone + ".",
         false},
        {"series, pandas to_csv",
         ",Nile\n0,1120\n1,1160\n2,963\n",
         seNone,
         {},
         "Invalid <DATASET>. Value in row 1, column 1 is invalid: ,Nile" + kSeriesFile +
             "its first line, ,Nile, is a heading and the lines under it hold 2 values separated by commas (the "
             "first: 0,1120). Write " +
             kSeriesAlone + ".",
         false},
        {"series in two columns",
         "1,2\n3,4\n5,6\n",
         seNone,
         {},
         "Invalid <DATASET>. Value in row 1, column 1 is invalid: 1,2" + kSeriesFile +
             "its lines hold a comma (the first: 1,2): two values, or numbers with \",\" as their decimal mark, while "
             "numbers are read with \".\", the decimal mark of the locale en_US (the system's regional settings: "
             "LC_ALL, LC_NUMERIC or LANG). If they are two values, write " +
             kSeriesAlone +
             "; if they are numbers, write them with \".\" as the decimal mark (R: write.table(..., dec = \".\")), "
             "or run the program under a locale whose decimal mark is \",\".",
         false},
        {"series, pandas to_csv(header=False), comma locale",
         "0,1120\n1,1160\n2,963\n3,1210\n",
         seNone,
         {},
         "Invalid <DATASET>. The row 1 has an invalid number of columns (2 instead of 1)." + kSeriesFile +
             "its lines hold 2 values separated by commas (the first: 0,1120). Write " + kSeriesAlone + ".",
         false,
         true},
        {"series in two Tab columns",
         "1871\t1120\n1872\t1160\n1873\t963\n",
         seNone,
         {},
         "Invalid <DATASET>. The row 1 has an invalid number of columns (2 instead of 1)." + kSeriesFile +
             "its lines hold 2 values separated by Tabs (the first: 1871\t1120). Write " + kSeriesAlone + ".",
         false},

        // A typing error in the first row read without labels is no labels line.
        {"a typing error in the first row",
         "1,2,x\n3,4,5\n",
         seComma,
         {},
         "Invalid <DATASET>. Value in row 1, column 3 is invalid: x" + kCorrectIt,
         false},
        // A spreadsheet's CSV saved "as shown": thousands separators, in quotes where they are the
        // separator; with a decimal comma and semicolons, without quotes.
        {"spreadsheet, thousands in quotes",
         "Girth,Height,Volume\r\n8.3,70,10.3\r\n8.6,65,\"1,010.3\"\r\n",
         seComma,
         {},
         "Invalid <DATASET>. Value in row 2, column 3 is invalid: 1,010.3" + grouped("1,010.3", ",")},
        {"spreadsheet, thousands in quotes in the first row",
         "Sales,Cost,Profit\r\n\"2,329.68\",\"1,100.00\",\"1,229.68\"\r\n",
         seComma,
         {},
         "Invalid <DATASET>. Value in row 1, column 1 is invalid: 2,329.68" + grouped("2,329.68", ",")},
        {"spreadsheet, thousands with a decimal comma",
         "Umsatz;Kosten\r\n2.329,68;1.100,00\r\n",
         seSemiColon,
         {},
         kFirstRow + "Value in row 1, column 1 is invalid: 2.329,68" + grouped("2.329,68", "."),
         true,
         true},
        // numpy: savetxt(..., header=..., fmt="%g") writes "# " before the header: at a space "#" is
        // one label too many; at the other separators "# Girth" is a label, as a spreadsheet's "# of
        // rooms" or "#" is.
        {"numpy savetxt header, comma",
         "# Girth,Height,Volume\n8.3,70,10.3\n8.6,65,10.3\n",
         seComma,
         {"# Girth", "Height", "Volume"}},
        {"numpy savetxt header, Tab",
         "# Girth\tHeight\tVolume\n8.3\t70\t10.3\n",
         seTab,
         {"# Girth", "Height", "Volume"}},
        {"spreadsheet # of rooms, semicolon",
         "# of rooms;#;price\n3;1;250\n",
         seSemiColon,
         {"# of rooms", "#", "price"}},
        {"numpy savetxt header, space",
         "# Girth Height Volume\n8.3 70 10.3\n8.6 65 10.3\n",
         seSpace,
         {},
         counts(4, 3) + kBreak +
             "The labels line starts with \"# \", as numpy's savetxt writes its header, so \"#\" counts as a label." +
             kNumpy},
        {"numpy savetxt header, without labels",
         "# Girth,Height,Volume\n8.3,70,10.3\n8.6,65,10.3\n",
         seComma,
         {},
         kFirstRow + "Value in row 1, column 1 is invalid: # Girth" + kTickLabels,
         false},
        // Missing values as R, Stata, pandas and SPSS write them.
        {"R NA",
         "\"Ozone\",\"Solar.R\",\"Wind\"\n41,190,7.4\n36,118,8\nNA,NA,14.3\n",
         seComma,
         {},
         "Invalid <DATASET>. Value in row 3, column 1 is invalid: NA" + missing("\"NA\"")},
        {"R NA, write.table",
         "Ozone Solar.R Wind\n41 190 7.4\n36 NA 8\n",
         seSpace,
         {},
         "Invalid <DATASET>. Value in row 2, column 2 is invalid: NA" + missing("\"NA\"")},
        {"Stata .",
         "ozone,solar_r,wind\n41,190,7.4\n.,.,14.3\n",
         seComma,
         {},
         "Invalid <DATASET>. Value in row 2, column 1 is invalid: ." + missing("\".\"")},
        {"pandas empty field",
         "Ozone,Solar.R,Wind\n41.0,190.0,7.4\n,,14.3\n",
         seComma,
         {},
         "Invalid <DATASET>. Value in row 2, column 1 is empty." + missing("An empty value")},
        {"SPSS blank",
         "ozone,solar,wind\n41,190,7.4\n36, ,8\n",
         seComma,
         {},
         "Invalid <DATASET>. Value in row 2, column 2 is empty." + missing("A value of blanks")},
        {"NA first, without labels",
         "NA,190,7.4\n36,118,8\n",
         seComma,
         {},
         kFirstRow + "Value in row 1, column 1 is invalid: NA" + missing("\"NA\""),
         false},
        // A spreadsheet's CSV export: byte-order mark, CR LF, names in quotes; a heading typed with
        // a line break in its cell.
        {"spreadsheet", "\xEF\xBB\xBF\"Girth\",\"Height\",\"Volume\"\r\n8.3,70,10.3\r\n8.6,65,10.3\r\n", seComma,
         treesLabels},
        {"spreadsheet, a heading with a line break",
         "\xEF\xBB\xBF\"Girth\n(in)\",\"Height\r\n(ft)\",Volume\r\n8.3,70,10.3\r\n8.6,65,10.3\r\n",
         seComma,
         {"Girth (in)", "Height (ft)", "Volume"}},
        {"spreadsheet, a heading with a line break, semicolons",
         "\"Girth\n(in)\";Height;Volume\r\n8,3;70;10,3\r\n8,6;65;10,3\r\n",
         seSemiColon,
         {"Girth (in)", "Height", "Volume"},
         {},
         true,
         true},
        {"labels line of blanks and separators",
         " , \r\n58,115\r\n59,117\r\n",
         seComma,
         {},
         "The labels line holds only blanks, so it names no column. Write the label of each column in it, separated "
         "as the values are, or untick \"Use Labels\" when the file has no labels line."},
        {"labels line of Tabs",
         "\t\t\r\n1\t58\t115\r\n",
         seTab,
         {},
         "The labels line holds only blanks, so it names no column. Write the label of each column in it, separated "
         "as the values are, or untick \"Use Labels\" when the file has no labels line."},

        // One reading of a line for every reader: a quote opens a label only at the start of a field of
        // the file's separator (a fuzzer's file, whose quoted value a space would run into); a quoted
        // label goes on to its closing quote however far down.
        {"a quote inside a label", "x,size \"in,y\n1,\"2\",3\n4,5,6\n", seComma, {"x", "size \"in", "y"}},
        {"a heading over 25 lines",
         longHeading(25) + trees,
         seComma,
         {"Girth" + QString(" (in)").repeated(24), "Height", "Volume"}},
        // UTF-16 with its byte-order mark: pandas' encoding='utf-16', a spreadsheet's "Unicode text"
        // (Tabs, CR LF), and big endian.
        {"pandas UTF-16", utf16("height,weight\n" + womenData), seComma, womenLabels},
        {"spreadsheet Unicode text", utf16("Girth\tHeight\tVolume\r\n" + as(trees, '\t').replace("\n", "\r\n")), seTab,
         treesLabels},
        {"UTF-16 big endian, a heading with a line break",
         utf16("\"Girth\n(\xc2\xb5m)\",Height,Volume\n" + trees, true),
         seComma,
         {QString::fromUtf8("Girth (\xc2\xb5m)"), "Height", "Volume"}},
        // A separator at the end of every line (a spreadsheet's used range) adds no column.
        {"spreadsheet used range", "Girth,Height,Volume,,\n" + QByteArray(trees).replace("\n", ",,\n"), seComma,
         treesLabels},
        {"used range, semicolons", "Girth;Height;Volume;\n" + as(trees, ';').replace("\n", ";\n"), seSemiColon,
         treesLabels},
        {"used range, labels line only", "Girth,Height,Volume,\n" + trees, seComma, treesLabels},
        {"blanks at the end of every line, space", "Girth Height Volume \n" + as(trees, ' ').replace("\n", " \n"),
         seSpace, treesLabels},
        // A line of blanks reads as an empty line does, before the labels line as well.
        {"empty lines and a line of blanks first", "\n \t \n\nGirth,Height,Volume\n" + trees, seComma, treesLabels},
        {"a line of blanks at the end", "Girth,Height,Volume\n" + trees + "   \n", seComma, treesLabels},
        {"lines of blanks and Tabs", "Girth,Height,Volume\n" + trees + " \t \n\n  \n", seComma, treesLabels},
        {"a line of blanks inside, Tabs", "Girth\tHeight\tVolume\n8.3\t70\t10.3\n  \n8.6\t65\t10.3\n", seTab,
         treesLabels},
        // A label is empty only when it holds nothing but blanks: the database wizard writes a column
        // named ";" as it is.
        {"a label of a semicolon", "; \"a b\" y\n1 2 3\n", seSpace, {";", "a b", "y"}},
        {"a label of a semicolon, comma", ";,y\n1,2\n", seComma, {";", "y"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.commaLocale)
            useLocale(QLocale::German, QLocale::Germany);
        else
            useLocale(QLocale::English, QLocale::UnitedStates);
        const QString file = writeFile("labels.txt", c.bytes);
        DataFileChecker checker;
        SeparatorEnum separator = c.separator;
        QString message;
        const bool valid = checker.IsValidDataSet(file, c.hasLabels, separator, message);
        if (c.labels.isEmpty()) {
            EXPECT_FALSE(valid);
            EXPECT_EQ(message, c.message);
            continue;
        }
        ASSERT_TRUE(valid) << message.toStdString();

        InMemorySet memory;
        IDataSet3& preview = memory;
        preview.Parse(file, c.separator, true, dsTrainingSet);
        EXPECT_EQ(labelsOf(preview), c.labels);
        EXPECT_EQ(preview.Columns(), c.labels.size());

        std::unique_ptr<DataSet3> stored = newSet();
        stored->Parse(file, c.separator, true, dsTrainingSet);
        EXPECT_EQ(labelsOf(*stored), c.labels);
        EXPECT_EQ(asSet(*stored).Columns(), c.labels.size());
        // Both read the same numbers, quoted or not.
        for (int32_t col = 0; col < preview.Columns(); ++col)
            EXPECT_EQ(preview.GetItem(col, 0), asSet(*stored).GetItem(col, 0)) << col;
        // The run file keeps them as they are.
        ASSERT_TRUE(stored->Save(stream(), dsTrainingSet));
        EXPECT_EQ(labelsOf(*loadedSet(dsTrainingSet)), c.labels);
    }

    // Labels stored before keep their quotes: only a text file's reading drops them.
    std::unique_ptr<DataSet3> stored = newSet();
    stored->Parse(writeFile("labels.txt", "x,y\r\n1,2\r\n"), seComma, true, dsTrainingSet);
    ASSERT_TRUE(stored->Save(stream(), dsTrainingSet));
    db->execute("UPDATE DataSetLabels SET label = '\"' || label || '\"' WHERE SetId = 1");
    EXPECT_EQ(labelsOf(*loadedSet(dsTrainingSet)), QStringList({"\"x\"", "\"y\""}));
}

// Labels rows with outer, doubled and lone separators, and quoted labels holding the separator, a
// quote and blanks, over rows of one to four columns, at each separator ("_" in the cases stands
// for it). A space cuts as in the data rows, where its outer ones and runs count once; the other
// separators cut at each one, and an empty label past the last column is none. A file the check
// accepts keeps one label per column in the preview, the stored set and the run file opened again;
// any other is refused: a label empty or a line of blanks only with its own message, else with the
// count message.
TEST_F(LabelsRowTest, AnAcceptedLabelsRowGivesOneLabelPerColumnEverywhere)
{
    static constexpr const char* kBlanks = "The labels line holds only blanks";
    // Two data rows of 1 to 4 columns, by their column count.
    const QByteArray rows[] = {"", "5\r\n7\r\n", "1_2\r\n3_4\r\n", "0_1.0_3.0\r\n1_2.0_4.0\r\n",
                               "1_2_3_4\r\n5_6_7_8\r\n"};
    const struct {
        const char* line;
        int columns;
        QStringList spaced;  // the labels at the space separator; empty: refused
        QStringList cut;     // the labels at the others; empty: refused
        // How a refusal at the space separator and at the others starts; "": the count message.
        const char* spacedRefusal = "";
        const char* cutRefusal = "";
    } cases[] = {
        // Over a first column of row numbers 0, 1.
        {"_x_y", 3, {}, {}, "", "The first label is empty and the first column holds row numbers (0, 1)"},
        {"_x_y", 2, {"x", "y"}, {}},
        {"x_y_", 3, {}, {}, "", "The label of column 3 is empty"},
        // A separator at the end of the line adds no column.
        {"x_y_", 2, {"x", "y"}, {"x", "y"}},
        {"x__y", 3, {}, {}, "", "The label of column 2 is empty"},
        {"x__y", 2, {"x", "y"}, {}},
        // A line of blanks is no line: the next one is the labels line.
        {"___", 4, {"1", "2", "3", "4"}, {}, "", kBlanks},
        {"___", 2, {"1", "2"}, {}, "", kBlanks},
        {"___", 1, {"5"}, {}, "", kBlanks},
        {"   ", 1, {"5"}, {"5"}},
        {"   ", 2, {"1", "2"}, {"1", "2"}},
        {R"("a_b"_" say ""hi"" "_y)", 3, {"a_b", R"( say "hi" )", "y"}, {"a_b", R"( say "hi" )", "y"}},
        {R"( "a_b" __ " c " )", 2, {"a_b", " c "}, {}},
        {R"("a_b"_" c ")", 2, {"a_b", " c "}, {"a_b", " c "}},
    };
    for (const SeparatorEnum separator : {seSpace, seTab, seComma, seSemiColon}) {
        const QByteArray text = SeparatorToString(separator).toLatin1();
        for (const auto& c : cases) {
            QByteArray bytes = QByteArray(c.line).replace('_', text) + "\r\n";
            bytes += QByteArray(rows[c.columns]).replace('_', text);
            QStringList expected = separator == seSpace ? c.spaced : c.cut;
            for (QString& label : expected)
                label.replace('_', QString::fromLatin1(text));
            SCOPED_TRACE(QString::fromLatin1(bytes).toStdString());
            const QString file = writeFile("labels.txt", bytes);

            DataFileChecker checker;
            SeparatorEnum given = separator;
            QString message;
            const bool valid = checker.IsValidDataSet(file, true, given, message);
            if (expected.isEmpty()) {
                EXPECT_FALSE(valid);
                // The count message with a paragraph after it, or the refusal of an empty label.
                const QString refusal = separator == seSpace ? c.spacedRefusal : c.cutRefusal;
                EXPECT_TRUE(message.startsWith(refusal.isEmpty() ? kLabelCountMessage : refusal))
                    << message.toStdString();
                continue;
            }
            ASSERT_TRUE(valid) << message.toStdString();
            ASSERT_EQ(expected.size(), c.columns);

            InMemorySet memory;
            IDataSet3& preview = memory;
            preview.Parse(file, separator, true, dsTrainingSet);
            EXPECT_EQ(preview.Columns(), c.columns);
            EXPECT_EQ(labelsOf(preview), expected);

            std::unique_ptr<DataSet3> stored = newSet();
            stored->Parse(file, separator, true, dsTrainingSet);
            EXPECT_EQ(asSet(*stored).Columns(), c.columns);
            EXPECT_EQ(labelsOf(*stored), expected);
            ASSERT_TRUE(stored->Save(stream(), dsTrainingSet));
            stored.reset();
            std::unique_ptr<DataSet3> reopened = loadedSet(dsTrainingSet);
            EXPECT_EQ(asSet(*reopened).Columns(), c.columns);
            EXPECT_EQ(labelsOf(*reopened), expected);
        }
    }
}
