// Run-file versions, the reader of version-2 files and their writer.
#include "ConverterTestSupport.h"
#include "OldRunWriter.h"

#include "clsFileParser.h"
#include "clsRun.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using oldruns::Damage;

// GoogleTest makes a new fixture for each test, so each starts with an empty folder. Within a
// test, load replaces old.dov on every call, so one damaged file leaves nothing behind for the
// next.
class FileParserTest : public ::testing::Test {
protected:
    // The run read from a version-2 file written from the description.
    clsRun load(const oldruns::OldRun& description, const oldruns::WriteOptions& options = {})
    {
        const QString path = folder.write(QStringLiteral("old.dov"), oldruns::writeVersion2(description, options));
        clsRun run;
        clsFileParser().LoadFile(path, run);
        return run;
    }

    // The number of the error that reading the file raises; 0 when it reads.
    long loadError(const oldruns::WriteOptions& options, const oldruns::OldRun& description = {})
    {
        return errorNumber([&] { load(description, options); });
    }

    TestFolder folder;
};

// Version decides by the first two lines. A Varnoke line must end right after its last angle
// bracket, so one trailing space turns 1 into -1. After an exact, case-sensitive QEL line the
// second line decides: 2.0 gives 2, while 1.0 or a blank line gives 3. A file that ends before
// that second line raises 62, as an empty file does.
TEST_F(FileParserTest, VersionComesFromTheFirstLines)
{
    struct Case {
        QByteArray text;
        double version;
        long error;
    };
    const Case cases[] = {
        {"<Varnoke><QEL 1.00>\r\n2#3\r\n", 1, 0},
        {"<Varnoke><QELae 1.00>\r\n", 1, 0},
        {"<Varnoke><QEL 1.00> \r\n", -1, 0},
        {"<QEL>\r\n<VERSION>2.0</VERSION>\r\n<NAME>a</NAME>\r\n", 2, 0},
        {"<QEL>\n<VERSION>2.0</VERSION>", 2, 0},
        {"<QEL>\r\n<VERSION>1.0</VERSION>\r\n", 3, 0},
        {"<QEL>\r\n\r\n", 3, 0},
        {"<qel>\r\n<VERSION>2.0</VERSION>\r\n", -1, 0},
        {"hello", -1, 0},
        {"<QEL>\r\n", 0, 62},
        {"", 0, 62},
    };
    for (const Case& c : cases) {
        const QString path = folder.write(QStringLiteral("version.dov"), c.text);
        // Starts at 0 for each row, since a raised error skips the assignment and the rows with an
        // error expect 0 here.
        double version = 0;
        EXPECT_EQ(errorNumber([&] { version = clsFileParser().Version(path); }), c.error) << c.text.constData();
        EXPECT_EQ(version, c.version) << c.text.constData();
    }
    EXPECT_EQ(errorNumber([&] { clsFileParser().Version(folder.path(QStringLiteral("missing.dov"))); }), 53);
}

