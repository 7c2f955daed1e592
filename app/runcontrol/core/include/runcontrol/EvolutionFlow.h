#pragma once

#include "runcontrol/ComplexityIncrease.h"
#include "runcontrol/EvolutionSteps.h"
#include "runcontrol/IRunPanel.h"
#include "runcontrol/RunResults.h"

#include "shell/core/Prompter.h"

#include <cstdint>
#include <memory>
#include <optional>

class Run;

namespace runcontrol {

// What the starter of an evolution is told, and asked, on the way: the run panel shows it, the
// command that evolves without a window prints it.
class IEvolutionHost {
public:
    virtual ~IEvolutionHost() = default;

    // Where the checks of a run's settings tell what they find.
    virtual shell::Prompter& HostPrompter() = 0;
    // Before the checks of a start: false refuses it (the panel's stop value that cannot be used).
    virtual bool StartAllowed() { return true; }
    // A stop was asked since the first start (the Stop button, a signal): no further run of a
    // chain starts.
    virtual bool StopAsked() const = 0;
    // A start was refused by a check of the run; an empty text was told by the check itself.
    virtual void StartRefused(const StepMessage& pMessage, bool pRestart) = 0;
    // The checks passed: the run is saved, and Optimize's seed scored, next.
    virtual void Starting() = 0;
    // Optimize's seed was refused; nothing ran.
    virtual void SeedRefused(const StepMessage& pMessage, bool pRestart) = 0;
    // The engine is called next.
    virtual void EngineStarting() = 0;
    // The engine returned pResult, handled as pHandling; a processed time series that is tested
    // has its testing figures' texts in pTesting.
    virtual void EngineEnded(std::int32_t pResult, const ResultHandling& pHandling,
                             const std::optional<TimeSeriesTestingTexts>& pTesting) = 0;
    // After a run, another run of the complexity chain follows (pStep is not End): false ends the
    // chain (a stop).
    virtual bool ChainGoesOn(ChainStep pStep) = 0;
};

// Evolve and Optimize of a run as the run panel and the command run them: the checks, the
// complexity increase, the save before the start, Optimize's seed, the engine call through the
// evolution driver of the run's algorithm, the end of a processed run, and the further runs of a
// complexity chain, each starting from the current model.
class EvolutionFlow {
public:
    enum class StartOutcome { Refused, SeedRefused, Ran };

    // One run. Raises what the steps raise.
    StartOutcome Start(const std::shared_ptr<Run>& pRun, IRunPanel& pPanel, IEvolutionHost& pHost, bool pOptimize,
                       bool pRestart);

    // A run and the further runs of its complexity chain, each after the previous one has ended.
    // True when a run ran and the chain ended after it (or a restart was refused); false when the
    // first start was refused.
    bool Chain(const std::shared_ptr<Run>& pRun, IRunPanel& pPanel, IEvolutionHost& pHost, bool pOptimize);

    ComplexityIncrease& Complexity() { return increase_; }
    const ComplexityIncrease& Complexity() const { return increase_; }

private:
    ComplexityIncrease increase_;
};

}  // namespace runcontrol
