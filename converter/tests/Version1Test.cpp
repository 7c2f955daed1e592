// Version-1 run files: rewritten as version-2 text and converted like one.
#include "ConversionFixture.h"

#include "converter/V2Adapter.h"

#include "clsFileParser.h"
#include "clsRun.h"

#include "objectmodel/FF.h"
#include "objectmodel/FunctionSet.h"
#include "objectmodel/Model.h"
#include "objectmodel/Models.h"

#include "datasets/IDataSet3.h"
#include "platform/ProgramFolder.h"
#include "testruns/RunFixtures.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using oldruns::OldRunV1;
using oldruns::Version1Damage;

using Rows = std::vector<std::vector<double>>;

// Row by row, so that the expected literals read like samples: the inputs first, the modelled
// value last. GetItem takes the column before the row, the reverse of the nesting here.
Rows rowsOf(IDataSet3& set)
{
    Rows rows;
    for (int32_t r = 0; r < set.Rows(); ++r) {
        std::vector<double> row;
        for (int32_t c = 0; c < set.Columns(); ++c)
            row.push_back(set.GetItem(c, r));
        rows.push_back(row);
    }
    return rows;
}

// A run without models gives an empty list, which matches no expected model. In the codes a
// function is zero or more and a terminal is minus its index minus one, so terminal 0 is -1 and
// terminal 3 is -4.
std::vector<int32_t> modelCodes(::Run& run)
{
    return run.HasModels() ? codesOf(*run.RunModels()->CurrentModel()) : std::vector<int32_t>();
}

// The files beside the library, where the old converter wrote its temporary files.
QStringList libraryFolderFiles()
{
    // Names only, in a fixed order: two listings differ when a file was added, removed or renamed,
    // not when its content changed.
    return QDir(platform::programFolder()).entryList(QDir::Files, QDir::Name);
}

class Version1Test : public ConversionFixture {
protected:
    long convert(const QByteArray& bytes)
    {
        const QString path = oldFile(bytes);
        return errorNumber([&] { adapter.Convert(path, run); });
    }

    // One adapter serves a whole test, so in Cases anything it kept from one conversion would meet
    // the next file.
    V2Adapter adapter;
};

TEST_F(Version1Test, TheReferenceFileConvertsEndToEnd)
{
    // The file is written with the decimal mark that the locale does not use, so a reader that
    // leaned on the locale would misread its figures.
    for (const QChar locale : kDecimalSeparators) {
        const LocaleScope scope(locale);
        // A new run for each pass: values left by the pass before cannot satisfy the checks of
        // this one.
        run = conversionRun();
        const QString path = oldFile(oldruns::writeVersion1(OldRunV1{}, locale == u'.' ? u',' : u'.'));
        adapter.Convert(path, run);

        EXPECT_EQ(run->Name(), "Sum of two");
        std::vector<QString> symbols;
        for (const FunctionItem& item : run->FunctionSet()->FunctionItems())
            symbols.push_back(item.Symbol);
        // The fifth function, which the parser test below sees as ^, carries the symbol Pow in the
        // converted run.
        EXPECT_EQ(symbols, std::vector<QString>({"+", "-", "*", "/", "Pow"}));
        // + a b a b: Addition, terminals 0 and 1.
        EXPECT_EQ(modelCodes(*run), std::vector<int32_t>({0, -1, -2, -1, -2}));
        // In each row the last value is the sum of the two inputs (1 + 2 = 3, 4 + 5 = 9), which is
        // what lets the model + a b score the maximum further down.
        EXPECT_EQ(rowsOf(*run->GetDataSet(dsTrainingSet)), Rows({{1, 2, 3}, {2, 3, 5}, {3, 4, 7}, {4, 5, 9}}));
        EXPECT_EQ(rowsOf(*run->GetDataSet(dsTestingSet)), Rows({{5, 1, 6}, {2, 2, 4}}));
        EXPECT_EQ(valueOf(*run, "data#UseTestSet").toInt(), 1);
        // The old run's own data files.
        EXPECT_EQ(valueOf(*run, "data#train_Path").toString(), "C:\\Data\\sum.txt");
        EXPECT_EQ(valueOf(*run, "data#test_Path").toString(), "C:\\Data\\sumtest.txt");
        EXPECT_EQ(valueOf(*run, "set_gen#Head").toInt(), 2);
        EXPECT_EQ(valueOf(*run, "run_status#EvolveUntil").toInt(), 3);
        EXPECT_EQ(valueOf(*run, "run_status#StopValue").toDouble(), 1);
    }
    // The model fits the data exactly.
    ASSERT_TRUE(run->Save(run->Path(), pwAll));
    // Starts at a value that is no result, so that a ScoreModel that returns 0 without writing the
    // fitness fails the comparison. The run scored is the one from the last pass of the loop.
    double fitness = -1;
    EXPECT_EQ(FF::ScoreModel(*run, modelCodes(*run), fitness), 0);
    EXPECT_DOUBLE_EQ(fitness, run->MaxFitness(dsTrainingSet));
}

