/*
 * Changes the Dc domains and the random constants of the population in place. The two mutations
 * derive their number of single writes from the size of the whole population and may hit one place
 * twice, while inversion and transposition first choose chromosomes and then change one gene of
 * each. All of them read the layout afresh from the shared state and leave without drawing when
 * there is too little to change.
 */
#include "DcOperators.h"

#include "Allocation.h"
#include "Chromosome.h"
#include "ConstantPool.h"
#include "GeneLayout.h"
#include "Operators.h"
#include "Random.h"

#include <algorithm>
#include <array>
#include <vector>

namespace engine {

namespace {

Long* Row(Long c)
{
    return state.arrays.chromosome(static_cast<size_t>(c));
}

// First Dc position of gene j.
Long DcStart(const GeneLayout& g, Long j)
{
    // With genes of 20 symbols and a head and tail of 13 together, the domain of gene 2 starts at
    // 2 * 20 + 13 = 53.
    return j * g.gene + g.headAndTail();
}

}  // namespace

// For the domain a b c d e f at 0, length 2, source 1 and end 4, b c is saved, c d e moves to the
// front and b c lands on 3 and 4: c d e b c f.
void MoveWithinDc(Long* row, Long dcStart, Long length, Long source, Long end)
{
    std::array<Long, MaxChromosomeLength> transposon;
    // The segment is saved first because the shift below may overwrite it.
    std::copy_n(row + source, length, transposon.begin());
    // Source and destination may overlap; a forward copy is right here because the destination
    // starts before the source.
    std::copy(row + dcStart + length, row + end + 1, row + dcStart);
    std::copy_n(transposon.begin(), length, row + end - length + 1);
}

void DcMutation()
{
    const GeneLayout g = CurrentGeneLayout();
    if (g.dc < 1)
        return;
    const Long lastHeadSymbol = CurrentSymbolDomains().lastHeadSymbol;
    const double positions = static_cast<double>(g.dc) * g.genes * g.chromosomes;
    // The product is truncated: 900 positions at a rate of 0.044 give 39 writes, and a product
    // below 1 gives none.
    const Long count = static_cast<Long>(positions * state.settings.NCdcMutation);
    for (Long m = 0; m < count; ++m) {
        int drawn[4];
        DrawFour(drawn);
        const Long c = NaturalIntOf(drawn[0], 0, g.chromosomes - 1);
        const Long gene = NaturalIntOf(drawn[1], 0, g.genes - 1);
        const Long p = NaturalIntOf(drawn[2], g.headAndTail(), g.headAndTail() + g.dc - 1);
        // The symbols of the constants follow the last head symbol: with lastHeadSymbol 9 and 10
        // constants the bounds are 10 and 19.
        const Long symbol = NaturalIntOf(drawn[3], lastHeadSymbol + 1, lastHeadSymbol + g.constants);
        Row(c)[gene * g.gene + p] = symbol;
    }
}

bool ConstantMutation()
{
    const GeneLayout g = CurrentGeneLayout();
    if (g.constants < 1)
        return true;
    const double constants = static_cast<double>(g.constants) * g.genes * g.chromosomes;
    const Long count = static_cast<Long>(constants * state.settings.NCmutation);
    if (count < 1)
        return true;
    std::vector<double> pool;
    if (!AllocateNamed(pool, static_cast<size_t>(count), "pPoolRandomConstants"))
        return false;
    FillConstantPool(pool);
    for (Long m = 0; m < count; ++m) {
        int drawn[4];
        DrawFour(drawn);
        const Long c = NaturalIntOf(drawn[0], 0, g.chromosomes - 1);
        const Long gene = NaturalIntOf(drawn[1], 0, g.genes - 1);
        const Long k = NaturalIntOf(drawn[2], 0, g.constants - 1);
        // Entries are drawn with replacement, so one pool value may be used several times and
        // another not at all.
        const Long entry = NaturalIntOf(drawn[3], 0, count - 1);
        state.arrays.constants(static_cast<size_t>(c), static_cast<size_t>(gene))[k] = pool[static_cast<size_t>(entry)];
    }
    return true;
}

void DcInversion()
{
    const GeneLayout g = CurrentGeneLayout();
    const double rate = state.settings.NCdcInversion;
    if (g.dc < 2)
        return;
    for (const Long c : ChooseChromosomes(ChosenCount(rate), rate)) {
        const Long start = DcStart(g, RandomInt(0, g.genes - 1));
        InvertDrawnSegment(Row(c), start, start + g.dc - 1);
    }
}

void DcTransposition()
{
    const GeneLayout g = CurrentGeneLayout();
    const double rate = state.settings.NCdcTransp;
    if (g.dc < 2)
        return;
    for (const Long c : ChooseChromosomes(ChosenCount(rate), rate)) {
        const Long j = RandomInt(0, g.genes - 1);
        const Long start = DcStart(g, j);
        const Long geneEnd = (j + 1) * g.gene;
        // At most dc - 1 symbols move, which keeps both ranges below from being empty. With a
        // domain at 0 to 5 and length 2, source lies in 0 to 3 and end in 2 to 5.
        const Long length = RandomInt(1, g.dc - 1);
        const Long source = RandomInt(start, geneEnd - length - 1);
        const Long end = RandomInt(start + length, geneEnd - 1);
        MoveWithinDc(Row(c), start, length, source, end);
    }
}

}  // namespace engine
