/*
 * Takes one evolution from its checks to its result, and repeats it while the complexity increase
 * asks for more. Start runs the refusals first, then saves, then calls the engine's driver and
 * tells the host about each stage. Chain loops over Start, with NextChainStep preparing the run
 * for the next pass, and increase_ carries the chain's state between passes.
 */
#include "runcontrol/EvolutionFlow.h"

#include "runcontrol/EvolveFF.h"

#include "shell/core/RunSharedFunctions.h"

#include "objectmodel/Run.h"

namespace runcontrol {

EvolutionFlow::StartOutcome EvolutionFlow::Start(const std::shared_ptr<Run>& pRun, IRunPanel& pPanel,
                                                 IEvolutionHost& pHost, bool pOptimize, bool pRestart)
{
    Run& run = *pRun;
    if (!pHost.StartAllowed())
        return StartOutcome::Refused;
    if (const std::optional<StepMessage> refusal = SettingsRefusal(run, pHost.HostPrompter())) {
        pHost.StartRefused(*refusal, pRestart);
        return StartOutcome::Refused;
    }
    StartComplexityIncrease(run, increase_);
    if (const std::optional<StepMessage> refusal = ChromosomeRefusal(run)) {
        pHost.StartRefused(*refusal, pRestart);
        return StartOutcome::Refused;
    }

    pHost.Starting();
    // Comes after the checks, so a start refused by them does not reach this save.
    run.Save(run.Path(), pwModelsAndParams);
    if (!pRestart)
        increase_.SetLastBestFitness(0);
    if (pOptimize) {
        double fitness = 0;
        const std::optional<StepMessage> refusal = SeedRefusal(pRun, fitness);
        // The seed's fitness is recorded before the refusal is acted on. On a restart the value
        // held by increase_ is left alone, since the chain is still using it.
        if (!pRestart)
            increase_.SetLastBestFitness(fitness);
        if (refusal) {
            pHost.SeedRefused(*refusal, pRestart);
            return StartOutcome::SeedRefused;
        }
    }

    run.SetIsDirty(true);
    // The figures this evolution shows are of the run's current basis.
    shell::SetEvolutionBasisChanged(run, false);
    pHost.EngineStarting();
    const std::int32_t result = EvolutionDriverFor(run.Algorithm()).StartEvolution(pRun, pPanel, pOptimize);
    const ResultHandling handling = HandlingOfResult(result);
    std::optional<TimeSeriesTestingTexts> testing;
    // For other kinds of result testing stays empty, and the host gets it that way.
    if (handling.Kind == ResultKind::Processed)
        testing = FinishProcessedRun(run);
    pHost.EngineEnded(result, handling, testing);
    return StartOutcome::Ran;
}

bool EvolutionFlow::Chain(const std::shared_ptr<Run>& pRun, IRunPanel& pPanel, IEvolutionHost& pHost, bool pOptimize)
{
    bool optimize = pOptimize;
    bool restart = false;
    for (;;) {
        // Returns false if the very first start did not run, and true once at least one evolution
        // has.
        if (Start(pRun, pPanel, pHost, optimize, restart) != StartOutcome::Ran)
            return restart;
        const ChainStep step = NextChainStep(*pRun, increase_, pHost.StopAsked());
        if (step == ChainStep::End || !pHost.ChainGoesOn(step))
            return true;
        // Later passes start from the current model, whatever the caller chose for the first one.
        optimize = true;
        restart = true;
    }
}

}  // namespace runcontrol
