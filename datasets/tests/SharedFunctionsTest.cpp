#include "datasets/SharedFunctions.h"
#include "datasets/DataFileText.h"
#include "datasets/DataSetErrors.h"

#include <gtest/gtest.h>

TEST(SharedFunctionsTest, SeparatorTexts)
{
    EXPECT_EQ(SeparatorToString(seSpace), " ");
    EXPECT_EQ(SeparatorToString(seTab), "\t");
    EXPECT_EQ(SeparatorToString(seComma), ",");
    EXPECT_EQ(SeparatorToString(seSemiColon), ";");
    EXPECT_EQ(SeparatorToString(seNone), "");
    for (int outside : {5, -1}) {
        try {
            SeparatorToString(static_cast<SeparatorEnum>(outside));
            FAIL() << "no error for " << outside;
        } catch (const NumberedError& e) {
            EXPECT_EQ(e.number(), 41012);
            EXPECT_EQ(e.description(), genericErrorDescription());
        }
    }
}

// The one cut of a data line, as every reader reads it. Where blanks separate (the space, or no
// separator) a TAB is a blank as a space is, a run of them cuts once and a quoted value is one value,
// blanks inside its quotes included; a lone ";" is a value that is no number. Another separator
// cuts at each one: two in a row enclose an empty value, and so does a field of blanks or ";".
TEST(SharedFunctionsTest, OneCutOfADataLine)
{
    const struct {
        const char* line;
        const char* separator;
        QStringList values;
    } cases[] = {
        {"8.3 70\t10.3", " ", {"8.3", "70", "10.3"}},
        {"8.3 \t 70 \t 10.3", " ", {"8.3", "70", "10.3"}},
        {"\t 1  2 \t", " ", {"1", "2"}},
        {R"(" 8.3" "70" "10.3")", " ", {"8.3", "70", "10.3"}},
        {R"("8 3"  4 "" "a"b")", " ", {"8 3", "4", "", R"("a"b")"}},
        {"1 2 3 ;", " ", {"1", "2", "3", ";"}},
        {"1 ;\t2", " ", {"1", ";", "2"}},
        {"1 2 3;", " ", {"1", "2", "3"}},
        {"1;2 3", " ", {"1;2", "3"}},
        {"  1120 \t", "", {"1120"}},
        {"1,\t,3", ",", {"1", "", "3"}},
        {"1,;,3", ",", {"1", "", "3"}},
        {" 1 , 2\t,3;", ",", {"1", "2", "3"}},
        {"2\t5,3", ",", {"2\t5", "3"}},
        {R"(" 1","2 ")", ",", {"1", "2"}},
        {"1 2\t3", "\t", {"1 2", "3"}},
        {"1\t\t3", "\t", {"1", "", "3"}},
        {"1; ;3", ";", {"1", "", "3"}},
        {"", " ", {}},
        {" \t ", " ", {}},
        {" \t ", ",", {}},
        {"\t", "\t", {"", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " at \"" + c.separator + "\"");
        const QString line = QString::fromUtf8(c.line);
        QStringList values;
        for (const QStringView value : datafile::sampleValues(line, c.separator))
            values << value.toString();
        EXPECT_EQ(values, c.values);
    }
    // Fields that vanish past the columns at the end of a line are none; a separator ending every
    // row adds no column.
    EXPECT_EQ(datafile::sampleValues(u"1,2,,;", ",", 2).size(), 2);
    EXPECT_EQ(datafile::columnCount({u"1,2,", u"3,4,;"}, ","), 2);
    EXPECT_EQ(datafile::columnCount({u"1,2,", u"3,4,5"}, ","), 3);
    EXPECT_EQ(datafile::columnCount({u"1 2 ;"}, " "), 3);
    EXPECT_EQ(datafile::columnCount({}, " "), 1);
}

