/*
 * Creates the random population and its constants, and checks or prints chromosomes symbol by
 * symbol. CurrentSymbolDomains turns the loaded settings into adjoining ranges of symbol numbers;
 * the creation passes draw from these ranges and InDomain tests against them, so a change to one
 * side needs the same change to the other. All of it works on the shared `state`, whose settings,
 * dimensions, symbol tables and arrays must be in place first.
 */
#include "Chromosome.h"

#include "ConstantPool.h"

#include "Allocation.h"
#include "EngineOutput.h"
#include "EngineState.h"
#include "Random.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace engine {

namespace {

// The region a position of a gene belongs to.
enum class Region { Head, Tail, Dc };

// `position` counts from the start of the gene, not of the chromosome. With Head 3 and a tail of
// 4, positions 0 to 2 are head, 3 to 6 tail, and 7 onwards Dc.
Region RegionOf(Long position)
{
    const Long head = state.settings.Head;
    if (position < head)
        return Region::Head;
    return position < head + state.dims.tailLength ? Region::Tail : Region::Dc;
}

// With 4 functions, 1 user function, 2 terminals, the placeholder and 10 constants, a head takes 1
// to 8, a tail 6 to 8 and a Dc position 9 to 18. In the plain build lastConstant equals
// lastHeadSymbol, so no value fits a Dc position.
bool InDomain(Region region, Long value, const SymbolDomains& d)
{
    switch (region) {
    case Region::Head:
        return value >= 1 && value <= d.lastHeadSymbol;
    case Region::Tail:
        return value > d.lastUserFunction && value <= d.lastHeadSymbol;
    case Region::Dc:
        return value > d.lastHeadSymbol && value <= d.lastConstant;
    }
    return false;
}

// Calls fill(chromosome row, gene start) for every gene of every chromosome, in that order.
template <typename Fill>
void ForEveryGene(Fill fill)
{
    const Long geneLength = state.dims.geneLength;
    for (Long c = 0; c < state.settings.Chromosomes; ++c) {
        Long* row = state.arrays.chromosome(static_cast<size_t>(c));
        for (Long g = 0; g < state.settings.Genes; ++g)
            fill(row, g * geneLength);
    }
}

// Positions first … last - 1 of every gene: number `a` when the range a … b is that one number,
// otherwise a draw from it.
void FillPositions(Long first, Long last, Long a, Long b)
{
    // A range of one number is written without calling RandomInt.
    ForEveryGene([&](Long* row, Long start) {
        for (Long i = first; i < last; ++i)
            row[start + i] = a == b ? a : RandomInt(a, b);
    });
}

// Writes four rows: symbol numbers, their characters, then arity and calculadora number. The last
// two rows stop at the built-in functions, so they are shorter than the first two when other
// symbols exist.
void WriteSymbolList(std::ostream& out)
{
    const SymbolDomains d = CurrentSymbolDomains();
    const SymbolTables& t = state.symbols;
    for (Long n = 1; n <= d.lastConstant; ++n)
        out << n << "  ";
    out << '\n';
    for (Long n = 1; n <= d.lastConstant; ++n)
        out << SymbolCharacter(n) << "  ";
    out << '\n';
    for (Long f = 0; f < t.nFunctions; ++f)
        out << t.functionArity[static_cast<size_t>(f)] << "  ";
    out << '\n';
    for (Long f = 0; f < t.nFunctions; ++f)
        out << t.functionNumber[static_cast<size_t>(f)] << "  ";
    out << "\n\n";
}

}  // namespace

// Computed afresh from `state` at each call; a copy that is kept does not follow later changes to
// the settings or symbol tables.
SymbolDomains CurrentSymbolDomains()
{
    const SymbolTables& t = state.symbols;
    SymbolDomains d;
    d.lastFunction = t.nFunctions;
    d.lastUserFunction = t.nFunctions + t.nUDFs;
    d.lastHeadSymbol = d.lastUserFunction + state.settings.nTerminals + (WithConstants ? 1 : 0);
    d.lastConstant = d.lastHeadSymbol + (WithConstants ? state.settings.NCnumconsts : 0);
    return d;
}

// Symbol numbers start at 1 and table entries at 0. The test for numbers below 1 comes first, so
// that a negative number is not cast to a huge index.
char SymbolCharacter(Long number)
{
    const std::vector<SymbolRecord>& table = state.symbols.symbolTable;
    if (number < 1 || static_cast<size_t>(number) > table.size() || table[number - 1].Symbol.empty())
        return 0;
    return table[number - 1].Symbol.front();
}

