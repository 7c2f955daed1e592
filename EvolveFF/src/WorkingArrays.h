#pragma once

#include "CacheLineBuffer.h"
#include "EngineDefs.h"
#include "LayoutNode.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// Which chromosomes' outputs pResultadoMultigenes holds.
enum class OutputColumns {
    Population,  // every chromosome's: the per-sample evaluator's passes and the console driver
    Group,       // a group of LineGroup chromosomes at a time, then the best one's: the evolution
    Model,       // slot 0's, with every population array sized for that one chromosome: the paths
                 // that evaluate one model
};

// The working arrays of one run, each one contiguous block, sized by the run's population (N),
// genes (G), chromosome length (L), constants per gene (NC), samples (S) and levels (lv).
// Use the accessors: they hide the strides.
struct WorkingArrays {
    std::vector<Long> pCromossomaNumerico;   // N chromosomes of L internal symbols
    std::vector<char> pCromossomaSimbolico;  // L characters; constants build only
    std::vector<uint8_t> pIsErrorFree;       // N flags
    std::vector<uint8_t> pIsDefined;         // S flags
    std::vector<double> pParseTreeCalc;      // lv rows of ParseTreeWidth
    // The tree layout's grid, allocated by AllocateLayoutGrid.
    std::vector<Long> pParseTreeAri;                      // lv + 100 rows of LayoutGridWidth
    std::vector<Long> pParseTreeDir;                      // lv + 100 rows of LayoutGridWidth
    std::vector<LayoutNode> pParseTreePos;                // lv + 100 rows of LayoutGridWidth
    std::vector<double> pResultadoGene;                   // S rows of G gene values
    LineBuffer pResultadoMultigenes;                      // S rows of the outputs of the chromosomes it holds
    std::vector<Long> pParseTreeRef;                      // lv rows of ParseTreeWidth
    std::vector<double> pArrayFitnesses;                  // N fitnesses
    std::vector<Long> pMelhorCromossoma;                  // L internal symbols of the saved best chromosome
    std::vector<double> valoresRandomConstants;           // N × G × NC; constants build only
    std::vector<double> pValoresRandConstMelhorPrograma;  // G × NC; constants build only
    // The roulette's scratch, kept from one generation to the next.
    std::vector<double> pFatiaRoleta;               // N slices
    std::vector<Long> pCromossomaSorteado;          // N chromosomes drawn
    std::vector<double> valoresRandConstSorteadas;  // their constants; constants build only

    // Strides fixed by AllocateArrays.
    size_t chromosomeLength = 0;
    size_t genes = 0;
    size_t chromosomes = 0;
    size_t constantsPerGene = 0;
    // pResultadoMultigenes holds the outputs of chromosomes firstOutput … firstOutput +
    // outputStride − 1 (those past the population are padding, so that rows are whole lines).
    size_t outputStride = 0;
    size_t firstOutput = 0;

    Long* chromosome(size_t i) { return pCromossomaNumerico.data() + i * chromosomeLength; }
    double& geneValue(size_t sample, size_t gene) { return pResultadoGene[sample * genes + gene]; }
    // The output of a chromosome that the output matrix holds.
    double& modelOutput(size_t sample, size_t chromosome)
    {
        return pResultadoMultigenes[sample * outputStride + (chromosome - firstOutput)];
    }
    bool holdsOutputs(size_t chromosome) const
    {
        return chromosome >= firstOutput && chromosome - firstOutput < outputStride && !pResultadoMultigenes.empty();
    }
    // Makes the output matrix hold chromosomes first … first + columns − 1 on every sample; what it
    // held before is not kept in place. Throws std::bad_alloc without the memory.
    void holdOutputs(size_t first, size_t columns);
    double* constants(size_t chromosome, size_t gene)
    {
        return valoresRandomConstants.data() + (chromosome * genes + gene) * constantsPerGene;
    }
    double* bestConstants(size_t gene) { return pValoresRandConstMelhorPrograma.data() + gene * constantsPerGene; }
    double* parseTreeCalc(size_t level) { return pParseTreeCalc.data() + level * ParseTreeWidth; }
    Long* parseTreeRef(size_t level) { return pParseTreeRef.data() + level * ParseTreeWidth; }
    size_t layoutSlot(size_t level, size_t index) const { return level * LayoutGridWidth + index; }
};

// Allocates the working arrays for the loaded run, the output matrix holding `outputs`: 0, or
// 0x8007000E (the message naming the array goes to the error stream).
Long AllocateArrays(OutputColumns outputs = OutputColumns::Population);

// Allocates the tree layout's grid (pParseTreeAri, pParseTreeDir, pParseTreePos) for the loaded
// run, every slot empty; only the tree layout reads it. 0, or 0x8007000E as AllocateArrays.
Long AllocateLayoutGrid();

// The columns of an output matrix that holds the whole population: rows padded to whole lines.
size_t PopulationOutputColumns();

// The chromosomes that the arrays hold: the population, or one for arrays sized for one model.
Long HeldChromosomes();

// Releases every working array, the sample matrix, the user-function values and the symbol table.
// Safe when nothing is allocated.
void FreeArrays();

// Calls FreeArrays when it leaves scope, on every way out of an export, unless kept: the sequences
// that hold their arrays between calls keep them on success.
class ArraysRelease {
public:
    ArraysRelease() = default;
    ArraysRelease(const ArraysRelease&) = delete;
    ArraysRelease& operator=(const ArraysRelease&) = delete;
    ~ArraysRelease()
    {
        if (!kept_)
            FreeArrays();
    }
    void keep() { kept_ = true; }

private:
    bool kept_ = false;
};

}  // namespace engine
