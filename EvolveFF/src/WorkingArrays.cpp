/*
 * Sizes, allocates and frees the arrays that a run keeps in the shared `state`. AllocateArrays
 * reads the settings and dimensions, so both must be filled in before it; it fixes the strides
 * that the header's accessors use. holdOutputs may afterwards move the output matrix to another
 * range of chromosomes. FreeArrays gives back these arrays and also run data allocated elsewhere.
 */
#include "WorkingArrays.h"

#include "Allocation.h"
#include "EngineState.h"
#include "OutputLines.h"

#include <algorithm>

namespace engine {

void WorkingArrays::holdOutputs(size_t first, size_t columns)
{
    // A negative sample count becomes 0 here; cast straight to size_t it would turn into a huge
    // one.
    const size_t samples = static_cast<size_t>(std::max<Long>(state.settings.nSamples, 0));
    pResultadoMultigenes.resize(samples * columns);
    // Set only after the resize: if that throws, the offset and stride still describe the range
    // held before.
    firstOutput = first;
    outputStride = columns;
}

size_t PopulationOutputColumns()
{
    // The clamp comes before the cast, so a negative population asks for the columns of an empty
    // one.
    return WholeLines(static_cast<size_t>(std::max<Long>(state.settings.Chromosomes, 0)));
}

Long HeldChromosomes()
{
    // The fitness array has one entry per chromosome allocated, so its size tells how the run was
    // allocated: a population of 50 gives 50, but 1 after OutputColumns::Model, and 0 before any
    // allocation.
    return std::min<Long>(state.settings.Chromosomes, static_cast<Long>(state.arrays.pArrayFitnesses.size()));
}

Long AllocateArrays(OutputColumns outputs)
{
    WorkingArrays& a = state.arrays;
    const RunSettings& s = state.settings;
    // One model's arrays hold one chromosome.
    const long long n = outputs == OutputColumns::Model ? std::min<Long>(s.Chromosomes, 1) : s.Chromosomes;
    const long long g = s.Genes;
    const long long l = state.dims.chromosomeLength;
    const long long samples = s.nSamples;
    const long long levels = state.dims.nLevels;
    const long long nc = WithConstants ? s.NCnumconsts : 0;
    // The plain build also reports these four on the standard error stream.
    const bool plainAlsoStandardError = !WithConstants;

    a.chromosomeLength = static_cast<size_t>(l);
    a.genes = static_cast<size_t>(g);
    a.chromosomes = static_cast<size_t>(n);
    a.constantsPerGene = static_cast<size_t>(nc);
    // A negative population keeps its sign, so that ElementCount refuses it.
    long long outputStride = n;
    // Only the matrix's row width differs by case: the population padded to whole lines, a fixed
    // LineGroup however large the population, or for Model the bare count of at most 1.
    if (n >= 0 && outputs == OutputColumns::Population)
        outputStride = static_cast<long long>(WholeLines(static_cast<size_t>(n)));
    else if (n >= 0 && outputs == OutputColumns::Group)
        outputStride = static_cast<long long>(LineGroup);
    a.outputStride = static_cast<size_t>(outputStride);
    a.firstOutput = 0;

    // The chain stops at the first array that fails, and those already made stay allocated until
    // FreeArrays. In the plain build the constants' arrays are skipped without counting as a
    // failure.
    const bool allocated =
        AllocateNamed(a.pCromossomaNumerico, ElementCount({n, l}), "pCromossomaNumerico", plainAlsoStandardError) &&
        (!WithConstants || AllocateNamed(a.pCromossomaSimbolico, ElementCount({l}), "pCromossomaSimbolico")) &&
        AllocateNamed(a.pIsErrorFree, ElementCount({n}), "pIsErrorFree", plainAlsoStandardError) &&
        AllocateNamed(a.pIsDefined, ElementCount({samples}), "pIsDefined", plainAlsoStandardError) &&
        AllocateNamed(a.pParseTreeCalc, ElementCount({levels, ParseTreeWidth}), "pParseTreeCalc",
                      plainAlsoStandardError) &&
        AllocateNamed(a.pResultadoGene, ElementCount({samples, g}), "pResultadoGene") &&
        AllocateNamed(a.pResultadoMultigenes, ElementCount({samples, outputStride}), "pResultadoMultigenes") &&
        AllocateNamed(a.pParseTreeRef, ElementCount({levels, ParseTreeWidth}), "pParseTreeRef") &&
        AllocateNamed(a.pArrayFitnesses, ElementCount({n}), "pArrayFitnesses") &&
        AllocateNamed(a.pMelhorCromossoma, ElementCount({l}), "pMelhorCromossoma") &&
        (!WithConstants ||
         (AllocateNamed(a.valoresRandomConstants, ElementCount({n, g, nc}), "valoresRandomConstants") &&
          AllocateNamed(a.pValoresRandConstMelhorPrograma, ElementCount({g, nc}), "pValoresRandConstMelhorPrograma")));
    return allocated ? EngineResult::Done : EngineResult::OutOfMemory;
}

Long AllocateLayoutGrid()
{
    WorkingArrays& a = state.arrays;
    // The three grids share one slot count, so an index from layoutSlot fits each of them.
    const size_t slots = ElementCount({state.dims.nLevels + LayoutExtraLevels, LayoutGridWidth});
    const bool allocated = AllocateNamed(a.pParseTreeAri, slots, "pParseTreeAri") &&
                           AllocateNamed(a.pParseTreeDir, slots, "pParseTreeDir") &&
                           AllocateNamed(a.pParseTreePos, slots, "pParseTreePos");
    return allocated ? EngineResult::Done : EngineResult::OutOfMemory;
}

void FreeArrays()
{
    // The strides and firstOutput keep their old values, so they say nothing about whether memory
    // is held.
    WorkingArrays& a = state.arrays;
    Release(a.pParseTreeRef);
    Release(a.pResultadoGene);
    Release(a.pParseTreeCalc);
    Release(a.pParseTreeAri);
    Release(a.pParseTreeDir);
    Release(a.pParseTreePos);
    Release(a.pIsErrorFree);
    Release(a.pResultadoMultigenes);
    Release(a.pArrayFitnesses);
    Release(a.pMelhorCromossoma);
    Release(a.pCromossomaNumerico);
    Release(a.pCromossomaSimbolico);
    FreeSampleMatrix();
    Release(a.valoresRandomConstants);
    Release(a.pValoresRandConstMelhorPrograma);
    // These values and the symbol table below belong to `state`, not to WorkingArrays: after this
    // call a run needs them loaded again, not just its arrays allocated.
    Release(state.pValuesUDFs);
    Release(a.pIsDefined);
    Release(state.symbols.symbolTable);
}

}  // namespace engine
