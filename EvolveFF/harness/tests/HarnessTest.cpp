/*
 * Tests the harness in two ways. Whole runs start the built program as a separate process in a
 * temporary folder and judge its exit code, standard output and log. The other tests call the
 * reading, filling, checking and embedding functions in this process and look at the global engine
 * state. Either way the input files are written first, from InitText and SumData or variations of
 * them, and the fixture makes the temporary folder the current one, because the harness opens its
 * files by bare name. Expected values differ between the plain and the constants build through
 * WithConstants.
 */
#include "ConsoleTestDriver.h"
#include "HarnessFiles.h"

#include "EngineOutput.h"
#include "EngineState.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace engine;

namespace {

#if ENGINE_RNC
// The prefix differs per build, so the same tests carry distinct names in the results of the two.
#define HARNESS_SUITE(name) Ostrelnc##name
#else
#define HARNESS_SUITE(name) Ostrel##name
#endif

// What the harness prints and leaves behind.
struct HarnessRun {
    // Stays -1 when the process does not finish in time, which matches neither exit code of the
    // driver.
    int exitCode = -1;
    QString output;
    QString log;  // "OutputFile.doc"
};

// "init.txt" of a run of y = d0 + d1 with the four arithmetic functions; `terminals` and
// `fitness` as given.
std::string InitText(int terminals = 2, int fitness = 0)
{
    std::string text = WithConstants ? "300 generations\n2 runs\n" : "";
    // The order has to follow ReadInitFile, which passes over the labels; each label is one word
    // for the same reason.
    text += "40 chromosomes\n1 genes\n+ linking\n3 head\n1 minArity\n2 maxArity\n4 functions\n0 udfs\n" +
            std::to_string(terminals) +
            " terminals\n10 samples\n100 range\n0.01 precision\n0.5 threshold\n"
            "0.044 mutation\n0.1 inversion\n0.3 twoPoint\n0.3 onePoint\n0.1 geneRec\n0.1 geneTransp\n"
            "0.1 ris\n0.1 is\n+-*/ functionSet\n" +
            std::to_string(fitness) + " fitness\n";
    if (WithConstants)
        text += "2 constants\nF type\n-1 lower\n1 upper\n0.01 constMutation\n0.044 dcMutation\n0.1 dcInversion\n"
                "0.1 dcTransposition\n";
    return text;
}

// Ten rows of d0, d1 and their sum, matching the 10 samples and 2 terminals of InitText: i = 1
// gives 2, -1 and 1, and i = 9 gives 10, 15 and 25.
std::string SumData()
{
    std::string text;
    for (int i = 0; i < 10; ++i)
        text += std::to_string(i + 1) + " " + std::to_string(2 * i - 3) + " " + std::to_string(3 * i - 2) + "\n";
    return text;
}

class HARNESS_SUITE(HarnessTest) : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Kept so that TearDown can leave the temporary folder before it is deleted with the
        // fixture.
        previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
    }
    void TearDown() override
    {
        // The stream and the arrays are global and would outlive the test; the log is closed
        // before its folder goes.
        CloseDiagnosticStream();
        FreeArrays();
        QDir::setCurrent(previous);
    }

    void writeFile(const char* name, const std::string& text)
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.data(), static_cast<qint64>(text.size()));
    }

    HarnessRun runHarness()
    {
        // A process of its own starts with fresh engine state, whatever earlier tests left in this
        // one.
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.start(HARNESS_PATH, {});
        HarnessRun run;
        if (!process.waitForFinished(60000))
            return run;
        run.exitCode = process.exitCode();
        run.output = QString::fromUtf8(process.readAllStandardOutput());
        QFile log(dir.filePath("OutputFile.doc"));
        // A log that cannot be read leaves the text empty instead of failing the test, as one test
        // puts a folder in its place.
        if (log.open(QIODevice::ReadOnly))
            run.log = QString::fromUtf8(log.readAll());
        return run;
    }

    QTemporaryDir dir;
    QString previous;
    EngineState& state = engine::state;
};