// The parser without the adapter: what it leaves in a clsRun before anything is carried over into
// the new run.
TEST_F(Version1Test, TheParserReadsItAsItsOwnVersion2Text)
{
    const QString path = oldFile(oldruns::writeVersion1(OldRunV1{}));
    clsRun run;
    // Has to come before LoadFile, as it tells the parser that the file is of version 1. The flag
    // is still set after the load.
    run.SetGravadoEmVersaoAnterior(true);
    clsFileParser parser;
    ASSERT_TRUE(parser.LoadFile(path, run));
    EXPECT_TRUE(run.GravadoEmVersaoAnterior());
    EXPECT_EQ(run.PathFile(), path);
    EXPECT_EQ(run.FunctionSet(), "+-*/^");
    // Terminals are held here by number, d0 and d1, not by the letters a and b of the file, while
    // each function stays one character.
    EXPECT_EQ(run.Karva(), "+d0d1d0d1");
    // One blank between values and CR LF after each row, the last one included.
    EXPECT_EQ(run.TrainValues(), "1 2 3\r\n2 3 5\r\n3 4 7\r\n4 5 9\r\n");
    EXPECT_EQ(run.ValidationValues(), "5 1 6\r\n2 2 4\r\n");
    EXPECT_EQ(run.NumeroTerminais(), 2);
    EXPECT_EQ(run.TrainPathFile(), "C:\\Data\\sum.txt");
    EXPECT_DOUBLE_EQ(run.rsQuareRun(), 1);
}

