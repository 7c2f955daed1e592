// Data text files read into the rows of an old run.
#include "ConverterTestSupport.h"

#include "clsFileParser.h"
#include "clsRun.h"

#include <gtest/gtest.h>

namespace {

// result stays false when the call raises, since the assignment is never reached. rows is the
// parser's own count, kept apart from the counts in run.
struct Read {
    bool result = false;
    long error = 0;
    clsRun run;
    std::int32_t rows = 0;
};

class OpenDataFileTest : public ::testing::Test {
protected:
    // Each call starts with a new run and parser and writes data.txt. The "before" marks show
    // which texts the parser replaced and which it left alone.
    Read open(const QByteArray& text, std::int32_t whichSet, std::int32_t separator, bool labels = false)
    {
        Read read;
        read.run.SetFieldNamesExistem(labels);
        read.run.SetFieldNames(QStringLiteral("before"));
        read.run.SetTrainValues(QStringLiteral("before"));
        clsFileParser parser;
        const QString path = folder.write(QStringLiteral("data.txt"), text);
        read.error = errorNumber([&] { read.result = parser.OpenDataFile(path, whichSet, separator, read.run); });
        read.rows = parser.NumeroValoresFicheiro();
        return read;
    }

    TestFolder folder;
};

TEST_F(OpenDataFileTest, ReadsRowsCountsAndLabels)
{
    const LocaleScope english(u'.');
    // terminals is the number of columns less one, as the last column isn't a terminal.
    struct Case {
        const char* name;
        QByteArray text;
        std::int32_t separator;
        bool labels;
        std::int32_t terminals;
        std::int32_t rows;
        const char* values;
        const char* fieldNames;
    };
    // Expected rows end with CR LF even where the file has LF alone, and 2,5 becomes 2.5 where the
    // comma isn't the separator. The last case counts 2 rows though the text keeps 5 6 after the
    // empty line.
    const Case cases[] = {
        {"blanks", "1 2 3\r\n4 5 6\r\n", 0, false, 2, 2, "1 2 3\r\n4 5 6\r\n", ""},
        {"doubled blanks and a trailing blank", "1  2 3 \r\n4 5  6\r\n", 0, false, 2, 2, "1 2 3\r\n4 5 6\r\n", ""},
        {"labels", "x y z\r\n1 2 3\r\n", 0, true, 2, 1, "1 2 3\r\n", "x y z"},
        {"semicolons", "1;2,5;3\n4;5;6\n", 1, false, 2, 2, "1;2.5;3\r\n4;5;6\r\n", ""},
        {"commas keep their meaning", "1,2,3\r\n", 3, false, 2, 1, "1,2,3\r\n", ""},
        {"a closing separator is one more terminal", "1,2,\r\n", 3, false, 2, 1, "1,2,\r\n", ""},
        {"rows after an empty line stay in the text", "1 2\r\n3 4\r\n\r\n5 6\r\n", 0, false, 1, 2,
         "1 2\r\n3 4\r\n\r\n5 6\r\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Read read = open(c.text, 0, c.separator, c.labels);
        // ASSERT ends the whole test, so a wrong error number keeps the later cases from running;
        // a failed EXPECT doesn't.
        ASSERT_EQ(read.error, 0);
        EXPECT_TRUE(read.result);
        EXPECT_EQ(read.run.NumeroTerminais(), c.terminals);
        EXPECT_EQ(read.rows, c.rows);
        EXPECT_EQ(read.run.NumeroResultadosExp(), c.rows);
        EXPECT_EQ(read.run.TrainingNumeroValoresFicheiro(), c.rows);
        EXPECT_EQ(read.run.TrainValues(), QString::fromLatin1(c.values));
        EXPECT_EQ(read.run.FieldNames(), QString::fromLatin1(c.fieldNames));
        EXPECT_TRUE(read.run.TrainPathFile().endsWith("data.txt"));
    }
}

TEST_F(OpenDataFileTest, TheTestingSetKeepsTheFieldNames)
{
    // Set 1 with labels on: the label line is neither counted as a row nor kept, and the training
    // text isn't touched.
    const Read read = open("x y\r\n1 2\r\n3 4\r\n", 1, 0, true);
    ASSERT_TRUE(read.result);
    EXPECT_EQ(read.run.FieldNames(), "before");
    EXPECT_EQ(read.run.NumeroResultadosValidar(), 2);
    EXPECT_EQ(read.run.ValidationValues(), "1 2\r\n3 4\r\n");
    EXPECT_TRUE(read.run.ValPathFile().endsWith("data.txt"));
    EXPECT_EQ(read.run.TrainValues(), "before");
}

TEST_F(OpenDataFileTest, RefusedFiles)
{
    // A field other than the last that is no number: False, nothing more set.
    const Read notNumbers = open("1 a 3\r\n", 0, 0);
    // The refusal comes as a false result, not as an error. The terminals are already counted by
    // then: three fields give 2.
    EXPECT_EQ(notNumbers.error, 0);
    EXPECT_FALSE(notNumbers.result);
    EXPECT_EQ(notNumbers.run.TrainValues(), "before");
    EXPECT_EQ(notNumbers.run.NumeroTerminais(), 2);

    // A file with only its label line fails just like an empty one.
    EXPECT_EQ(open("", 0, 0).error, 62);
    EXPECT_EQ(open("x y\r\n", 0, 0, true).error, 62);

    QByteArray rows;
    // One row more than the 2048 that are accepted.
    for (int i = 0; i < 2049; ++i)
        rows += "1 2\r\n";
    clsRun run;
    const QString tooMany = folder.write(QStringLiteral("many.txt"), rows);
    expectNumberedError([&] { clsFileParser().OpenDataFile(tooMany, 0, 0, run); }, 7018, "clsFileParser::OpenDataFile",
                        "Too many experimental values in the <DataSetName> set.");
    // Each row is 5 bytes, so dropping 5 leaves exactly 2048 rows, which still pass.
    EXPECT_EQ(open(rows.mid(5), 0, 0).rows, 2048);

    EXPECT_EQ(errorNumber([&] { clsFileParser().OpenDataFile(folder.path("none.txt"), 0, 0, run); }), 53);
}

TEST_F(OpenDataFileTest, OpenDataFileRunReadsTheRunsOwnPaths)
{
    clsRun run;
    run.SetTrainPathFile(folder.write(QStringLiteral("train.txt"), "1;2\r\n"));
    run.SetValPathFile(folder.write(QStringLiteral("test.txt"), "3;4\r\n5;6\r\n"));
    run.SetSeparador(1);
    clsFileParser parser;
    EXPECT_FALSE(parser.OpenDataFileRun(0, run).isValid());
    parser.OpenDataFileRun(1, run);
    // A call with 7 must leave both texts and the testing count as the calls for 0 and 1 set them.
    parser.OpenDataFileRun(7, run);
    EXPECT_EQ(run.TrainValues(), "1;2\r\n");
    EXPECT_EQ(run.ValidationValues(), "3;4\r\n5;6\r\n");
    EXPECT_EQ(run.NumeroResultadosValidar(), 2);
}

}  // namespace