// The target d0 + d1 needs a single addition, which fits a head of 3, so every run is expected to
// reach the maximum fitness.
TEST_F(HARNESS_SUITE(HarnessTest), ATriviallySolvableSetIsSolvedInEveryRun)
{
    writeFile("init.txt", InitText());
    writeFile("data.txt", SumData());
    writeFile("OutputFile.doc", "earlier log\n");
    const HarnessRun run = runHarness();
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("Run N: 0\n"));
    // The line of dashes follows the old text directly, which shows that the log was added to and
    // not replaced.
    EXPECT_TRUE(run.log.startsWith("earlier log\n" + QString(WithConstants ? 66 : 64, '-') + "\n")) << "appended";
    EXPECT_TRUE(run.log.contains("Run N: 0\n"));
    if constexpr (WithConstants) {
        EXPECT_TRUE(run.output.contains("Run N: 1\n"));
        // Both of the 2 runs succeed, and the stream prints the rate 1.0 as 1.
        EXPECT_TRUE(run.output.endsWith("Taxa de sucesso: 1\n")) << run.output.toStdString();
        EXPECT_TRUE(run.log.endsWith("Taxa de sucesso: 1\n"));
        EXPECT_TRUE(run.log.contains("Geracao: 0\n"));
    } else {
        // One report line per bred generation, the last one at the maximum fitness.
        const QStringList reports = run.output.split('\n', Qt::SkipEmptyParts).filter(QRegularExpression("^\\d+: "));
        ASSERT_FALSE(reports.isEmpty());
        // Fewer reports than the limit mean that the run ended on its fitness and not on the pass
        // count.
        EXPECT_LT(reports.size(), PlainGenerationLimit);
        EXPECT_TRUE(reports.last().contains(": 1000 = ")) << reports.last().toStdString();
        EXPECT_TRUE(run.log.contains("- External Indexes:"));
        EXPECT_FALSE(run.output.contains("Taxa de sucesso"));
    }
}

TEST_F(HARNESS_SUITE(HarnessTest), BadFilesStopTheHarnessWithAMessage)
{
    struct Case {
        std::string init;
        std::string data;
        const char* message;
    };
    const std::string noFile;  // a case without a file of that name
    // The cases follow the order of Prepare. The one with a lone value runs out of tokens and must
    // give the message for bad values, although the missing numbers read as 0; the last one offers
    // 5 numbers where 10 rows of 3 need 30.
    const std::vector<Case> cases = {
        {noFile, SumData(), "Unable to open init.txt."},
        {InitText(0), SumData(), "init.txt: a required value is 0."},
        {"40 chromosomes\n", SumData(), "init.txt: a value is missing, malformed or beyond the engine's limits."},
        {InitText(), noFile, "Unable to open data.txt."},
        {InitText(), "1 2 3\n4 5", "data.txt: it holds fewer numbers than the samples need, or one is malformed."},
    };
    for (const Case& c : cases) {
        // Files of the case before would otherwise stand in for one that is meant to be absent.
        QFile::remove(dir.filePath("init.txt"));
        QFile::remove(dir.filePath("data.txt"));
        if (!c.init.empty())
            writeFile("init.txt", c.init);
        if (!c.data.empty())
            writeFile("data.txt", c.data);
        const HarnessRun run = runHarness();
        EXPECT_EQ(run.exitCode, 1) << c.message;
        // Compared whole, so nothing but the one message may be printed.
        EXPECT_EQ(run.output, QString(c.message) + "\n");
        EXPECT_FALSE(QFile::exists(dir.filePath("OutputFile.doc")));
    }
}

TEST_F(HARNESS_SUITE(HarnessTest), ALogThatCannotBeOpenedIsReportedAndTheRunsGoOn)
{
    writeFile("init.txt", InitText());
    writeFile("data.txt", SumData());
    // A folder of the log's name keeps the file from being opened.
    ASSERT_TRUE(QDir(dir.path()).mkdir("OutputFile.doc"));
    const HarnessRun run = runHarness();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.output.startsWith("Unable to open output file for appending.\n"));
    EXPECT_TRUE(run.output.contains("Run N: 0\n"));
}

