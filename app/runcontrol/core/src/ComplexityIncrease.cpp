/*
 * Stops an evolution that no longer improves and chooses how its chain goes on. RecordBest clears
 * the counts on a gain, and CountReport ends the run after too many reports without one. Next then
 * answers that stop with a mass extinction or, once the cycles are used up, a further gene.
 */
#include "runcontrol/ComplexityIncrease.h"

#include <algorithm>

namespace runcontrol {

void ComplexityIncrease::Start(const Settings& pSettings, std::int32_t pGenes)
{
    enabled_ = pSettings.Enabled;
    if (!enabled_)
        return;
    generationLimit_ = pSettings.Generations - 1;
    cycleLimit_ = pSettings.Cycles - 1;
    maxComplexity_ = std::max(std::min(pSettings.MaxComplexity, MaxGenes), pGenes);
    generationsWithoutGain_ = 0;
}

void ComplexityIncrease::RecordBest(double pBestFitness)
{
    if (pBestFitness > lastBestFitness_) {
        generationsWithoutGain_ = 0;
        extinctionCycles_ = 0;
    }
    lastBestFitness_ = pBestFitness;
}

void ComplexityIncrease::CountReport(std::int32_t& pContinue)
{
    if (pContinue != 1 || !enabled_)
        return;
    // With Generations 3 the limit is 2: two reports without a gain raise the count to 2, and the
    // third stops the run.
    if (generationsWithoutGain_ == generationLimit_) {
        stopped_ = true;
        pContinue = 0;
    } else {
        ++generationsWithoutGain_;
    }
}

ComplexityIncrease::Step ComplexityIncrease::Next(std::int32_t pCurrentGenes)
{
    if (!enabled_ || !stopped_)
        return Step::End;
    stopped_ = false;
    // With Cycles 2 the limit is 1: the first stop gives an extinction, the second a gene. The
    // counts stay until ComplexityIncreased clears them.
    if (extinctionCycles_ == cycleLimit_)
        return pCurrentGenes >= maxComplexity_ ? Step::End : Step::IncreaseComplexity;
    generationsWithoutGain_ = 0;
    ++extinctionCycles_;
    return Step::MassExtinction;
}

void ComplexityIncrease::ComplexityIncreased()
{
    generationsWithoutGain_ = 0;
    extinctionCycles_ = 0;
}

void ComplexityIncrease::EndChain()
{
    extinctionCycles_ = 0;
    generationsWithoutGain_ = 0;
    stopped_ = false;
}

}  // namespace runcontrol