// The data rows of a text: the labels line, or the first row, is its first line that holds text;
// empty lines and lines of blanks are no rows.
TEST(SharedFunctionsTest, TheDataRowsStartOnTheFirstLineThatHoldsText)
{
    const struct {
        const char* text;
        const char* separator;
        bool labels;
        const char* labelsLine;
        QList<QStringView> rows;
    } cases[] = {
        {"\r\n \t\r\nx,y\r\n\r\n1,2\r\n \t\r\n3,4\r\n", ",", true, "x,y", {u"1,2", u"3,4"}},
        {"\r\n   \r\n1 2\r\n3 4", " ", false, "", {u"1 2", u"3 4"}},
        {"\t\r\n1\t2\r\n", "\t", false, "", {u"\t", u"1\t2"}},
        {"\r\n\"a\r\nb\" y\r\n1 2\r\n", " ", true, "\"a\r\nb\" y", {u"1 2"}},
        {"\r\n\r\n", ",", true, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        const datafile::DataRows data = datafile::dataRows(text, c.separator, c.labels);
        EXPECT_EQ(data.labelsLine, c.labelsLine);
        EXPECT_EQ(data.rows, c.rows);
    }
}

TEST(SharedFunctionsTest, LabelsRow)
{
    // A separator other than a space cuts the line; each label loses its outer blanks only.
    EXPECT_EQ(datafile::labels("x,,y\tz", ","), QStringList({"x", "", "y\tz"}));
    EXPECT_EQ(datafile::labels(",x,y", ","), QStringList({"", "x", "y"}));
    EXPECT_EQ(datafile::labels(" body  mass ;y ", ";"), QStringList({"body  mass", "y"}));
    EXPECT_EQ(datafile::labels("\tx\t", "\t"), QStringList({"", "x", ""}));
    // No separator: the line is one label.
    EXPECT_EQ(datafile::labels(" sun activity ", ""), QStringList({"sun activity"}));
    // Spaces cut as in a data row: the outer ones go and a run cuts once.
    EXPECT_EQ(datafile::labels(" x  y ", " "), QStringList({"x", "y"}));
    // There a TAB is a blank as a space is.
    EXPECT_EQ(datafile::labels("\tGirth Height\tVolume \t", " "), QStringList({"Girth", "Height", "Volume"}));
    EXPECT_EQ(datafile::labels("   ", " "), QStringList({""}));
}

// Labels in double quotes, as R's write.csv writes them: read without the quotes, whatever the
// separator; a doubled quote inside is one, a separator inside is part of the label, and a quote
// that the line never closes is a character like any other.
TEST(SharedFunctionsTest, QuotedLabels)
{
    struct Case {
        const char* line;
        const char* separator;
        QStringList labels;
    };
    const Case cases[] = {
        {R"("","x","y")", ",", {"", "x", "y"}},
        {R"("body, mass" ; "say ""hi""";y)", ";", {"body, mass", R"(say "hi")", "y"}},
        {R"( " padded " ,"a"b)", ",", {" padded ", "ab"}},
        {"\"x\"\t\"y z\"", "\t", {"x", "y z"}},
        {R"( "body  mass"  "x"  )", " ", {"body  mass", "x"}},
        {R"("" x "")", " ", {"", "x", ""}},
        {R"("sun activity")", "", {"sun activity"}},
        {R"(it's"q" "open,x)", ",", {R"(it's"q" "open)", "x"}},
        {R"(5" "a)", " ", {R"(5")", R"("a)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(datafile::labels(c.line, c.separator), c.labels);
    }
}

// A labels line written for names is read back as those names, whatever they hold, and stays
// plain where no quote is needed.
TEST(SharedFunctionsTest, LabelsLineReadsBack)
{
    const QStringList names = {"mass, kg", "a;b", "tab\there", R"(say "hi")", " outer", "inner ", "", "x y", "plain"};
    for (const char* separator : {" ", "\t", ",", ";", ""}) {
        SCOPED_TRACE(QString(separator).toStdString());
        const QStringList written = QString(separator).isEmpty() ? QStringList(names.mid(0, 1)) : names;
        EXPECT_EQ(datafile::labels(datafile::labelsLine(written, separator), separator), written);
    }
    EXPECT_EQ(datafile::labelsLine({"mass, kg", "y"}, ","), R"("mass, kg",y)");
    EXPECT_EQ(datafile::labelsLine({"x", "", R"(a"b)"}, " "), R"(x "" "a""b")");
    EXPECT_EQ(datafile::labelsLine({"x y", " z"}, ";"), R"(x y;" z")");
    // A database column may hold a line break: the header stays one line.
    EXPECT_EQ(datafile::labelsLine({"a\r\nb", "c\nd", "e\rf"}, ","), "a b,c d,e f");
}

// A quoted label may hold a line break, as spreadsheets write a heading typed over two lines: the
// labels line goes on past it, reads the break as a space (as labelsLine writes it), and the data
// start after it.
TEST(SharedFunctionsTest, ALabelsLineGoesOnInsideAQuotedLabel)
{
    struct Case {
        const char* text;
        const char* separator;
        const char* line;  // the labels line
        int rows;          // the data rows after it
    };
    const Case cases[] = {
        {"\"Girth\r\n(in)\",\"Height\"\r\n8.3,70\r\n", ",", "\"Girth\r\n(in)\",\"Height\"", 1},
        {"x;\"a\r\nb\r\nc\"\r\n1;2\r\n", ";", "x;\"a\r\nb\r\nc\"", 1},
        {"\"a\r\nb\" y\r\n1 2\r\n", " ", "\"a\r\nb\" y", 1},
        {"\"sun\r\nspots\"\r\n5\r\n", "", "\"sun\r\nspots\"", 1},
        // A quote inside a label, or one that never closes, is a character: the line ends at its end.
        {"5\" x,y\r\n1,\"2\"\r\n", ",", "5\" x,y", 1},
        {"\"x,y\r\n1,2\r\n", ",", "\"x,y", 1},
        {"x,y", ",", "x,y", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString line = datafile::labelsLineOf(c.text, c.separator);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(datafile::dataRows(c.text, c.separator, true).rows.size(), c.rows);
    }
    const QString broken = "\"Girth\r\n(in)\",\"Height\"\r\n8.3,70\r\n";
    EXPECT_EQ(datafile::labels(datafile::labelsLineOf(broken, ","), ","), QStringList({"Girth (in)", "Height"}));
    EXPECT_EQ(datafile::labelsLine({"Girth\r\n(in)", "Height"}, ","), "Girth (in),Height");
    // Values in double quotes are what they hold.
    const QList<QStringView> values = datafile::sampleValues(u"\"58\" \"\" 7 \"a\"b\"", " ");
    EXPECT_EQ(values, QList<QStringView>({u"58", u"", u"7", u"\"a\"b\""}));
}
