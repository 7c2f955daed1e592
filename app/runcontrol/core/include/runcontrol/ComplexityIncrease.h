#pragma once

#include <cstdint>

// The automatic complexity increase of the run panel. While it is on, a run is stopped once a set
// number of generation reports has passed without a rise of the best fitness; the panel then
// restarts from the current model, either as it is (a mass extinction) or, after a set number of
// extinctions without a rise, with one more gene, until the model has the maximum number of genes.
namespace runcontrol {

class ComplexityIncrease {
public:
    // The engine takes at most this many genes.
    static constexpr std::int32_t MaxGenes = 64;

    struct Settings {
        bool Enabled = false;
        // Generation reports without a rise before a run is stopped (set_gen#ACIGenerations).
        std::int32_t Generations = 0;
        // Mass extinctions before the complexity grows (set_gen#ACICycles).
        std::int32_t Cycles = 0;
        // The largest number of genes (set_gen#ACIMaxComplexity).
        std::int32_t MaxComplexity = 0;
    };

    enum class Step { End, MassExtinction, IncreaseComplexity };

    // A run starts: takes the settings; the maximum complexity is at most MaxGenes and at least
    // pGenes, the run's genes. The counter of reports starts again; the extinctions are kept, as
    // they carry over the runs of a chain.
    void Start(const Settings& pSettings, std::int32_t pGenes);

    // The best fitness of a generation report: a rise over the last report's starts both counters
    // again.
    void RecordBest(double pBestFitness);
    // Counts a report whose continue flag the user left at 1; when the limit of reports without a
    // rise is reached the flag is cleared and the run is marked as stopped for the increase.
    void CountReport(std::int32_t& pContinue);

    // Decides the next run of a chain after a run ended with pCurrentGenes genes in its current
    // model: End unless the increase is on and stopped the run; IncreaseComplexity once the
    // extinctions reached their limit (End instead at the maximum complexity); else
    // MassExtinction, which counts one more extinction. Clears the stop mark.
    Step Next(std::int32_t pCurrentGenes);
    // A gene was added: both counters start again.
    void ComplexityIncreased();
    // A chain ended: the counters and the stop mark are cleared.
    void EndChain();

    // The best fitness rises are measured from: 0 for a new evolution, the seed's fitness for an
    // optimisation; a chain's restarts keep it.
    void SetLastBestFitness(double pValue) { lastBestFitness_ = pValue; }

    bool Enabled() const { return enabled_; }
    bool Stopped() const { return stopped_; }
    std::int32_t GenerationsWithoutGain() const { return generationsWithoutGain_; }
    std::int32_t ExtinctionCycles() const { return extinctionCycles_; }
    std::int32_t MaxComplexity() const { return maxComplexity_; }
    double LastBestFitness() const { return lastBestFitness_; }

private:
    bool enabled_ = false;
    std::int32_t generationLimit_ = 0;
    std::int32_t cycleLimit_ = 0;
    std::int32_t maxComplexity_ = 0;
    std::int32_t generationsWithoutGain_ = 0;
    std::int32_t extinctionCycles_ = 0;
    bool stopped_ = false;
    double lastBestFitness_ = 0;
};

}  // namespace runcontrol
