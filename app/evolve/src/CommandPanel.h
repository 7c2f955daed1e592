#pragma once

#include "runcontrol/ComplexityIncrease.h"
#include "runcontrol/EvolutionFigures.h"
#include "runcontrol/IRunPanel.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <optional>

namespace evolvecommand {

// What the evolution driver calls of the command, in the run panel's place: the stop condition,
// the progress (at most one line a second on standard error: one line kept in place with a bar on
// a terminal, plain lines in a file), the stop asked by a signal, and the complexity increase's
// count of reports, as the panel keeps it.
class CommandPanel final : public runcontrol::IRunPanel {
public:
    CommandPanel(std::int32_t pCondition, double pStopValue, runcontrol::ComplexityIncrease& pIncrease, bool pQuiet);

    double StopConditionValue() override { return stopValue_; }
    std::int32_t StopCondition() override { return condition_; }
    void InitUpdateScreen(double pMelhorFitness, double pAverageFitness, double pRSquare, double pFitnessMax,
                          std::int32_t pGeneration, std::int32_t pTP, std::int32_t pFN, std::int32_t pFP,
                          std::int32_t pTN, std::int32_t& pCancel) override;
    void EvolUpdateScreen(double pMelhorFitness, double pAverageFitness, double pRSquare, double pFitnessMax,
                          std::int32_t pGeneration, std::int32_t pTP, std::int32_t pFN, std::int32_t pFP,
                          std::int32_t pTN, std::int32_t& pContinue) override;
    void InitTest() override {}
    void TestUpdateScreen(std::int32_t pSampleIndex, std::int32_t& pContinue) override;
    void TestEnd(double pFitness, double pRSquare, double pMaxFitness) override;
    void EndRun() override;

    // The figures the run keeps, as the run panel's.
    runcontrol::EvolutionFigures& Figures() { return figures_; }

    // A stop signal arrived since the start.
    bool Stopped() const;
    // The generations of the runs so far (of a chain, all its runs).
    std::int64_t Generations() const { return generationsBefore_ + lastGeneration_; }
    // Ends a line kept in place on a terminal.
    void FinishProgress();

private:
    void report(bool pFinal);

    std::int32_t condition_;
    double stopValue_;
    runcontrol::ComplexityIncrease& increase_;
    runcontrol::EvolutionFigures figures_;
    bool quiet_;
    bool terminal_;
    bool lineOpen_ = false;
    QElapsedTimer sinceStart_;
    std::optional<qint64> lastReportMs_;
    std::int64_t generationsBefore_ = 0;
    std::int32_t lastGeneration_ = 0;
    double best_ = 0;
    double rSquare_ = 0;
    double maxFitness_ = 0;
};

}  // namespace evolvecommand