void CreateRandomPopulation()
{
    const SymbolDomains d = CurrentSymbolDomains();
    const Long head = state.settings.Head;
    const Long tailEnd = head + state.dims.tailLength;

    // The root is drawn from functions and user functions only, so no gene starts with a terminal
    // or the placeholder.
    ForEveryGene([&](Long* row, Long start) { row[start] = RandomInt(1, d.lastUserFunction); });
    FillPositions(1, head, 1, d.lastHeadSymbol);
    // Tails get no functions, so a tail position never asks for further arguments and the gene's
    // tree can close.
    FillPositions(head, tailEnd, d.lastUserFunction + 1, d.lastHeadSymbol);
    if constexpr (WithConstants)
        FillPositions(tailEnd, state.dims.geneLength, d.lastHeadSymbol + 1, d.lastConstant);

    if (std::ostream* out = DiagnosticStream())
        WriteSymbolList(*out);
}

void CreateRandomConstants()
{
    if constexpr (!WithConstants)
        return;
    std::vector<double>& constants = state.arrays.valoresRandomConstants;
    // Without sign balancing the constants are filled directly, with no second draw from a pool.
    if (!UsesSignBalancedPool()) {
        FillConstantPool(constants);
        return;
    }
    // Every constant is drawn, with replacement, from a sign-balanced pool of as many entries.
    const long long total = static_cast<long long>(constants.size());
    // An empty array would make `last` -1, an invalid upper bound for the draws below.
    if (total < 1)
        return;
    const Long last = static_cast<Long>(total - 1);
    std::vector<double> pool;
    if (!TryAllocate(pool, static_cast<size_t>(total))) {
        // Without room for the pool each constant is the entry of a random pool position, drawn
        // when it is needed: the same distribution.
        for (double& constant : constants)
            constant = SignBalancedEntry(RandomInt(0, last), total);
        return;
    }
    FillConstantPool(pool);
    // As entries are drawn with replacement, one may appear several times and another not at all:
    // the balance of signs is exact in the pool, only approximate in the constants.
    for (double& constant : constants)
        constant = pool[static_cast<size_t>(RandomInt(0, last))];
}

// Stops at the first symbol out of place and writes nothing; ReportChromosomeErrors applies the
// same test to the whole population and names each misfit.
Long IsValidChromosome()
{
    const SymbolDomains d = CurrentSymbolDomains();
    const Long geneLength = state.dims.geneLength;
    const Long* row = state.arrays.chromosome(0);
    for (Long g = 0; g < state.settings.Genes; ++g)
        for (Long i = 0; i < geneLength; ++i)
            if (!InDomain(RegionOf(i), row[g * geneLength + i], d))
                return 0;
    return 1;
}

// Copies only as many characters as both the buffer and the chromosome have, leaves the rest of
// the buffer as it was and adds no terminating zero.
void BuildSymbolicChromosome(Long c)
{
    std::vector<char>& text = state.arrays.pCromossomaSimbolico;
    const Long* row = state.arrays.chromosome(static_cast<size_t>(c));
    const size_t length = std::min(text.size(), static_cast<size_t>(state.dims.chromosomeLength));
    for (size_t i = 0; i < length; ++i)
        text[i] = SymbolCharacter(row[i]);
}

void ReportChromosomeErrors()
{
    // Indexed by the value of Region, so the texts must stay in the order Head, Tail, Dc.
    static const char* const messages[] = {"Erro na cabeça do crom. ", "Erro na cauda do crom. ",
                                           "Erro no DC do crom. "};
    const SymbolDomains d = CurrentSymbolDomains();
    const Long geneLength = state.dims.geneLength;
    for (Long c = 0; c < state.settings.Chromosomes; ++c) {
        const Long* row = state.arrays.chromosome(static_cast<size_t>(c));
        for (Long g = 0; g < state.settings.Genes; ++g)
            for (Long i = 0; i < geneLength; ++i) {
                const Region region = RegionOf(i);
                if (InDomain(region, row[g * geneLength + i], d))
                    continue;
                // Chromosome and gene are counted from 0 and the position is not named, so three
                // misfits in one head give three identical lines.
                const std::string line =
                    messages[static_cast<int>(region)] + std::to_string(c) + ", gene " + std::to_string(g);
                if (std::ostream* out = DiagnosticStream())
                    *out << line << '\n';
                WriteErrorLine(line);
            }
    }
}

}  // namespace engine