// Covers the four pairs of decimal mark in the file and locale of the reader, and expects the same
// numbers in each. Only the training rows, which are kept as text, change with the reader's
// locale.
TEST_F(FileParserTest, ReadsEveryMemberOfAVersion2File)
{
    for (const QChar mark : kDecimalSeparators) {
        for (const QChar locale : kDecimalSeparators) {
            const LocaleScope scope(locale);
            const oldruns::OldRun description;
            const clsRun run = load(description, {mark, {}});
            EXPECT_EQ(run.Key(), "Old run");
            EXPECT_EQ(run.Geracoes(), 250);
            EXPECT_EQ(run.Cromossomas(), 30);
            EXPECT_EQ(run.FunctionSet(), "+-*/");
            EXPECT_EQ(run.Genes(), 2);
            EXPECT_EQ(run.Head(), 3);
            EXPECT_EQ(run.LinkingFunction(), "+");
            EXPECT_EQ(run.Category(), 0);
            EXPECT_EQ(run.ErrorType(), 0);
            EXPECT_DOUBLE_EQ(run.Precision(), 0.01);
            EXPECT_DOUBLE_EQ(run.SelectionRange(), 100);
            EXPECT_DOUBLE_EQ(run.ClassThreshold(), 0.5);
            EXPECT_EQ(run.NumeroTerminais(), 2);
            EXPECT_EQ(run.NumeroResultadosExp(), 4);
            EXPECT_EQ(run.TrainingNumeroValoresFicheiro(), 4);
            EXPECT_EQ(run.NumeroResultadosValidar(), 2);
            EXPECT_DOUBLE_EQ(run.Mutation(), 0.044);
            EXPECT_DOUBLE_EQ(run.OnePointRec(), 0.3);
            EXPECT_DOUBLE_EQ(run.TwoPointRec(), 0.3);
            EXPECT_DOUBLE_EQ(run.GeneRec(), 0.1);
            EXPECT_DOUBLE_EQ(run.GeneTransp(), 0.1);
            EXPECT_DOUBLE_EQ(run.ISTranspRate(), 0.1);
            EXPECT_EQ(run.NumISElem(), 3);
            EXPECT_EQ(run.ISElements(), "1@2@3@0@0@0@0@0@0@0");
            EXPECT_DOUBLE_EQ(run.RISTranspRate(), 0.1);
            EXPECT_EQ(run.NumRISElem(), 3);
            EXPECT_EQ(run.RISElements(), "1@2@3@0@0@0@0@0@0@0");
            EXPECT_EQ(run.TrainPathFile(), "C:\\Data\\train.txt");
            EXPECT_EQ(run.ValPathFile(), "C:\\Data\\test.txt");
            EXPECT_EQ(run.Separador(), 0);
            EXPECT_EQ(run.StopConditionIndex(), 2);
            EXPECT_DOUBLE_EQ(run.StopConditionValue(), 0.95);
            EXPECT_TRUE(run.ShowInteractive());
            EXPECT_FALSE(run.ShowFullErrors());
            EXPECT_EQ(run.FieldNames(), "x y target");
            EXPECT_TRUE(run.FieldNamesExistem());
            // Karva keeps the linking function between the genes and Kexpression leaves it out.
            // With a head of 3 and functions of two arguments the tail has 3 * (2 - 1) + 1 = 4
            // symbols, so a gene has 7: *, d0, + and then d0, d1, d0, d0. The two genes give 14
            // symbols in a row.
            EXPECT_EQ(run.Karva(), "*d0+d0d1d0d0 + d1d0d0d0d0d0d0");
            EXPECT_EQ(run.Kexpression(), "*d0+d0d1d0d0d1d0d0d0d0d0d0");
            EXPECT_DOUBLE_EQ(run.BestFitnessRun(), 400);
            EXPECT_DOUBLE_EQ(run.rsQuareRun(), 1);
            EXPECT_DOUBLE_EQ(run.BestFitnessVal(), 200);
            EXPECT_DOUBLE_EQ(run.RsquareVal(), 0.5);
            EXPECT_EQ(run.EvolveHistory(), "12;40;250");
            EXPECT_EQ(run.Author(), description.author);
            EXPECT_EQ(run.LastSaved(), "03/04/2001");
            EXPECT_EQ(run.Comments(), description.comments);
            // Row text follows the reader's locale whatever mark the file used: the third row is 3
            // 0.5 11 under a point and 3 0,5 11 under a comma. The testing rows hold whole numbers
            // and look alike under both.
            EXPECT_EQ(run.TrainValues(),
                      QStringLiteral("1 2 5\r\n2 1 7\r\n3 0.5 11\r\n0.5 4 6.25").replace(u'.', locale));
            EXPECT_EQ(run.ValidationValues(), "1 1 3\r\n2 2 10");
        }
    }
}

// The key set beforehand shows that the error comes before the run is touched. A load that
// succeeds does replace it, as the next test shows with a file that has no NAME.
TEST_F(FileParserTest, AMissingFileFailsBeforeAnythingIsRead)
{
    clsRun run;
    run.SetKey("kept");
    const QString missing = folder.path("none.dov");
    expectNumberedError([&] { clsFileParser().LoadFile(missing, run); }, 53, "Hollowmere",
                        "File not found: " + missing);
    EXPECT_EQ(run.Key(), "kept");
}