// The cases of version-1 files, each converted into one run: what the run gets, or the error. After
// every case the old file is as it was, nothing new lies in the private temporary folder or beside
// the library, and a failure leaves the run as it was.
TEST_F(Version1Test, Cases)
{
    // One locale is enough here, since the first test goes through the separators. It matches the
    // mark the files below are written with.
    const LocaleScope english(u'.');
    // Each case starts from the default description and states only what differs, so a refusal can
    // be traced to that one change.
    const auto with = [](const std::function<void(OldRunV1&)>& change) {
        OldRunV1 description;
        change(description);
        return description;
    };
    const auto training = [](const Rows& expected) {
        return [expected](::Run& run) { EXPECT_EQ(rowsOf(*run.GetDataSet(dsTrainingSet)), expected); };
    };
    OldRunV1 longFile;
    // A row of two inputs and a result takes three lines, one per value, and 20 allows for the
    // other lines. The loop ends at 13,327 rows: 13,327 * 3 + 20 = 40,001.
    for (int i = 0; longFile.training.size() * 3 + 20 < 40000; ++i)
        longFile.training.append({double(i), double(i + 1), double(2 * i + 1)});
    // The count decides how many rows are read. 2000 stays below the limit of 2048, and the other
    // 11,327 rows are values beyond the count.
    longFile.trainingSamples = 2000;
    // Searched for in the default file instead of written as a number, so that the cut follows
    // when the text before it changes length.
    const int afterTheName = static_cast<int>(oldruns::writeVersion1(OldRunV1{}).indexOf("Saved"));

    struct Case {
        const char* name;
        OldRunV1 description;
        QList<Version1Damage> damages;
        // 0 for a conversion that succeeds. The check below is called only then; a refusal is held
        // against the state before it instead.
        long error;
        std::function<void(::Run&)> check = {};
        bool freshRun = false;  // the check needs the template's run, not the one before
    };
    // The order matters: the cases share one run, so each starts from what the last success left
    // there, unless it asks for a fresh run.
    const Case cases[] = {
        {"symbols",
         with([](OldRunV1& r) {
             // Head 2 with functions of two arguments at most gives 2 + 3 = 5 positions, which
             // these five symbols fill exactly. P and T are the file's letters for ^ and G.
             r.kexpression = QStringLiteral("PTadb");
             r.functionSet = QStringLiteral("+PT");
             // Has to agree with the rows below, which hold four inputs and their sum: 1 + 2 + 3 +
             // 4 = 10.
             r.terminals = 4;
             r.training = {{1, 2, 3, 4, 10}, {2, 3, 4, 5, 14}, {3, 4, 5, 6, 18}, {4, 5, 6, 7, 22}};
             r.testing = {{5, 1, 1, 1, 8}, {2, 2, 2, 2, 8}};
         }),
         {},
         0,
         [](::Run& run) {
             // ^ is Pow (5), G is Tan (20); a, d, b are terminals 0, 3, 1.
             EXPECT_EQ(modelCodes(run), std::vector<int32_t>({5, 20, -1, -4, -2}));
             EXPECT_EQ(run.FunctionSet()->FunctionsCount(), 3);
         }},
        {"a tag right after a tag",
         OldRunV1{},
         {Version1Damage::tagAfterTag(QStringLiteral("<TerminalA>"))},
         0,
         training({{0, 0, 3}, {2, 0, 5}, {3, 0, 7}, {4, 0, 9}})},
        {"a value that is no number",
         OldRunV1{},
         {Version1Damage::setLine(17, QStringLiteral("two"))},
         0,
         training({{1, 2, 3}, {0, 3, 5}, {3, 4, 7}, {4, 5, 9}})},
        {"values beyond the counts",
         with([](OldRunV1& r) { r.trainingSamples = 3; }),
         {},
         0,
         training({{1, 2, 3}, {2, 3, 5}, {3, 4, 7}})},
        {"values before the first tag",
         OldRunV1{},
         {Version1Damage::beforeData({"8", "9"})},
         0,
         training({{1, 2, 3}, {2, 3, 5}, {3, 4, 7}, {4, 5, 9}})},
        {"no validation samples",
         with([](OldRunV1& r) {
             // The count and the rows go together, so the file stays consistent and merely has
             // nothing to validate with.
             r.testingSamples = 0;
             r.testing.clear();
         }),
         {},
         0,
         [](::Run& run) {
             // The set is absent, not present with no rows.
             EXPECT_FALSE(run.GetDataSet(dsTestingSet));
             EXPECT_EQ(valueOf(run, "data#UseTestSet").toInt(), 0);
         },
         true},
        {"a file of 40,000 lines",
         longFile,
         {},
         0,
         [](::Run& run) { EXPECT_EQ(run.GetDataSet(dsTrainingSet)->Rows(), 2000); }},
        {"no training samples", with([](OldRunV1& r) { r.trainingSamples = 0; }), {}, 62},
        {"2049 rows",
         with([](OldRunV1& r) {
             // The default description has 4 rows and 2045 more make 2049, so count and rows agree
             // and the limit alone refuses the file.
             r.trainingSamples = 2049;
             for (int i = 0; i < 2045; ++i)
                 r.training.append({1, 1, 2});
         }),
         {},
         7018},
        {"a count far above 2048", OldRunV1{}, {Version1Damage::setField(7, QStringLiteral("99999999"))}, 7018},
        {"eleven terminals",
         with([](OldRunV1& r) {
             // The row below holds eleven inputs and their sum, 66, so that the number of
             // terminals is all there is to refuse.
             r.terminals = 11;
             r.training = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 66}};
             r.trainingSamples = 1;
             r.testingSamples = 0;
             r.testing.clear();
         }),
         {},
         5002},
        {"a settings line of 20 fields", OldRunV1{}, {Version1Damage::onlyFields(20)}, 5002},
        {"a settings field that is no number", OldRunV1{}, {Version1Damage::setField(3, QStringLiteral("x"))}, 5002},
        {"an error type outside the list", OldRunV1{}, {Version1Damage::setField(10, QStringLiteral("9"))}, 5002},
        {"a figure that is no number", OldRunV1{}, {Version1Damage::setLine(7, QStringLiteral("best"))}, 13},
        {"a header with a trailing blank",
         OldRunV1{},
         {Version1Damage::setLine(1, QStringLiteral("<Varnoke><QEL 1.00> "))},
         5002},
        {"the file cut after its settings", OldRunV1{}, {Version1Damage::cutAtByte(afterTheName)}, 13},
        {"a symbol of no function", with([](OldRunV1& r) { r.functionSet = QStringLiteral("+?"); }), {}, 5006},
        {"a K-expression naming an input the data lacks",
         with([](OldRunV1& r) { r.kexpression = QStringLiteral("+abac"); }),
         {},
         5006},
        {"a K-expression naming a function the run lacks",
         with([](OldRunV1& r) { r.kexpression = QStringLiteral("Sabab"); }),
         {},
         5006},
        // Head 2 of a function set of arity 2: five positions.
        {"a K-expression too short for the chromosome",
         with([](OldRunV1& r) { r.kexpression = QStringLiteral("+ab"); }),
         {},
         9},
        {"a K-expression of a head-3 chromosome", with([](OldRunV1& r) { r.head = 200; }), {}, 9},
        {"a function in the tail",
         with([](OldRunV1& r) {
             // Both functions in the tail belong to the set, so the refusal is about their place:
             // after the head "--", the tail "%a-" may hold terminals only.
             r.functionSet = QStringLiteral("-%*");
             r.kexpression = QStringLiteral("--%a-");
         }),
         {},
         5003},
    };
    // Listed once before the first case: a file left behind by any case shows from that case on.
    const QStringList besideTheLibrary = libraryFolderFiles();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before the state is taken, which would otherwise describe the run that is
        // being replaced.
        if (c.freshRun)
            run = conversionRun();
        const QString path = oldFile(oldruns::writeVersion1(c.description, u'.', c.damages));
        // Taken after the old file is written, so that the file itself does not count as something
        // the conversion left behind.
        const ConversionState before = stateOf(*run, path);
        EXPECT_EQ(convertNamingTheFile(path), c.error);
        const ConversionState after = stateOf(*run, path);
        // These three hold for successes and failures alike. Only a failure must also leave the
        // run unchanged, which the comparison of the whole state covers.
        EXPECT_EQ(after.oldFile, before.oldFile);
        EXPECT_EQ(after.temporaryFiles, before.temporaryFiles);
        EXPECT_EQ(libraryFolderFiles(), besideTheLibrary);
        if (c.error != 0) {
            EXPECT_TRUE(after == before);
        } else if (c.check) {
            c.check(*run);
        }
    }
}

// Cases compares error numbers only; here the source and the text are checked as well.
TEST_F(Version1Test, ErrorsOfTheRewriting)
{
    // A parser told that the file is of version 1 checks the header itself.
    const QString path =
        oldFile(oldruns::writeVersion1(OldRunV1{}, u'.', {Version1Damage::setLine(1, QStringLiteral("<QEL>"))}));
    clsRun oldRun;
    oldRun.SetGravadoEmVersaoAnterior(true);
    expectNumberedError([&] { clsFileParser().LoadFile(path, oldRun); }, 2001, "frmMain::OpenRun",
                        "This file is invalid or was saved with a newer version of QEL.");
    OldRunV1 tooMany;
    // Only the declared count is raised, with the default four rows left as they are: the count by
    // itself is refused.
    tooMany.trainingSamples = 2049;
    const QString tooManyPath = oldFile(oldruns::writeVersion1(tooMany));
    // Through the adapter the number and the source stay the parser's, while the text is wrapped
    // in one that names the file.
    expectNumberedError([&] { adapter.Convert(tooManyPath, run); }, 7018, "clsFileParser::OpenDataFile",
                        conversionFailureText(tooManyPath, "Too many experimental values in the <DataSetName> set."));
}

}  // namespace
