/*
 * Copies chromosomes given in external symbol codes into slots of the working arrays, and writes
 * the best one back out in such codes. The loads compare the length with the loaded run's layout
 * before they write, so the run must be set up first. LoadHostModel and LoadTestModel fill slot 0
 * and then run the validity check; LoadModelIntoSlot and LoadTreeModel leave that check to their
 * callers.
 */
#include "HostModel.h"

#include "Chromosome.h"
#include "GeneLayout.h"
#include "SymbolMapping.h"

#include <algorithm>

namespace engine {

namespace {

Long* Slot(Long slot)
{
    return state.arrays.chromosome(static_cast<size_t>(slot));
}

bool HasRunLength(std::span<const Long> codes)
{
    return codes.size() == static_cast<size_t>(CurrentGeneLayout().length);
}

// Stores the internal symbol of every code in the slot.
void MapCodes(Long slot, std::span<const Long> codes)
{
    std::transform(codes.begin(), codes.end(), Slot(slot), ExternalToInternal);
}

Long Validated()
{
    return IsValidChromosome() == 1 ? EngineResult::Done : EngineResult::InvalidModel;
}

}  // namespace

#if ENGINE_RNC

Long LoadModelIntoSlot(Long slot, std::span<const Long> codes, std::span<const double> constants)
{
    const GeneLayout g = CurrentGeneLayout();
    // Both sizes are checked before anything is copied, so a rejected model leaves the slot as it
    // was.
    if (!HasRunLength(codes) || constants.size() != static_cast<size_t>(g.chromosomeConstants()))
        return EngineResult::InvalidModel;
    // Value n belongs to gene n div NC at index n mod NC: the slot's constants in their order.
    std::copy(constants.begin(), constants.end(), state.arrays.constants(static_cast<size_t>(slot), 0));
    MapCodes(slot, codes);
    return EngineResult::Done;
}

Long LoadHostModel(std::span<const Long> codes, std::span<const double> constants)
{
    if (const Long code = LoadModelIntoSlot(0, codes, constants); code != EngineResult::Done)
        return code;
    return Validated();
}

Long LoadTestModel(std::span<const Long> codes, std::span<const double> constants)
{
    return LoadHostModel(codes, constants);
}

double BestConstantValue(Long gene, Long symbol)
{
    const GeneLayout g = CurrentGeneLayout();
    // The constants' symbols follow the last head symbol: if that is 12, symbol 13 is constant 0
    // and symbol 15 is constant 2.
    const Long k = symbol - CurrentSymbolDomains().lastHeadSymbol - 1;
    if (gene < 0 || gene >= g.genes || k < 0 || k >= g.constants)
        return 0.0;
    return state.arrays.constants(static_cast<size_t>(state.run.bestIndex), static_cast<size_t>(gene))[k];
}

#else

Long LoadHostModel(std::span<const Long> codes)
{
    if (!HasRunLength(codes))
        return EngineResult::InvalidModel;
    Long* row = Slot(0);
    for (size_t p = 0; p < codes.size(); ++p) {
        row[p] = ExternalToInternal(codes[p]);
        // Stops at the first unknown code, with slot 0 already partly overwritten. LoadTestModel
        // maps every code and leaves the verdict to the validity check.
        if (row[p] == EngineResult::UnknownSymbol)
            return EngineResult::UnknownSymbol;
    }
    return Validated();
}

Long LoadTestModel(std::span<const Long> codes)
{
    if (!HasRunLength(codes))
        return EngineResult::InvalidModel;
    MapCodes(0, codes);
    return Validated();
}

#endif

Long LoadTreeModel(Long slot, std::span<const Long> codes)
{
    if (!HasRunLength(codes))
        return EngineResult::InvalidModel;
    if constexpr (!WithConstants) {
        MapCodes(slot, codes);
        return EngineResult::Done;
    }
    const GeneLayout g = CurrentGeneLayout();
    Long* row = Slot(slot);
    for (size_t p = 0; p < codes.size(); ++p) {
        const Long code = codes[p];
        // The position within the gene decides: with h + t = 17 and genes of 26, position 43 is 43
        // mod 26 = 17, the first Dc position of the second gene.
        if (static_cast<Long>(p % static_cast<size_t>(g.gene)) >= g.headAndTail())
            row[p] = 0;  // Dc position
        else
            row[p] = code > FirstConstantCode ? ExternalToInternal(code) : code;  // a constant reference stays
    }
    return EngineResult::Done;
}

void WriteBestModelCodes(std::span<Long> buffer)
{
    const WorkingArrays& a = state.arrays;
    const Long best = state.run.bestIndex;
    const size_t length = a.chromosomeLength;
    const bool inPlace = !a.pCromossomaNumerico.empty() && best >= 0 && static_cast<size_t>(best) < a.chromosomes &&
                         a.pCromossomaNumerico.size() >= a.chromosomes * length;
    // Returns without a signal and leaves the buffer untouched, so a caller that must notice this
    // has to fill it beforehand.
    if (!inPlace || buffer.size() != length || length != static_cast<size_t>(CurrentGeneLayout().length))
        return;
    // Chromosomes lie end to end: with length 40, best index 3 starts at 120.
    const Long* row = a.pCromossomaNumerico.data() + static_cast<size_t>(best) * length;
    std::transform(row, row + length, buffer.begin(), InternalToExternal);
}

}  // namespace engine