TEST_F(HARNESS_SUITE(HarnessTest), TheInitFileKeepsWhatItCannotUse)
{
    // A fitness function beyond 21 keeps the one before; 7 replaces it.
    state.settings.ErrorType = 5;
    writeFile("init.txt", InitText(2, 22));
    ASSERT_EQ(ReadInitFile(), HarnessFile::Read);
    EXPECT_EQ(state.settings.ErrorType, 5);
    EXPECT_EQ(state.settings.LinkingFunction, '+');
    EXPECT_EQ(state.symbols.nFunctions, 4);
    EXPECT_EQ(state.symbols.symbolTable[3].Id, 3);
    EXPECT_EQ(state.symbols.functionArity[3], 2);
    writeFile("init.txt", InitText(2, 7));
    ASSERT_EQ(ReadInitFile(), HarnessFile::Read);
    EXPECT_EQ(state.settings.ErrorType, 7);

    // No terminals: -1, and the constants are not read.
    state.settings.NCnumconsts = 42;
    writeFile("init.txt", InitText(0));
    EXPECT_EQ(ReadInitFile(), HarnessFile::ZeroValue);
    // The file offers 2 constants, so 42 shows that reading stopped at the zero; the 0 itself has
    // already been stored.
    EXPECT_EQ(state.settings.NCnumconsts, 42);
    EXPECT_EQ(state.settings.nTerminals, 0);
}

TEST_F(HARNESS_SUITE(HarnessTest), ValuesBeyondTheEnginesLimitsAreRefused)
{
    // Text that does not contain the phrase comes back unchanged and thus valid, so a misspelt
    // phrase makes the refusal check below fail.
    const auto replacedIn = [](const std::string& text, const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        return at == std::string::npos ? text : text.substr(0, at) + to + text.substr(at + from.size());
    };
    const auto replaced = [&](const std::string& from, const std::string& to) {
        return replacedIn(InitText(), from, to);
    };
    // Built-in 6 has arity 1.
    const std::string arityOneWithMinimumTwo =
        replacedIn(replaced("4 functions", "7 functions"), "1 minArity", "2 minArity");
    // Apart from the arity case, each text changes one value of a valid file. 59 functions bring
    // in entry 58, whose arity of 3 exceeds the maximum of 2, and 3.5 is refused because a whole
    // number must use up its token.
    for (const std::string& text :
         {replaced("1 genes", "65 genes"), replaced("40 chromosomes", "8193 chromosomes"),
          replaced("+ linking", "x linking"), replaced("4 functions", "59 functions"),  // built-in 58 has arity 3
          arityOneWithMinimumTwo, replaced("2 maxArity", "5 maxArity"), replaced("0.044 mutation", "1.5 mutation"),
          replaced("3 head", "3.5 head"), replaced("3 head", "1200 head"), replaced("0 udfs", "101 udfs")}) {
        writeFile("init.txt", text);
        EXPECT_EQ(ReadInitFile(), HarnessFile::BadValue) << text;
    }
    // The counterparts that must pass: built-in 6 with its one argument is fine once the minimum
    // arity is 1, and user functions may be present.
    for (const std::string& text : {replaced("4 functions", "7 functions"), replaced("0 udfs", "2 udfs")}) {
        writeFile("init.txt", text);
        EXPECT_EQ(ReadInitFile(), HarnessFile::Read) << text;
    }
}