TEST_F(FileParserTest, TagLinesNeedNoBlockLinesAndMayComeInAnyOrder)
{
    const QString path = folder.write(QStringLiteral("bare.dov"),
                                      "<QEL>\r\n<VERSION>2.0</VERSION>\r\n<ATTR>\r\n<HEAD>4</HEAD>\r\n<ID>\r\n"
                                      "<GENES>3</GENES>\r\n<VALUES>\r\n\r\n<TRAIN>\r\n1 2\r\n</TRAIN>\r\n");
    clsRun run;
    run.SetKey("before");
    ASSERT_TRUE(clsFileParser().LoadFile(path, run));
    // The file has no NAME, and the key comes out empty instead of keeping the value set above.
    EXPECT_EQ(run.Key(), "");
    EXPECT_EQ(run.Head(), 4);
    EXPECT_EQ(run.Genes(), 3);
    EXPECT_EQ(run.TrainValues(), "1 2");
    EXPECT_EQ(run.ValidationValues(), "");
    EXPECT_EQ(run.PathFile(), path);
}

// What the reader makes of a damaged line.
TEST_F(FileParserTest, DamagedLines)
{
    const LocaleScope english(u'.');
    oldruns::OldRun withoutTesting;
    withoutTesting.testing.clear();
    struct Case {
        const char* name;
        QList<Damage> damages;
        std::function<void(const clsRun&)> check;
        oldruns::OldRun description = {};
    };
    // A tag counts only at the start of its line, in upper case and with its closing tag;
    // otherwise the member reads as 0 and no error is raised. A repeated GENES gives 5, not the 2
    // of the description. A value ends at the first less-than sign, so 12<13 reads as 12, and
    // symbols with that character need the escapes of the next row.
    const Case cases[] = {
        {"indented tag", {Damage::indentTag("GENES")}, [](const clsRun& r) { EXPECT_EQ(r.Genes(), 0); }},
        {"tag in lower case", {Damage::lowerCaseTag("HEAD")}, [](const clsRun& r) { EXPECT_EQ(r.Head(), 0); }},
        {"tag missing", {Damage::dropLine("CHROMOSOMES")}, [](const clsRun& r) { EXPECT_EQ(r.Cromossomas(), 0); }},
        {"tag repeated", {Damage::repeatTag("GENES", "5")}, [](const clsRun& r) { EXPECT_EQ(r.Genes(), 5); }},
        {"closing tag missing", {Damage::dropClosingTag("GENES")}, [](const clsRun& r) { EXPECT_EQ(r.Genes(), 0); }},
        {"value cut at <",
         {Damage::setValue("EVOLHISTORY", "12<13")},
         [](const clsRun& r) { EXPECT_EQ(r.EvolveHistory(), "12"); }},
        {"escaped symbols",
         {Damage::setValue("FUNCSET", "+wW"), Damage::setValue("KARVA", "wd0d1")},
         [](const clsRun& r) {
             // In the function set and in the Karva text alike, w stands for the less-than sign
             // and W for the greater-than sign.
             EXPECT_EQ(r.FunctionSet(), "+<>");
             EXPECT_EQ(r.Karva(), "<d0d1");
         }},
        {"undefined R-square",
         {Damage::setValue("TRNRSQ", "-1,#IND"), Damage::setValue("TESTRSQ", "-1.#IND")},
         [](const clsRun& r) {
             EXPECT_EQ(r.rsQuareRun(), -1);
             EXPECT_EQ(r.RsquareVal(), -1);
         }},
        {"no labels",
         {Damage::setValue("FIELDNAMES", "")},
         [](const clsRun& r) { EXPECT_FALSE(r.FieldNamesExistem()); }},
        {"no testing block",
         {Damage::dropLine("TEST"), Damage::dropClosingTag("TEST")},
         [](const clsRun& r) { EXPECT_EQ(r.ValidationValues(), ""); }},
        {"empty testing block", {}, [](const clsRun& r) { EXPECT_EQ(r.ValidationValues(), ""); }, withoutTesting},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(load(c.description, {u'.', c.damages}));
    }
}

