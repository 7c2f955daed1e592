/*
 * Drives whole evolutions from a console, with the global engine state linking the steps.
 * ConsoleTestDriver lets Prepare fill that state from the two input files, opens the log, seeds
 * the generator, allocates the arrays and then calls Run for each evolution. A pass of Run
 * evaluates the population, takes its statistics and breeds from them. Prepare has to come first,
 * because the sizes it reads decide how many samples are taken.
 */
#include "ConsoleTestDriver.h"

#include "HarnessFiles.h"

#include "Breeding.h"
#include "Chromosome.h"
#include "DcOperators.h"
#include "DiagnosticDumps.h"
#include "EngineClock.h"
#include "EngineOutput.h"
#include "EngineState.h"
#include "Fitness.h"
#include "GeneExpression.h"
#include "ModelEvaluation.h"
#include "Operators.h"
#include "Selection.h"
#include "Statistics.h"

#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace engine {

namespace {

constexpr const char* OutputFile = "OutputFile.doc";

// A line on the diagnostic stream and on standard output.
void WriteBoth(const std::string& line)
{
    if (std::ostream* out = DiagnosticStream())
        *out << line << std::endl;
    std::cout << line << std::endl;
}

void OpenOutputFile()
{
    if (!OpenDiagnosticStream(OutputFile))
        std::cout << "Unable to open output file for appending.\n";
}

// Writes the message on standard output; false.
bool Refused(const std::string& message)
{
    std::cout << message << std::endl;
    return false;
}

// Reads the files and prepares the engine in the order of a run; false, with a message, when a
// step fails.
bool Prepare()
{
    const Long init = ReadInitFile();
    if (init == HarnessFile::NotOpened)
        return Refused("Unable to open init.txt.");
    if (init == HarnessFile::ZeroValue)
        return Refused("init.txt: a required value is 0.");
    if (init != HarnessFile::Read)
        return Refused("init.txt: a value is missing, malformed or beyond the engine's limits.");
    if (const Long code = InitRunDimensions(); code != EngineResult::Done)
        return Refused("The run's sizes cannot be prepared (" + std::to_string(code) + ").");
    const Long data = ReadDataFile();
    if (data == HarnessFile::NotOpened)
        return Refused("Unable to open data.txt.");
    if (data == HarnessFile::BadValue)
        return Refused("data.txt: it holds fewer numbers than the samples need, or one is malformed.");
    // What is left here is EngineResult::OutOfMemory, which ReadDataFile returns beside the
    // HarnessFile codes.
    if (data != HarnessFile::Read)
        return Refused("No memory for the samples of data.txt.");
    if (BuildSymbolTable() != EngineResult::Done)
        return Refused("The symbol table cannot be built.");
    FillTestUserFunctionValues();
    return true;
}

// Selection, the operators and RestoreBest. The plain build breeds in the evolution's order; the
// constants build interleaves the Dc and constant operators with the others.
void Breed()
{
    if constexpr (!WithConstants) {
        BreedNextGeneration();
        return;
    }
    // RestoreBest runs after the last operator, so that none of them can alter what it puts back.
    RouletteSelection();
    RisTransposition();
    IsTransposition();
    DcTransposition();
    Inversion();
    DcInversion();
    Mutation();
    DcMutation();
    ConstantMutation();
    GeneTransposition();
    OnePointRecombination();
    TwoPointRecombination();
    GeneRecombination();
    RestoreBest();
}

// One run up to `limit` passes: true when its best fitness reached the maximum fitness.
bool Run(Long limit)
{
    RunScalars& r = state.run;
    // Counts bred generations, not passes: a pass that breeds nothing leaves it unchanged, and the
    // dumps are numbered by it.
    Long bred = 0;
    for (Long pass = 0; pass < limit; ++pass) {
        EvaluatePopulation(nullptr);
        CalculateTrainingFitness();
        CalculatePopulationStats();
        if (r.averageFitness > 0.0) {
            SaveBest(r.bestIndex);
#if ENGINE_RNC
            DumpBestChromosome(bred);
#else
            DumpGenerationReport(bred);
#endif
            Breed();
            ++bred;
        } else if (WithConstants && bred == 0) {
            CreateRandomPopulation();  // the constants stay
        }
        // Tested after the dump, so the population that reaches the maximum is still logged.
        if (r.bestFitness == r.maxFitness)
            return true;
    }
    return false;
}

}  // namespace

