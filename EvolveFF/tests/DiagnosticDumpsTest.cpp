/*
 * Exercises the engine's diagnostic dumps on a small synthetic run and compares the text file they
 * produce, line by line, with literal expectations. Set-up opens the diagnostic stream on a file
 * in the test's temporary directory; a test changes the engine state, calls the dumps, and only
 * then reads the text through lines(), which closes the stream. Expected lines differ by build,
 * chosen through WithConstants and ENGINE_RNC.
 */
#include "BreedingFixture.h"

#include "DiagnosticDumps.h"
#include "EngineOutput.h"

#include <QFile>
#include <QStringList>

using namespace engine;
using namespace enginetest;

namespace {

class ENGINE_SUITE(DiagnosticDumpsTest) : public BreedingTest {
protected:
    void SetUp() override
    {
        BreedingTest::SetUp();
        SyntheticRun run;  // +, *, d0, d1; head 3, one gene, two chromosomes
        // A fatal failure inside install() returns from install() alone; the wrapper makes it end
        // the set-up too.
        ASSERT_NO_FATAL_FAILURE(install(run));
        path = dir.filePath("OutputFile.doc");
        ASSERT_TRUE(OpenDiagnosticStream(path.toStdString()));
    }
    void TearDown() override
    {
        CloseDiagnosticStream();
        BreedingTest::TearDown();
    }

    QStringList lines()
    {
        // Closed before reading so that the file holds the whole text. No dump may follow in the
        // same test, and TearDown closes the stream a second time.
        CloseDiagnosticStream();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll()).split('\n');
    }

    QString path;
};

TEST_F(ENGINE_SUITE(DiagnosticDumpsTest), ParametersStandBetweenTwoLinesOfDashes)
{
    consoleDriver = {5, 200, "+*"};
    state.settings.Mutation = 0.044;
    DumpParameters();
    const QStringList out = lines();
    const QString dashes(WithConstants ? 66 : 64, '-');
    const int count = WithConstants ? 40 : 29;  // the values and the two lines of dashes
    // Splitting at '\n' leaves an empty string after the last newline, hence one entry more than
    // the lines written: 41 with constants, 30 without.
    ASSERT_EQ(out.size(), count + 1);
    EXPECT_EQ(out[0], dashes);
    EXPECT_EQ(out[count - 1], dashes);
    EXPECT_EQ(out[1], "Número de Runs: 5");
    EXPECT_EQ(out[2], "Número de gerações: 200");
    // The lines below are counted from this one, so the mutation rate stands at 18 with constants
    // and at 15 without.
    const int geneLine = WithConstants ? 10 : 7;
    const int geneLength = WithConstants ? 11 : 7;  // head 3, tail 4 and, with constants, Dc 4
    EXPECT_EQ(out[geneLine], QString("1 genes de %1 tamanho").arg(geneLength));
    EXPECT_EQ(out[geneLine + 1], "Linking function: +");
    EXPECT_EQ(out[geneLine + 7], "Function Set : +*");
    EXPECT_EQ(out[geneLine + 8], "Taxa de mutação: 0.044");
    EXPECT_EQ(out[count - 2], "Fitness máxima: 100");
    EXPECT_EQ(out.contains("Tipo de random constant: F"), WithConstants);
}

TEST_F(ENGINE_SUITE(DiagnosticDumpsTest), ChromosomesValuesAndSymbolsAreListed)
{
    setRow(1, std::vector<Long>(static_cast<size_t>(state.dims.chromosomeLength), 3));
    state.run.bestIndex = 1;
    DumpBestChromosome(4);
    DumpChromosome(1);
    // The run has chromosomes 0 and 1, so 2 is the first index past the end; no line for it is
    // expected below.
    DumpChromosome(2);  // no such chromosome
    const double values[2] = {1.5, -2.0};
    DumpValues(values, 2, "Valores");
    DumpSymbolTable();
    const QStringList out = lines();

    const QString symbols = QString("3 ").repeated(state.dims.chromosomeLength);
    // Columns are position, internal and external number. The internal number is the position plus
    // one; d0 and d1 are -1 and -2 outside.
    const QStringList table = WithConstants ? QStringList{"0\t1\t0",      "1\t2\t2",      "2\t3\t-1",    "3\t4\t-2",
                                                          "4\t5\t-40000", "5\t6\t-50000", "6\t7\t-50001"}
                                            : QStringList{"0\t1\t0", "1\t2\t2", "2\t3\t-1", "3\t4\t-2"};
    QStringList expected{"Geracao: 4",
                         symbols,
                         "",
                         "Cromossoma 1 - > " + symbols,
                         "",
                         "Valores",
                         "0 - 1.5",
                         "1 - -2",
                         "Function Set:",
                         "Posicao\tInterno\tExterno"};
    expected << table;
    // The table has 30 entries: the rest are empty.
    for (int i = static_cast<int>(table.size()); i < 30; ++i)
        expected << QString("%1\t0\t0").arg(i);
    expected << QString(51, '-') << ""
             << "";
    EXPECT_EQ(out, expected);
}

#if !ENGINE_RNC
TEST_F(ENGINE_SUITE(DiagnosticDumpsTest), AGenerationReportListsTheBestChromosomeWhenItsFitnessRose)
{
    // Internal numbers: 1, 3 and 4 come out as the external 0, -1 and -2.
    setRow(0, {1, 3, 4, 3, 3, 3, 3});  // + d0 d1 …
    state.run.bestIndex = 0;
    state.run.bestFitness = 12.5;
    state.run.bestRSquare = 0.25;
    state.arrays.pArrayFitnesses[0] = 12.5;
    testing::internal::CaptureStdout();
    DumpGenerationReport(3);
    DumpGenerationReport(4);  // no rise: standard output only
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "3: 12.5 = 0.25\n4: 12.5 = 0.25\n");
    EXPECT_EQ(state.run.lastRecordedFitness, 12.5);
    const QStringList out = lines();
    ASSERT_GE(out.size(), 2);
    EXPECT_TRUE(out[0].endsWith("-[3] = 12.5")) << out[0].toStdString();
    EXPECT_EQ(out[1], "0 -1 -2 -1 -1 -1 -1 - External Indexes:");
    // Nothing but line ends follows, so the second report added no listing.
    EXPECT_EQ(out.mid(2), (QStringList{"", ""}));
}
#endif

}  // namespace
