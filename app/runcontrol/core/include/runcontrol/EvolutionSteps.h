#pragma once

#include "runcontrol/ComplexityIncrease.h"
#include "runcontrol/RunTexts.h"

#include "shell/core/Prompter.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class Run;

// The steps around an engine call that Evolve and Optimize take, in the run panel and in the
// command that evolves a run file without a window: the checks before a start, the complexity
// increase's settings, the seed of Optimize, the end of a run the engine processed and the next
// run of a complexity chain. The panel shows what they say; the command prints it.
namespace runcontrol {

// What a step refuses, as the panel shows it in a box.
struct StepMessage {
    QString Text;
    shell::MsgIcon Icon = shell::MsgIcon::None;
};

// The run's settings before a start: a custom fitness function that is not complete (its check
// shows its own message through pPrompter, and the refusal's text is empty), a run not ready to
// run, a setting outside the panel's ranges. nullopt when the run may start.
std::optional<StepMessage> SettingsRefusal(Run& pRun, shell::Prompter& pPrompter);

// Starts the complexity increase with the run's settings; the maximum complexity is kept at least
// at the run's genes.
void StartComplexityIncrease(Run& pRun, ComplexityIncrease& pIncrease);

// A chromosome longer than the engine takes; nullopt when it fits.
std::optional<StepMessage> ChromosomeRefusal(Run& pRun);

// Scores the current model before Optimize: pFitness takes its fitness. A seed the engine could
// not score gives the message of its code, a seed of zero fitness says so; nullopt when it may be
// optimised. Raises what the scoring raised.
std::optional<StepMessage> SeedRefusal(const std::shared_ptr<Run>& pRun, double& pFitness);

// The end of a run whose result the engine processed: the error marks are cleared, and the current
// model of a time series takes its testing figures (0 where the series is not tested). The texts
// of a tested series' figures; nullopt where the run is no time series or is not tested.
std::optional<TimeSeriesTestingTexts> FinishProcessedRun(Run& pRun);

// After each run of a chain: whether another run follows (a mass extinction or a model with one
// more gene, which then is the only model of the history, saved). A stop since the start ends the
// chain.
enum class ChainStep { End, MassExtinction, ComplexityIncreased };
ChainStep NextChainStep(Run& pRun, ComplexityIncrease& pIncrease, bool pStopped);

}  // namespace runcontrol