TEST_F(FileParserTest, CommaSeparatedRowsKeepTheirCommasUnderAPoint)
{
    oldruns::OldRun description;
    description.separator = 3;
    for (const QChar locale : kDecimalSeparators) {
        const LocaleScope scope(locale);
        const clsRun run = load(description, {locale, {}});
        // Separator code 3 parts the fields by commas. Under a point they stay commas and are not
        // taken for decimal marks. Under a comma both marks are the same character, so the fields
        // 3, 0.5 and 11 come out as 3,0,5,11, four pieces for three fields.
        const QString expected = locale == u'.' ? QStringLiteral("1,2,5\r\n2,1,7\r\n3,0.5,11\r\n0.5,4,6.25")
                                                : QStringLiteral("1,2,5\r\n2,1,7\r\n3,0,5,11\r\n0,5,4,6,25");
        EXPECT_EQ(run.TrainValues(), expected);
    }
}

TEST_F(FileParserTest, RefusedFiles)
{
    const LocaleScope english(u'.');
    oldruns::OldRun withoutTraining;
    withoutTraining.training.clear();
    const QByteArray whole = oldruns::writeVersion2({});
    // The tag is 8 bytes and its line end 2, so adding 10 puts the cut at the start of the next
    // line. The offset fits only files with the same bytes up to there.
    const int afterValuesLine = static_cast<int>(whole.indexOf("<VALUES>\r\n") + 10);
    struct Case {
        const char* name;
        QList<Damage> damages;
        long error;
        oldruns::OldRun description = {};
    };
    // The numbers tell the failures apart. Without ATTR the reader raises 20015; without VALUES,
    // or with nothing after it, it raises 62. A training block that is empty or not closed gives
    // 5. For single values, text that does not convert gives 13, and 99999999999, above the 32-bit
    // limit of 2147483647, gives 6.
    const Case cases[] = {
        {"no ATTR line", {Damage::dropLine("ATTR")}, 20015},
        {"no VALUES line", {Damage::dropLine("VALUES")}, 62},
        {"cut after the VALUES line", {Damage::cutAtByte(afterValuesLine)}, 62},
        {"empty training block", {}, 5, withoutTraining},
        {"no closing training line", {Damage::dropClosingTag("TRAIN")}, 5},
        {"linking function that is none", {Damage::setValue("LFUNCTION", "-")}, 1001},
        {"whole number that is none", {Damage::setValue("GENES", "x")}, 13},
        {"whole number out of range", {Damage::setValue("GENES", "99999999999")}, 6},
        {"decimal that is none", {Damage::setValue("MUTATION", "0.1.2")}, 13},
        {"Boolean that is none", {Damage::setValue("SHOWINTERACTIVE", "maybe")}, 13},
        {"lengths that are none", {Damage::setValue("EIS", "1@a")}, 13},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loadError({u'.', c.damages}, c.description), c.error) << c.name;

    expectNumberedError(
        [&] {
            load({}, {u'.', {Damage::dropLine("ATTR")}});
        },
        20015, "clsFileParser", "The file is invalid or was saved with a different version of QEL.");

    // A NAME line without its closing tag does not split.
    const QString path =
        folder.write(QStringLiteral("name.dov"), "<QEL>\r\n<VERSION>2.0</VERSION>\r\n<NAME>x\r\n<ATTR>\r\n");
    clsRun run;
    // ATTR is present here, so the error is due to the NAME line. This is stricter than for GENES,
    // where a missing closing tag only makes the member read as 0.
    EXPECT_EQ(errorNumber([&] { clsFileParser().LoadFile(path, run); }), 20015);
}