TEST_F(HARNESS_SUITE(HarnessTest), TheTestUserFunctionsTakeTheFirstInput)
{
    writeFile("init.txt", InitText());
    writeFile("data.txt", SumData());
    ASSERT_EQ(ReadInitFile(), HarnessFile::Read);
    ASSERT_EQ(InitRunDimensions(), EngineResult::Done);
    ASSERT_EQ(ReadDataFile(), HarnessFile::Read);
    // Row 9 holds 10, 15 and 25; column 2 is the target, after the two inputs.
    EXPECT_EQ(state.sampleMatrix.row(9)[2], 25.0);
    FillTestUserFunctionValues();
    const double* values = state.pValuesUDFs.data() + UserFunctionStride;  // sample 1: x = 2
    // With x = 2 the constants build gives 5 * 16 = 80 and 80 + 32 + 12 + 4 + 1 = 129, the plain
    // build 16 and 16 + 8 = 24.
    EXPECT_EQ(values[0], WithConstants ? 80.0 : 16.0);
    EXPECT_EQ(values[1], WithConstants ? 129.0 : 24.0);
}

TEST_F(HARNESS_SUITE(HarnessTest), AHeadSymbolBeyondTheRunsSymbolsListsItsChromosome)
{
    writeFile("init.txt", InitText());
    writeFile("data.txt", SumData());
    ASSERT_EQ(ReadInitFile(), HarnessFile::Read);
    ASSERT_EQ(InitRunDimensions(), EngineResult::Done);
    ASSERT_EQ(BuildSymbolTable(), EngineResult::Done);
    ASSERT_EQ(AllocateArrays(), EngineResult::Done);
    std::fill(state.arrays.pCromossomaNumerico.begin(), state.arrays.pCromossomaNumerico.end(), 1);
    // Position 2 is the last one of a head of 3, so the end of the scanned range is covered too.
    state.arrays.chromosome(3)[2] = 9;  // beyond 4 functions, 2 terminals and the placeholder
    ASSERT_TRUE(OpenDiagnosticStream("OutputFile.doc"));
    CheckHeadSymbols();
    // Closing writes out what is still buffered before the file is read back.
    CloseDiagnosticStream();
    QFile log(dir.filePath("OutputFile.doc"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // A head of 3 with arity 2 has a tail of 3 * (2 - 1) + 1 = 4, so 7 symbols; the constants
    // build adds 4 Dc positions and lists 11.
    const QString symbols = WithConstants ? "1 1 9 1 1 1 1 1 1 1 1 " : "1 1 9 1 1 1 1 ";
    EXPECT_EQ(QString::fromUtf8(log.readAll()), "Cromossoma 3 - > " + symbols + "\n");
}

TEST_F(HARNESS_SUITE(HarnessTest), ASeriesIsEmbeddedInLaggedSamples)
{
    struct Case {
        Long d;
        Long samples;
        double firstValue;  // of the first sample: the values before it are passed over
    };
    for (const Case& c : {Case{4, 16, 0.0}, Case{6, 12, 2.0}}) {
        // Set anew for each case, because a successful embedding overwrites both settings.
        state.settings.nSamples = 23;
        state.settings.nTerminals = 0;
        ASSERT_EQ(AllocSampleMatrix(23, 0), EngineResult::Done);
        // Every value equals its index, so a cell tells which place of the series it came from.
        for (Long r = 0; r < 23; ++r)
            state.sampleMatrix.row(r)[0] = r;
        ASSERT_EQ(EmbedTimeSeries(c.d, 3), 0);
        EXPECT_EQ(state.settings.nSamples, c.samples);
        EXPECT_EQ(state.settings.nTerminals, c.d);
        const Long last = c.samples - 1;
        for (Long col = 0; col <= c.d; ++col) {
            EXPECT_EQ(state.sampleMatrix.row(0)[col], c.firstValue + col);
            EXPECT_EQ(state.sampleMatrix.row(last)[col], c.firstValue + last + col);
        }
        // Of 23 values the last 3 are testing points, so index 19 is the final target for either
        // d.
        EXPECT_EQ(state.sampleMatrix.row(last)[c.d], 19.0) << "the last value before the testing points";
    }
    EXPECT_EQ(EmbedTimeSeries(0, 3), -1);
    // nSamples is 12 after the last case, so n = 9, k = 9 and samples = 9 - 9 - 20, far below 1.
    EXPECT_EQ(EmbedTimeSeries(20, 3), -1);
}

}  // namespace
