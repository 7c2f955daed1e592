/*
 * Puts a synthetic run straight into the engine's shared state, so that evaluation can be measured
 * on known samples and a repeatable population. Install has to succeed first: the node count, the
 * share in error and the hand-written chromosome all work on the arrays it leaves there, and a
 * second Install replaces them. The chromosome and the straight-code expression are two forms of
 * one formula, so a change to either needs the same change in the other and in HandWrittenNodes.
 */
#include "BenchRun.h"

#include "Chromosome.h"
#include "EngineClock.h"
#include "EngineState.h"
#include "GeneExpression.h"
#include "ProcessorVectors.h"
#include "SymbolTable.h"
#include "WorkingArrays.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>

namespace enginebench {

using namespace engine;

// The four arithmetic functions come first in each set, and the others are appended.
// FillWithHandWrittenChromosome relies on that order for its symbol numbers 1 to 4.
std::vector<NativeFunction> Functions(FunctionSet set)
{
    std::vector<NativeFunction> functions{{0, 2, "+"}, {1, 2, "-"}, {2, 2, "*"}, {3, 2, "/"}};
    if (set == FunctionSet::Transcendental) {
        const std::vector<NativeFunction> more{
            {7, 1, "Exp"}, {18, 1, "Sin"}, {19, 1, "Cos"}, {26, 1, "Atan"}, {32, 1, "Tanh"}};
        functions.insert(functions.end(), more.begin(), more.end());
    } else if (set == FunctionSet::Elementary) {
        const std::vector<NativeFunction> more{
            {6, 1, "Sqrt"}, {7, 1, "Exp"}, {9, 1, "Ln"}, {18, 1, "Sin"}, {19, 1, "Cos"}};
        functions.insert(functions.end(), more.begin(), more.end());
    }
    return functions;
}

const char* FunctionSetName(FunctionSet set)
{
    switch (set) {
    case FunctionSet::Arithmetic:
        return "arithmetic";
    case FunctionSet::Transcendental:
        return "transcendental";
    default:
        return "elementary";
    }
}

std::vector<std::vector<double>> SampleRows(int count)
{
    uint64_t x = 0x9E3779B97F4A7C15ULL;
    const auto uniform = [&x] {
        // The product wraps modulo 2^64, as unsigned arithmetic does. The top 53 bits, which a
        // double holds exactly, are then scaled by 20 / 2^53: 2^52 gives 0.
        x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(x >> 11) * (20.0 / 9007199254740992.0) - 10.0;
    };
    std::vector<std::vector<double>> rows(static_cast<size_t>(count));
    for (std::vector<double>& row : rows) {
        row.resize(Inputs + 1);
        for (int i = 0; i < Inputs; ++i)
            row[static_cast<size_t>(i)] = uniform();
        // The target sits after the five inputs. Its divisor is at least 1, so it stays finite:
        // inputs 1, 2, 3, 4, 1 give 2 + 3 - 4 / 2 = 3.
        row[Inputs] = row[0] * row[1] + row[2] - row[3] / (row[4] * row[4] + 1.0);
    }
    return rows;
}

namespace {

std::string FunctionSetXml(FunctionSet set)
{
    std::string xml = "<FunctionSet><Dynamic>";
    for (const NativeFunction& f : Functions(set)) {
        const std::string arity = std::to_string(f.arity);
        // Symbols go into the attributes unescaped, so a new one must not contain a quote, & or <.
        xml += "<item index=\"" + std::to_string(f.number) + "\" name=\"" + f.symbol + "\" arity=\"" + arity +
               "\" selected=\"1\" editable=\"0\" shortdef=\"\" symbol=\"" + f.symbol +
               "\" weight=\"1\" itemtype=\"0\" paramlst=\"\"></item>";
    }
    return xml + "</Dynamic></FunctionSet>";
}

bool Check(Long code, const char* step)
{
    if (code == EngineResult::Done)
        return true;
    std::fprintf(stderr, "engine bench: %s failed with %d\n", step, code);
    return false;
}

}  // namespace

bool Install(const RunShape& shape)
{
    FreeArrays();
    ResetEngineState();
    RunSettings& s = state.settings;
    s.Chromosomes = shape.chromosomes;
    s.Genes = shape.genes;
    s.Head = shape.head;
    s.LinkingFunction = shape.linking;
    s.nTerminals = Inputs;
    s.nSamples = shape.samples;
    s.SelectionRange = 100.0;
    s.Precision = 0.01;
    s.CFFTimeout = 3000;
    s.NCnumconsts = shape.constantsPerGene;
    s.NClbound = -10.0;
    s.NCubound = 10.0;
    s.NCtype = 'F';
    // The || chain stops at the first step that fails, so one message is printed and the later
    // steps do not run.
    if (!Check(ReadFunctionSetXml(FunctionSetXml(shape.functions)), "the function set") ||
        !Check(InitRunDimensions(), "the dimensions") || !Check(AllocSampleMatrix(s.nSamples, Inputs), "the samples"))
        return false;
    const std::vector<std::vector<double>> rows = SampleRows(shape.samples);
    // Copies six values a row, the inputs and then the target; the matrix must be allocated by
    // then.
    for (Long r = 0; r < s.nSamples; ++r)
        std::copy(rows[static_cast<size_t>(r)].begin(), rows[static_cast<size_t>(r)].end(), state.sampleMatrix.row(r));
    if (!Check(BuildSymbolTable(), "the symbol table") || !Check(AllocateArrays(), "the arrays"))
        return false;
    // The fixed seed is in force only while the generator is seeded, then lifted, so later
    // seedings are not bound to it.
    testhook::FixSeed(20240601u);
    SeedRandomFromClock();
    testhook::FixSeed(std::nullopt);
    CreateRandomPopulation();
    CreateRandomConstants();
    return true;
}

double ThreadSeconds()
{
    // Time the thread spends asleep or waiting is not counted, nor is the work of other threads.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double WallSeconds()
{
    timespec t{};
    // The monotonic clock does not jump when the system time is set; only differences between two
    // readings mean anything.
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

long long EvaluatedNodes()
{
    long long nodes = 0;
    for (Long c = 0; c < state.settings.Chromosomes; ++c)
        for (Long g = 0; g < state.settings.Genes && state.arrays.pIsErrorFree[static_cast<size_t>(c)] == 1; ++g) {
            // The tree is addressed by level alone, so it is counted before the next gene is
            // expressed. A level ends at its first 0 or at the full width: gene 0 of the
            // hand-written chromosome gives 1 + 2 + 4 + 8 = 15.
            ExpressGene(c, g);
            for (Long level = 0; level < state.dims.nLevels; ++level) {
                const Long* row = state.arrays.parseTreeRef(static_cast<size_t>(level));
                for (Long i = 0; i < state.dims.levelWidth && row[i] != 0; ++i)
                    ++nodes;
            }
        }
    return nodes;
}

double ShareInError()
{
    const std::vector<uint8_t>& flags = state.arrays.pIsErrorFree;
    const auto inError = std::count(flags.begin(), flags.end(), uint8_t{0});
    // An empty population gives 0 instead of dividing by zero; 3 flags of 0 among 100 give 0.03.
    return flags.empty() ? 0.0 : static_cast<double>(inError) / static_cast<double>(flags.size());
}

void FillWithHandWrittenChromosome()
{
    const SymbolDomains d = CurrentSymbolDomains();
    std::map<std::string, Long> numbers{{"+", 1}, {"-", 2}, {"*", 3}, {"/", 4}};
    // Inputs are numbered right after the last user function: if that is 4, d0 is 5 and d4 is 9.
    for (int k = 0; k < Inputs; ++k)
        numbers[std::string(1, 'd') += std::to_string(k)] = d.lastUserFunction + 1 + k;
    // Each gene lists its tree level by level, left to right. In the second, * takes - and +,
    // which take d3, * and d4, d0; the inner * takes d1 and d2. The first has functions in its
    // first seven places, so the head must be at least 7 long.
    const std::vector<std::vector<std::string>> genes{
        {"/", "+", "*", "*", "-", "+", "-", "d0", "d1", "d2", "d3", "d4", "d0", "d1", "d2"},
        {"*", "-", "+", "d3", "*", "d4", "d0", "d1", "d2"},
        {"+", "*", "d2", "-", "d0", "d1", "d4"},
    };
    const Long geneLength = state.dims.geneLength;
    const Long headAndTail = state.settings.Head + state.dims.tailLength;
    for (Long c = 0; c < state.settings.Chromosomes; ++c) {
        Long* row = state.arrays.chromosome(static_cast<size_t>(c));
        for (Long g = 0; g < state.settings.Genes; ++g) {
            Long* gene = row + g * geneLength;
            const std::vector<std::string>& symbols = genes[static_cast<size_t>(g) % genes.size()];
            for (Long i = 0; i < geneLength; ++i) {
                if (i >= headAndTail)
                    gene[i] = d.lastHeadSymbol + 1;  // Dc: the first constant; no placeholder reads it
                else
                    gene[i] = i < static_cast<Long>(symbols.size()) ? numbers[symbols[static_cast<size_t>(i)]]
                                                                    : numbers["d0"];
            }
        }
    }
}

namespace {

// Inlined into each caller below, so that the loop is compiled for that caller's instruction set.
// The caller sizes out, and each of the five columns needs at least that many values.
[[gnu::always_inline]] inline void Expression(const std::vector<std::vector<double>>& columns, std::vector<double>& out)
{
    const double* d0 = columns[0].data();
    const double* d1 = columns[1].data();
    const double* d2 = columns[2].data();
    const double* d3 = columns[3].data();
    const double* d4 = columns[4].data();
    double* y = out.data();
    const size_t n = out.size();
    for (size_t s = 0; s < n; ++s) {
        const double gene0 = ((d0[s] * d1[s]) + (d2[s] - d3[s])) / ((d4[s] + d0[s]) * (d1[s] - d2[s]));
        const double gene1 = (d3[s] - d1[s] * d2[s]) * (d4[s] + d0[s]);
        const double gene2 = (d1[s] - d4[s]) * d0[s] + d2[s];
        y[s] = gene2 + (gene1 + gene0);
    }
}

#if defined(__x86_64__) && !defined(__clang__)
// Defined together with the three variants, so that the switch below names them only where they
// exist.
#define LEVEL_EXPRESSIONS 1
[[gnu::target("avx")]] void ExpressionAvx(const std::vector<std::vector<double>>& columns, std::vector<double>& out)
{
    Expression(columns, out);
}

[[gnu::target("avx2")]] void ExpressionAvx2(const std::vector<std::vector<double>>& columns, std::vector<double>& out)
{
    Expression(columns, out);
}

[[gnu::target("avx512f")]] void ExpressionAvx512(const std::vector<std::vector<double>>& columns,
                                                 std::vector<double>& out)
{
    Expression(columns, out);
}
#endif

}  // namespace

void HandWrittenExpression(const std::vector<std::vector<double>>& columns, std::vector<double>& out)
{
#ifdef LEVEL_EXPRESSIONS
    // A variant may run only on a processor that has its instructions, hence the choice at run
    // time; other levels take the plain build of the loop.
    switch (ProcessorVectors()) {
    case VectorLevel::Avx512:
        return ExpressionAvx512(columns, out);
    case VectorLevel::Avx2:
        return ExpressionAvx2(columns, out);
    case VectorLevel::Avx:
        return ExpressionAvx(columns, out);
    default:
        break;
    }
#endif
    Expression(columns, out);
}

}  // namespace enginebench