int ConsoleTestDriver()
{
    if (!Prepare())
        return 1;
    // Opened only after Prepare, so refused input files leave no log behind.
    OpenOutputFile();
    DumpParameters();
    SeedRandomFromClock();
    if (AllocateArrays() != EngineResult::Done) {
        CloseDiagnosticStream();
        return 1;
    }
    const Long runs = WithConstants ? consoleDriver.runs : 1;
    const Long limit = WithConstants ? consoleDriver.generations : PlainGenerationLimit;
    Long successes = 0;
    for (Long run = 0; run < runs; ++run) {
        state.run.lastRecordedFitness = 0.0;
        WriteBoth("Run N: " + std::to_string(run));
        CreateRandomPopulation();
        CreateRandomConstants();
        if (Run(limit))
            ++successes;
    }
    FreeArrays();
    if constexpr (WithConstants) {
        std::ostringstream rate;
        // The cast keeps the fraction: 1 success in 2 runs gives 0.5, where whole numbers would
        // give 0. FitsTheDriver has made sure that runs is at least 1.
        rate << "Taxa de sucesso: " << static_cast<double>(successes) / runs;
        WriteBoth(rate.str());
    }
    CloseDiagnosticStream();
    return 0;
}

void SetTestUserFunctionValues(Long s)
{
    const double x = state.sampleMatrix.row(s)[0];
    const double x2 = x * x;
    const double x3 = x2 * x;
    const double x4 = x3 * x;
    // Each sample has a block of UserFunctionStride values; the first two are written here
    // whatever nUDFs is.
    double* values = state.pValuesUDFs.data() + static_cast<size_t>(s) * UserFunctionStride;
    // For x = 3 the powers are 9, 27 and 81: the constants build stores 405 and 405 + 108 + 27 + 6
    // + 1 = 547, the plain build 81 and 108.
    if constexpr (WithConstants) {
        values[0] = 5 * x4;
        values[1] = 5 * x4 + 4 * x3 + 3 * x2 + 2 * x + 1;
    } else {
        values[0] = x4;
        values[1] = x4 + x3;
    }
}

void FillTestUserFunctionValues()
{
    for (Long s = 0; s < state.settings.nSamples; ++s)
        SetTestUserFunctionValues(s);
}

Long EmbedTimeSeries(Long d, Long t)
{
    RunSettings& settings = state.settings;
    const Long n = settings.nSamples - t;
    // d has to be known positive before it divides below, and the matrix must hold all nSamples
    // rows that are counted on.
    if (d < 1 || t < 0 || n < 0 || state.sampleMatrix.rows() < settings.nSamples)
        return -1;
    // With 23 samples, t = 3 and d = 6: n = 20, k = 2 and samples = 12. Row 0 takes values 2 to 8
    // and row 11 values 13 to 19, so the last target is value n - 1.
    const Long k = n % d;
    const Long samples = n - k - d;
    if (samples < 1)
        return -1;
    // Copied out first, because AllocSampleMatrix replaces the matrix that holds the series.
    std::vector<double> series(static_cast<size_t>(n));
    for (Long r = 0; r < n; ++r)
        series[static_cast<size_t>(r)] = state.sampleMatrix.row(r)[0];
    if (AllocSampleMatrix(samples, d) != EngineResult::Done)
        return -1;
    for (Long r = 0; r < samples; ++r)
        for (Long c = 0; c <= d; ++c)
            state.sampleMatrix.row(r)[c] = series[static_cast<size_t>(k + r + c)];
    // Changed last, so a refused call leaves both settings as they were.
    settings.nTerminals = d;
    settings.nSamples = samples;
    return 0;
}

void CheckHeadSymbols()
{
    // The sum is itself still allowed: 4 functions, 2 terminals and 1 placeholder give 7, and only
    // 8 and above are reported.
    const Long highest =
        state.symbols.nFunctions + state.symbols.nUDFs + state.settings.nTerminals + state.dims.nPlaceholders;
    if (state.arrays.pCromossomaNumerico.empty())
        return;
    // Bounded by the chromosome length, so the scan stays inside the row when Head is larger.
    const Long head = std::min(state.settings.Head, state.dims.chromosomeLength);
    for (Long c = 0; c < state.settings.Chromosomes; ++c) {
        const Long* row = state.arrays.chromosome(static_cast<size_t>(c));
        for (Long p = 0; p < head; ++p)
            if (row[p] > highest)
                DumpChromosome(c);
    }
}

#if !ENGINE_RNC
void ExpressBestChromosomeTest()
{
    OpenOutputFile();
    if (AllocateArrays() == EngineResult::Done) {
        for (Long g = 0; g < state.settings.Genes; ++g)
            ExpressGene(state.run.bestIndex, g);
    }
    FreeArrays();
}
#endif

}  // namespace engine
