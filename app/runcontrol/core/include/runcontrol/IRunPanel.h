#pragma once

#include <cstdint>

namespace runcontrol {

// What the evolution driver uses of the run panel: the stop condition, read before the engine is
// called; the progress members, called from the engine's callbacks while it runs; and EndRun,
// called once the engine has returned and the history is loaded and saved.
//
// The int32_t& arguments are the engine's continue flag: 1 when the member is called, 0 hands
// the engine a stop. A member that raises stops the engine; the error reaches the caller of
// StartEvolution once the engine has returned.
class IRunPanel {
public:
    virtual ~IRunPanel() = default;

    // The engine's StopType value and stop value.
    virtual double StopConditionValue() = 0;
    virtual std::int32_t StopCondition() = 0;

    // One attempt at an initial population (Evolve only), then its accepted population.
    virtual void InitUpdateScreen(double pMelhorFitness, double pAverageFitness, double pRSquare, double pFitnessMax,
                                  std::int32_t pGeneration, std::int32_t pTP, std::int32_t pFN, std::int32_t pFP,
                                  std::int32_t pTN, std::int32_t& pCancel) = 0;
    // One generation.
    virtual void EvolUpdateScreen(double pMelhorFitness, double pAverageFitness, double pRSquare, double pFitnessMax,
                                  std::int32_t pGeneration, std::int32_t pTP, std::int32_t pFN, std::int32_t pFP,
                                  std::int32_t pTN, std::int32_t& pContinue) = 0;
    // The testing pass of the best model: its start, each sample, its figures.
    virtual void InitTest() = 0;
    virtual void TestUpdateScreen(std::int32_t pSampleIndex, std::int32_t& pContinue) = 0;
    virtual void TestEnd(double pFitness, double pRSquare, double pMaxFitness) = 0;

    virtual void EndRun() = 0;
};

}  // namespace runcontrol
