/*
 * Changes a shared population of symbol rows in place by transposing, inverting, mutating and
 * recombining them. Apart from mutation, which draws its positions over the whole population, each
 * operator turns its rate into a count, has ChooseChromosomes pick that many chromosomes, draws
 * positions and then moves symbols within a row or swaps them between two rows. The two operators
 * that move whole genes take the genes' constants along. Results depend on the sequence of random
 * draws, so adding, dropping or reordering a draw changes every later one.
 */
#include "Operators.h"

#include "Chromosome.h"
#include "GeneLayout.h"
#include "Random.h"

#include <algorithm>
#include <array>
#include <utility>

namespace engine {

namespace {

Long* Row(Long c)
{
    return state.arrays.chromosome(static_cast<size_t>(c));
}

double* Constants(Long c, Long gene)
{
    return state.arrays.constants(static_cast<size_t>(c), static_cast<size_t>(gene));
}

// Two distinct positions in first … last, drawn two at a time until they differ.
std::pair<Long, Long> DistinctPair(Long first, Long last)
{
    Long a = 0;
    Long b = 0;
    // Needs first < last: over a single position both draws agree each time and the loop does not
    // end. The operators therefore return early when a head or row is too short for two points.
    do {
        a = RandomInt(first, last);
        b = RandomInt(first, last);
    } while (a == b);
    return {std::min(a, b), std::max(a, b)};
}

// Calls change(a, b) for every chosen pair of a recombination.
template <typename Change>
void ForEachPair(double rate, Change change)
{
    const std::vector<Long> chosen = ChooseChromosomes(PairedCount(rate), rate);
    // Neighbours in the order chosen form a pair. As the choices are distinct, no chromosome is
    // recombined with itself or used twice in one call.
    for (size_t k = 0; k + 1 < chosen.size(); k += 2)
        change(chosen[k], chosen[k + 1]);
}

}  // namespace

Long ChosenCount(double rate)
{
    return static_cast<Long>(state.settings.Chromosomes * rate);
}

Long PairedCount(double rate)
{
    // Truncating the pairs before doubling keeps the count even: 30 chromosomes at rate 0.5 give
    // 15 × 0.5 = 7.5, so 7 pairs and 14 chromosomes, where ChosenCount gives 15.
    return 2 * static_cast<Long>((state.settings.Chromosomes / 2) * rate);
}

std::vector<Long> ChooseChromosomes(Long count, double rate)
{
    std::vector<Long> chosen;
    if (count <= 0)
        return chosen;
    chosen.reserve(static_cast<size_t>(count));
    if (rate == 1.0) {
        for (Long c = 0; c < count; ++c)
            chosen.push_back(c);
        return chosen;
    }
    const Long last = state.settings.Chromosomes - 1;
    std::vector<bool> taken(static_cast<size_t>(last + 1));
    // Numbers already taken are drawn again, so count must not exceed the population, or the loop
    // would run out of new ones and not end.
    while (static_cast<Long>(chosen.size()) < count) {
        const Long c = RandomInt(0, last);
        if (taken[static_cast<size_t>(c)])
            continue;
        taken[static_cast<size_t>(c)] = true;
        chosen.push_back(c);
    }
    return chosen;
}

void InvertDrawnSegment(Long* row, Long first, Long last)
{
    const auto [lo, hi] = DistinctPair(first, last);
    std::reverse(row + lo, row + hi + 1);
}

void MoveToHeadRoot(Long* row, Long geneStart, Long head, Long p, Long e)
{
    // With head a b c d e, p = 2 and e = 4, c d is saved, a b c moves to the end of the head, and
    // the result is c d a b c. The copy comes first because the shift may overwrite the
    // transposon, and the shift runs backward because its ranges can overlap.
    const Long length = e - p;
    std::array<Long, MaxChromosomeLength> transposon;
    std::copy(row + p, row + e, transposon.begin());
    std::copy_backward(row + geneStart, row + geneStart + head - length, row + geneStart + head);
    std::copy_n(transposon.begin(), length, row + geneStart);
}

void InsertIntoHead(Long* row, Long geneStart, Long head, Long source, Long target, Long length)
{
    // The source may lie in the part of the head that shifts, so it is saved first. Inserting x y
    // at position 2 of head a b c d e f gives a b x y c d. The target may be at most head - length
    // past geneStart, where nothing is left to shift.
    std::array<Long, MaxChromosomeLength> transposon;
    std::copy_n(row + source, length, transposon.begin());
    const Long headEnd = geneStart + head;
    std::copy_backward(row + target, row + headEnd - length, row + headEnd);
    std::copy_n(transposon.begin(), length, row + target);
}

void RisTransposition()
{
    const GeneLayout g = CurrentGeneLayout();
    const double rate = state.settings.RIS;
    if (g.head < 2)
        return;
    const Long lastFunction = CurrentSymbolDomains().lastUserFunction;
    for (const Long c : ChooseChromosomes(ChosenCount(rate), rate)) {
        Long* row = Row(c);
        const Long geneStart = RandomInt(0, g.genes - 1) * g.gene;
        const Long headEnd = geneStart + g.head;
        // Starting after the root keeps the transposon at h - 1 symbols or fewer, so some of the
        // old head remains. A start at headEnd, or a scan that meets no function, leaves the
        // chromosome unchanged.
        const Long start = RandomInt(geneStart + 1, headEnd);
        Long p = start;
        while (p < headEnd && !(row[p] >= 1 && row[p] <= lastFunction))
            ++p;
        if (p == headEnd)
            continue;
        // e is one past the transposon's last symbol, so it may equal headEnd and the length is at
        // least 1.
        const Long e = RandomInt(p + 1, headEnd);
        MoveToHeadRoot(row, geneStart, g.head, p, e);
    }
}

void IsTransposition()
{
    const GeneLayout g = CurrentGeneLayout();
    const double rate = state.settings.IS;
    if (g.head < 2)
        return;
    for (const Long c : ChooseChromosomes(ChosenCount(rate), rate)) {
        const Long geneStart = RandomInt(0, g.genes - 1) * g.gene;
        const Long length = RandomInt(1, g.head - 1);
        // With constants the transposon comes from the gene's own head and tail.
        const Long source = WithConstants ? RandomInt(geneStart, geneStart + g.headAndTail() - length - 1)
                                          : RandomInt(0, g.length - length - 1);
        // For length h - 1 the range is empty and the draw gives geneStart + 1.
        const Long target = RandomInt(geneStart + 1, geneStart + g.head - length - 1);
        InsertIntoHead(Row(c), geneStart, g.head, source, target, length);
    }
}

void Inversion()
{
    const GeneLayout g = CurrentGeneLayout();
    const double rate = state.settings.Inversion;
    if (g.head < 2)
        return;
    for (const Long c : ChooseChromosomes(ChosenCount(rate), rate)) {
        const Long geneStart = RandomInt(0, g.genes - 1) * g.gene;
        InvertDrawnSegment(Row(c), geneStart, geneStart + g.head - 1);
    }
}

void Mutation()
{
    const GeneLayout g = CurrentGeneLayout();
    const SymbolDomains d = CurrentSymbolDomains();
    // The cast comes first so that the whole product is computed in double and cannot overflow an
    // integer. With 21 positions, 3 genes, 50 chromosomes and a rate of 0.044, 138.6 truncates to
    // 138 mutations.
    const double positions = static_cast<double>(g.headAndTail()) * g.genes * g.chromosomes;
    const Long count = static_cast<Long>(positions * state.settings.Mutation);
    for (Long m = 0; m < count; ++m) {
        int drawn[4];
        DrawFour(drawn);
        const Long c = NaturalIntOf(drawn[0], 0, g.chromosomes - 1);
        const Long gene = NaturalIntOf(drawn[1], 0, g.genes - 1);
        const Long p = NaturalIntOf(drawn[2], 0, g.headAndTail() - 1);
        // A tail takes terminals and the placeholder, a head any symbol but a constant; the lower
        // bound is computed, not branched to, as random positions would mispredict a branch.
        const Long lowest = 1 + static_cast<Long>(p >= g.head) * d.lastUserFunction;
        // The same position can come up twice and the symbol drawn can equal the old one, so count
        // is an upper limit on the positions that change.
        const Long symbol = NaturalIntOf(drawn[3], lowest, d.lastHeadSymbol);
        Row(c)[gene * g.gene + p] = symbol;
    }
}

void GeneTransposition()
{
    const GeneLayout g = CurrentGeneLayout();
    const double rate = state.settings.GeneTransp;
    if (g.genes < 2)
        return;
    for (const Long c : ChooseChromosomes(ChosenCount(rate), rate)) {
        // Gene 0 is already in front, so j starts at 1. For genes A B C D and j = 2 the rotation
        // gives C A B D: the genes before j move back by one and those after it stay.
        const Long j = RandomInt(1, g.genes - 1);
        Long* row = Row(c);
        std::rotate(row, row + j * g.gene, row + (j + 1) * g.gene);
        if constexpr (WithConstants) {
            double* constants = Constants(c, 0);
            std::rotate(constants, constants + j * g.constants, constants + (j + 1) * g.constants);
        }
    }
}

void OnePointRecombination()
{
    const GeneLayout g = CurrentGeneLayout();
    ForEachPair(state.settings.OnePointRec, [&](Long a, Long b) {
        const Long p = RandomInt(1, g.length - 1);
        std::swap_ranges(Row(a) + p, Row(a) + g.length, Row(b) + p);
    });
}

void TwoPointRecombination()
{
    const GeneLayout g = CurrentGeneLayout();
    // Two distinct points in 1 … L - 1 need a chromosome of three positions at least.
    if (g.length < 3)
        return;
    ForEachPair(state.settings.TwoPointRec, [&](Long a, Long b) {
        // The swap excludes hi, so the first and last positions of a row stay in place; with three
        // positions only the middle one is exchanged.
        const auto [lo, hi] = DistinctPair(1, g.length - 1);
        std::swap_ranges(Row(a) + lo, Row(a) + hi, Row(b) + lo);
    });
}

void GeneRecombination()
{
    const GeneLayout g = CurrentGeneLayout();
    if (g.genes < 2)
        return;
    ForEachPair(state.settings.GeneRec, [&](Long a, Long b) {
        // Both chromosomes give the gene at the same index j, so each gene keeps its place and
        // arrives with its own constants.
        const Long j = RandomInt(0, g.genes - 1);
        std::swap_ranges(Row(a) + j * g.gene, Row(a) + (j + 1) * g.gene, Row(b) + j * g.gene);
        if constexpr (WithConstants)
            std::swap_ranges(Constants(a, j), Constants(a, j) + g.constants, Constants(b, j));
    });
}

}  // namespace engine
