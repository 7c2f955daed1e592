/*
 * Prints parts of the shared engine state as text for a console driver. Each dump asks for the
 * diagnostic stream first and returns when it is closed, except the generation report, which
 * writes its first line to standard output regardless. Dumps of a chromosome also check that the
 * row exists before reading it. Apart from the report, which updates the last recorded fitness,
 * they only read the state.
 */
#include "DiagnosticDumps.h"

#include "EngineOutput.h"
#include "EngineState.h"
#include "SymbolMapping.h"
#include "UserFunctions.h"

#include <algorithm>
#include <iostream>
#include <ostream>
#include <string>

namespace engine {

// DumpParameters prints these beside the engine's own settings; until they are filled in they show
// as two zeros and an empty word.
ConsoleDriverValues consoleDriver;

namespace {

// The internal symbols of chromosome c, each followed by one blank.
void WriteSymbols(std::ostream& out, Long c)
{
    const Long* row = state.arrays.chromosome(static_cast<size_t>(c));
    for (Long p = 0; p < state.dims.chromosomeLength; ++p)
        out << row[p] << ' ';
}

// A valid index alone does not prove that the rows exist, because the chromosome count is a
// setting kept apart from the array; hence the test for an empty array.
bool HasChromosome(Long c)
{
    return c >= 0 && c < state.settings.Chromosomes && !state.arrays.pCromossomaNumerico.empty();
}

}  // namespace

void DumpParameters()
{
    std::ostream* stream = DiagnosticStream();
    if (stream == nullptr)
        return;
    std::ostream& out = *stream;
    const RunSettings& s = state.settings;
    const Dimensions& d = state.dims;
    const SymbolTables& t = state.symbols;
    // One string serves as the opening and the closing line, two dashes longer in the constants
    // build.
    const std::string dashes(WithConstants ? 66 : 64, '-');
    out << dashes << std::endl;
    out << "Número de Runs: " << consoleDriver.runs << std::endl;
    out << "Número de gerações: " << consoleDriver.generations << std::endl;
    out << "Número de cromossomas: " << s.Chromosomes << std::endl;
    out << "Tamanho do cromossoma: " << d.chromosomeLength << std::endl;
    out << "Número de genes: " << s.Genes << std::endl;
    out << "Tamanho da cabeça: " << s.Head << std::endl;
    // Outside a template the compiler still checks a discarded branch, so the fields named here
    // must exist in both builds.
    if constexpr (WithConstants) {
        out << "Tamanho da cauda: " << d.tailLength << std::endl;
        out << "Tamanho do Dc: " << d.dcLength << std::endl;
        out << "Tamanho do gene: " << d.geneLength << std::endl;
    }
    // Unlike the lengths above, this line appears in both builds, so the plain build shows its
    // gene length only here.
    out << s.Genes << " genes de " << d.geneLength << " tamanho" << std::endl;
    out << "Linking function: " << s.LinkingFunction << std::endl;
    out << "Aridade mínima: " << t.minArity << std::endl;
    out << "Aridade máxima: " << t.maxArity << std::endl;
    out << "Número de funções: " << t.nFunctions << std::endl;
    out << "Número de UDFs: " << t.nUDFs << std::endl;
    out << "Número de terminais: " << s.nTerminals << std::endl;
    out << "Function Set : " << consoleDriver.functionSet << std::endl;
    out << "Taxa de mutação: " << s.Mutation << std::endl;
    out << "Taxa de inversão: " << s.Inversion << std::endl;
    out << "Taxa de 2-point recombinação: " << s.TwoPointRec << std::endl;
    out << "Taxa de 1-point recombinação: " << s.OnePointRec << std::endl;
    out << "Taxa de recombinação génica: " << s.GeneRec << std::endl;
    out << "Taxa de gene-transposição: " << s.GeneTransp << std::endl;
    out << "Taxa de RIS transposição: " << s.RIS << std::endl;
    out << "Taxa de IS transposição: " << s.IS << std::endl;
    if constexpr (WithConstants) {
        out << "Número de random constants: " << s.NCnumconsts << std::endl;
        out << "Tipo de random constant: " << s.NCtype << std::endl;
        out << "Limite inferior das random constants: " << s.NClbound << std::endl;
        out << "Limite superior das random constants: " << s.NCubound << std::endl;
        out << "Taxa de mutação do Dc: " << s.NCdcMutation << std::endl;
        out << "Taxa de inversão do Dc: " << s.NCdcInversion << std::endl;
        out << "Taxa de transposição do Dc: " << s.NCdcTransp << std::endl;
        out << "Taxa de mutação das random constants: " << s.NCmutation << std::endl;
    }
    out << "Teto do erro: " << s.SelectionRange << std::endl;
    out << "Precision: " << s.Precision << std::endl;
    out << "Rounding threshold: " << s.Threshold << std::endl;
    out << "Tipo de fitness function: " << s.ErrorType << std::endl;
    out << "Fitness máxima: " << state.run.maxFitness << std::endl;
    out << dashes << std::endl;
}

void DumpBestChromosome(Long generation)
{
    std::ostream* out = DiagnosticStream();
    // The best index starts at 0, which is a valid row number, so before the arrays are filled it
    // is the array test that stops the dump.
    if (out == nullptr || !HasChromosome(state.run.bestIndex))
        return;
    *out << "Geracao: " << generation << std::endl;
    WriteSymbols(*out, state.run.bestIndex);
    *out << std::endl << std::endl;
}

void DumpChromosome(Long c)
{
    std::ostream* out = DiagnosticStream();
    if (out == nullptr || !HasChromosome(c))
        return;
    *out << "Cromossoma " << c << " - > ";
    WriteSymbols(*out, c);
    *out << std::endl;
}

// The caller vouches that `values` holds `count` numbers. A count of 0 prints the title alone,
// while a null pointer prints nothing, not even the title.
void DumpValues(const double* values, Long count, const std::string& title)
{
    std::ostream* out = DiagnosticStream();
    if (out == nullptr || values == nullptr)
        return;
    *out << std::endl << title << std::endl;
    for (Long i = 0; i < count; ++i)
        *out << i << " - " << values[i] << std::endl;
}

void DumpSymbolTable()
{
    std::ostream* out = DiagnosticStream();
    if (out == nullptr)
        return;
    *out << "Function Set:" << std::endl;
    *out << "Posicao\tInterno\tExterno" << std::endl;
    const std::vector<SymbolRecord>& table = state.symbols.symbolTable;
    // A table of 12 records prints 12 lines and one of 1524 prints 30. The type is named because
    // the literal and size() differ in type, which std::min would not accept.
    const size_t entries = std::min<size_t>(30, table.size());
    for (size_t i = 0; i < entries; ++i)
        *out << i << '\t' << table[i].Number << '\t' << table[i].Id << std::endl;
    *out << std::string(51, '-') << std::endl << std::endl;
}

#if !ENGINE_RNC
// Compares the best fitness with the last recorded one, so a repeated call for an unchanged best
// prints only the line on standard output.
void DumpGenerationReport(Long generation)
{
    RunScalars& r = state.run;
    // 17 significant digits are enough to tell any two doubles apart. The former precision is put
    // back because std::cout is shared by the whole process.
    const std::streamsize precision = std::cout.precision(17);
    std::cout << generation << ": " << r.bestFitness << " = " << r.bestRSquare << std::endl;
    std::cout.precision(precision);
    // Written as a negated comparison so that a NaN fitness also returns here instead of being
    // taken for a rise.
    if (!(r.bestFitness > r.lastRecordedFitness) || !HasChromosome(r.bestIndex))
        return;
    // This happens before the stream is asked for, so a rise counts as recorded even while the
    // stream is closed. The evolution loop compares the same field when it decides whether to
    // record a model.
    r.lastRecordedFitness = r.bestFitness;
    std::ostream* out = DiagnosticStream();
    if (out == nullptr)
        return;
    *out << BestChromosomeText() << "-[" << generation << "]"
         << " = " << state.arrays.pArrayFitnesses[static_cast<size_t>(r.bestIndex)] << std::endl;
    const Long* row = state.arrays.chromosome(static_cast<size_t>(r.bestIndex));
    // Each symbol is translated to its external code here, whereas WriteSymbols prints the
    // internal numbers.
    for (Long p = 0; p < state.dims.chromosomeLength; ++p)
        *out << InternalToExternal(row[p]) << ' ';
    *out << "- External Indexes:" << std::endl << std::endl;
}
#endif

}  // namespace engine
