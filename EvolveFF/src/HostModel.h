#pragma once

#include "EngineDefs.h"

#include <span>

namespace engine {

// A host's array and its count as the engine reads it: empty for a null pointer or a negative
// count, so that a model of the wrong size is refused rather than read past its end.
template <typename T>
std::span<const T> HostArray(const T* first, int32_t count)
{
    if (first == nullptr || count < 0)
        return {};
    return {first, static_cast<size_t>(count)};
}

// Puts the host model into population slot 0 and checks it: 0, or -12007 when it has not the
// run's L codes (and, with constants, G × NC constants) or is not a valid chromosome. The plain
// build ends with -12001 at the first code without an entry in the symbol table.
#if ENGINE_RNC
Long LoadHostModel(std::span<const Long> codes, std::span<const double> constants);
#else
Long LoadHostModel(std::span<const Long> codes);
#endif

// Puts a model into population slot 0 for testing or prediction: as LoadHostModel in the constants
// build; the plain build maps every code and leaves a code without an entry to the check (-12007).
#if ENGINE_RNC
Long LoadTestModel(std::span<const Long> codes, std::span<const double> constants);
#else
Long LoadTestModel(std::span<const Long> codes);
#endif

#if ENGINE_RNC
// Fills population slot `slot` from the host's codes and constants (NC values per
// gene, gene after gene), a code without an entry stored as -999999. 0, or -12007 for a model that
// has not the run's sizes (nothing is then changed).
Long LoadModelIntoSlot(Long slot, std::span<const Long> codes, std::span<const double> constants);
#endif

// Fills population slot `slot` for the tree layout without checking it: with constants, head and
// tail codes above -50000 are mapped and constant references (-50000 and below) kept, Dc positions
// become 0; the plain build maps every code. 0, or -12007 for a model that has not L codes.
Long LoadTreeModel(Long slot, std::span<const Long> codes);

// Writes the symbol codes of the chromosome in slot bestIndex into `buffer` when a population is in
// place and the buffer holds exactly L codes; otherwise writes nothing.
void WriteBestModelCodes(std::span<Long> buffer);

#if ENGINE_RNC
// The value of the constant that constant symbol `symbol` names in gene `gene` of slot bestIndex;
// 0.0 for a gene or symbol outside the run.
double BestConstantValue(Long gene, Long symbol);
#endif

}  // namespace engine
