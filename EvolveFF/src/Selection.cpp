#include "Selection.h"

#include "Allocation.h"
#include "GeneLayout.h"
#include "ProcessorVectors.h"
#include "Random.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace engine {

namespace {

// Whether draws in 1 … total can pick a slice: a positive average and a total of at least 1 that
// RandomInt can take. NaN fails every comparison and so counts as unusable.
bool WheelUsable(double average, double total)
{
    return average > 0.0 && total >= 1.0 && total <= static_cast<double>(std::numeric_limits<Long>::max());
}

// For each draw r, the first i with r ≤ slices[i], the chromosome whose slice holds r. Slices become
// a running maximum first so that a binary search finds it also where a negative fitness makes
// them fall. The search halves the range without branches (random draws would mispredict them),
// and the searches of several draws, which take the same steps, advance side by side so that each
// hides the others' waits for their loads.
template <size_t K>
std::array<Long, K> SlicesOf(const std::vector<double>& runningMaximum, const std::array<Long, K>& draws)
{
    std::array<Long, K> slices{};
    size_t n = runningMaximum.size();
    if (n == 0)
        return slices;
    std::array<const double*, K> base;
    std::array<double, K> x;
    for (size_t k = 0; k < K; ++k) {
        base[k] = runningMaximum.data();
        x[k] = static_cast<double>(draws[k]);
    }
    while (n > 1) {
        const size_t half = n / 2;
        for (size_t k = 0; k < K; ++k)
            base[k] = base[k][half] < x[k] ? base[k] + half : base[k];
        n -= half;
    }
    for (size_t k = 0; k < K; ++k)
        slices[k] = static_cast<Long>(base[k] - runningMaximum.data()) + (*base[k] < x[k] ? 1 : 0);
    return slices;
}

// `target` takes the values of `drawn`, which is left holding anything.
template <typename T>
void TakeOver(std::vector<T>& target, std::vector<T>& drawn)
{
    if (target.size() == drawn.size())
        target.swap(drawn);
    else
        std::copy(drawn.begin(), drawn.end(), target.begin());
}

}  // namespace

void SaveBest(Long slot)
{
    WorkingArrays& a = state.arrays;
    const GeneLayout g = CurrentGeneLayout();
    std::copy_n(a.chromosome(static_cast<size_t>(slot)), g.length, a.pMelhorCromossoma.begin());
    if constexpr (WithConstants)
        std::copy_n(a.constants(static_cast<size_t>(slot), 0), g.chromosomeConstants(), a.bestConstants(0));
}

void RestoreBest()
{
    WorkingArrays& a = state.arrays;
    const GeneLayout g = CurrentGeneLayout();
    std::copy_n(a.pMelhorCromossoma.begin(), g.length, a.chromosome(0));
    if constexpr (WithConstants)
        std::copy_n(a.bestConstants(0), g.chromosomeConstants(), a.constants(0, 0));
}

namespace {

// Each slice waits for the truncation of the one before: from the level of AVX on, which has
// SSE4.1, one instruction takes it instead of a call (the baseline below).
[[gnu::always_inline]] inline double SlicesOfFitness(std::span<const double> fitness, double average,
                                                     std::span<double> slices)
{
    const double n = static_cast<double>(fitness.size());
    double previous = 0.0;
    for (size_t i = 0; i < fitness.size(); ++i) {
        slices[i] = std::trunc(10.0 * n * fitness[i] / (n * average) + previous);
        previous = slices[i];
    }
    return previous;
}

// clang builds (fuzzing) take the baseline alone.
#if defined(__x86_64__) && !defined(__clang__)
#define LEVEL_SLICES 1
[[gnu::target("sse4.1")]] double SlicesOfFitnessSse41(std::span<const double> fitness, double average,
                                                      std::span<double> slices)
{
    return SlicesOfFitness(fitness, average, slices);
}
#endif

}  // namespace

double FillRouletteSlices(std::span<const double> fitness, double average, std::span<double> slices)
{
#ifdef LEVEL_SLICES
    if (ProcessorVectors() >= VectorLevel::Avx)
        return SlicesOfFitnessSse41(fitness, average, slices);
#endif
    return SlicesOfFitness(fitness, average, slices);
}

bool RouletteSelection()
{
    WorkingArrays& a = state.arrays;
    const GeneLayout g = CurrentGeneLayout();
    const size_t n = static_cast<size_t>(g.chromosomes);
    const size_t rowLength = static_cast<size_t>(g.length);
    const size_t rowConstants = static_cast<size_t>(g.chromosomeConstants());

    std::vector<double>& slices = a.pFatiaRoleta;
    std::vector<Long>& population = a.pCromossomaSorteado;
    std::vector<double>& constants = a.valoresRandConstSorteadas;
    if (!KeepNamed(slices, n, "pFatiaRoleta") ||
        !KeepNamed(population, ElementCount({g.chromosomes, g.length}), "pCromossomaSorteado") ||
        (WithConstants &&
         !KeepNamed(constants, ElementCount({g.chromosomes, g.chromosomeConstants()}), "valoresRandConstSorteadas")))
        return false;

    const double average = state.run.averageFitness;
    const double total = FillRouletteSlices({a.pArrayFitnesses.data(), n}, average, slices);
    const bool wheel = WheelUsable(average, total);
    if (wheel) {
        for (size_t i = 1; i < n; ++i)
            slices[i] = std::max(slices[i], slices[i - 1]);
    }
    const auto take = [&](size_t j, Long chosen) {
        std::copy_n(a.chromosome(static_cast<size_t>(chosen)), rowLength, population.begin() + j * rowLength);
        if constexpr (WithConstants)
            std::copy_n(a.constants(static_cast<size_t>(chosen), 0), rowConstants,
                        constants.begin() + j * rowConstants);
    };
    const Long last = g.chromosomes - 1;
    const auto draw = [&] { return wheel ? RandomInt(1, static_cast<Long>(total)) : RandomInt(0, last); };
    // Four draws at a time, in order; the wheel finds their slices together.
    constexpr size_t Together = 4;
    size_t j = 0;
    for (; j + Together <= n; j += Together) {
        std::array<Long, Together> chosen;
        for (Long& c : chosen)
            c = draw();
        if (wheel)
            chosen = SlicesOf(slices, chosen);
        for (size_t k = 0; k < Together; ++k)
            take(j + k, chosen[k]);
    }
    for (; j < n; ++j)
        take(j, wheel ? SlicesOf<1>(slices, {draw()})[0] : draw());
    // The drawn population becomes the population, and the old one the scratch of the next draw.
    TakeOver(a.pCromossomaNumerico, population);
    if constexpr (WithConstants)
        TakeOver(a.valoresRandomConstants, constants);
    return true;
}

}  // namespace engine