// A version-2 file written by SaveDov reads back the same, also where the decimal separators of
// the writing and the reading user differ.
TEST_F(FileParserTest, SaveDovThenLoadFile)
{
    for (const QChar writer : kDecimalSeparators) {
        for (const QChar reader : kDecimalSeparators) {
            clsRun saved;
            {
                // This block ends the writer's locale before the reader's starts, so only the file
                // and the saved object carry the writer's mark across.
                const LocaleScope scope(writer);
                saved = load({});
                saved.SetPrecision(0.125);
                saved.SetFunctionSet("+<>");
                saved.SetKarva("<d0d1 * >d1d0");
                saved.SetErrorType(3);
                saved.SetCategory_fromString("Classification");
                saved.SetValidationValues(QString());
                ASSERT_TRUE(clsFileParser().SaveDov(folder.path(QStringLiteral("saved.dov")), saved));
            }
            const LocaleScope scope(reader);
            clsRun read;
            ASSERT_TRUE(clsFileParser().LoadFile(folder.path(QStringLiteral("saved.dov")), read));
            EXPECT_EQ(read.Key(), saved.Key());
            EXPECT_EQ(read.Precision(), 0.125);
            EXPECT_EQ(read.SelectionRange(), saved.SelectionRange());
            EXPECT_EQ(read.Mutation(), saved.Mutation());
            EXPECT_EQ(read.StopConditionValue(), saved.StopConditionValue());
            EXPECT_EQ(read.FunctionSet(), "+<>");
            EXPECT_EQ(read.Karva(), "<d0d1 * >d1d0");
            EXPECT_EQ(read.ErrorType(), 3);
            EXPECT_EQ(read.Category(), 1);
            EXPECT_EQ(read.Author(), saved.Author());
            EXPECT_EQ(read.Comments(), saved.Comments());
            EXPECT_EQ(read.ISElements(), saved.ISElements());
            EXPECT_EQ(read.FieldNames(), saved.FieldNames());
            // The maximum fitness is written as computed.
            EXPECT_EQ(read.MaxFitnessRun(), 4);
            EXPECT_EQ(read.NumeroTerminais(), saved.NumeroTerminais());
            EXPECT_EQ(read.ValidationValues(), "");
            QString rows = saved.TrainValues();
            // The saved rows still have the writer's mark, so they are brought to the reader's
            // before the comparison: 3 0,5 11 from a writer with a comma becomes 3 0.5 11 for a
            // reader with a point. The space is the field separator of the default description.
            clsFileParser::NormalizeDecimals(rows, QStringLiteral(" "));
            EXPECT_EQ(read.TrainValues(), rows);
        }
    }
}

// The check for the extension is case-sensitive, so run.DOV gets a second one.
TEST_F(FileParserTest, SaveDovAppendsTheExtensionUnlessItIsThere)
{
    const std::pair<const char*, const char*> cases[] = {
        {"run", "run.dov"}, {"run.dov", "run.dov"}, {"run.DOV", "run.DOV.dov"}, {"a.do", "a.do.dov"}};
    clsRun run;
    run.SetTrainValues("1 2");
    for (const auto& [name, written] : cases) {
        const QString target = folder.path(QString::fromLatin1(name));
        ASSERT_TRUE(clsFileParser().SaveDov(target, run));
        EXPECT_TRUE(QFile::exists(folder.path(QString::fromLatin1(written)))) << name;
        // The names run and run.dov both end up as run.dov; without the removal the second row
        // would find the first row's file and prove nothing.
        QFile::remove(folder.path(QString::fromLatin1(written)));
    }
}

// Saving succeeds although there are no training rows; it is the reader that objects, with the
// same 5 as for the empty training block in RefusedFiles. Having testing rows makes no difference.
TEST_F(FileParserTest, ARunWithoutTrainingRowsCannotBeReadBack)
{
    clsRun run;
    run.SetTrainValues("");
    run.SetValidationValues("1 2");
    ASSERT_TRUE(clsFileParser().SaveDov(folder.path(QStringLiteral("empty.dov")), run));
    clsRun read;
    EXPECT_EQ(errorNumber([&] { clsFileParser().LoadFile(folder.path(QStringLiteral("empty.dov")), read); }), 5);
}

}  // namespace
