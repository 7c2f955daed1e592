/*
 * Holds the decisions around an evolution: may it start, what is kept when it ends, and does a
 * chain go on. The refusal functions return no value when all is well and a message otherwise, so
 * the caller can stop at the first one. The seed check and the time series testing go through the
 * shared DLLcomm object. FinishProcessedRun writes to the run's parameters and current model, and
 * NextChainStep may change its model history and save it.
 */
#include "runcontrol/EvolutionSteps.h"

#include "runcontrol/DLLcomm.h"
#include "runcontrol/RunParameters.h"
#include "runcontrol/RunResults.h"

#include "config/core/SettingRanges.h"
#include "shell/core/RunSharedFunctions.h"
#include "shell/core/VariantNumbers.h"

#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"

namespace runcontrol {

namespace {

const QString StepsCrLf = QStringLiteral("\r\n");
// A seed below this fitness cannot be optimised.
constexpr double ZeroSeedFitness = 1e-11;

}  // namespace

std::optional<StepMessage> SettingsRefusal(Run& pRun, shell::Prompter& pPrompter)
{
    // The check is handed the prompter, and the message returned is empty. It is still a refusal,
    // so callers must test whether there is a value, not whether there is text.
    if (!shell::ValidateCustomFitness(pRun, pPrompter))
        return StepMessage{};
    QString reason;
    if (!pRun.IsReadyToRun(reason))
        return StepMessage{QStringLiteral("Wrong settings.") + StepsCrLf + StepsCrLf + reason,
                           shell::MsgIcon::Exclamation};
    // A value outside the panel's ranges (a file of another build or made elsewhere) never
    // reaches the engine.
    const QString outOfRange = config::OutOfRangeMessage(config::SettingsOutOfRange(pRun));
    if (!outOfRange.isEmpty())
        return StepMessage{outOfRange, shell::MsgIcon::Exclamation};
    return std::nullopt;
}

void StartComplexityIncrease(Run& pRun, ComplexityIncrease& pIncrease)
{
    ComplexityIncrease::Settings settings;
    settings.Enabled = ParameterFlag(QStringLiteral("set_gen#ACIEnabled"), pRun);
    // A switched-off increase is still started, with 0 genes, so that the object does not keep the
    // settings of an earlier run.
    if (!settings.Enabled) {
        pIncrease.Start(settings, 0);
        return;
    }
    settings.Generations = shell::toLong(shell::GetParameter(QStringLiteral("set_gen#ACIGenerations"), pRun));
    settings.Cycles = shell::toLong(shell::GetParameter(QStringLiteral("set_gen#ACICycles"), pRun));
    settings.MaxComplexity = shell::toLong(shell::GetParameter(QStringLiteral("set_gen#ACIMaxComplexity"), pRun));
    const std::int32_t genes = shell::toLong(shell::GetParameter(QStringLiteral("set_gen#Genes"), pRun));
    if (settings.MaxComplexity < genes)
        shell::SetParameter(QStringLiteral("set_gen#ACIMaxComplexity"), genes, pRun);
    pIncrease.Start(settings, genes);
}

std::optional<StepMessage> ChromosomeRefusal(Run& pRun)
{
    if (shell::IsChromosomeLengthValid(pRun))
        return std::nullopt;
    return StepMessage{QStringLiteral("Wrong settings.") + StepsCrLf + StepsCrLf +
                           QStringLiteral("The chromosone size exceeds the maximum allowable size.") + StepsCrLf +
                           QStringLiteral("Please reduce either the Head Size or the Number of Genes."),
                       shell::MsgIcon::Critical};
}

// pFitness is written before any check, so the caller has the value even when the seed is refused.
std::optional<StepMessage> SeedRefusal(const std::shared_ptr<Run>& pRun, double& pFitness)
{
    DLLcomm& comm = DLLcomm::Program();
    pFitness = comm.GetSeedFitness(pRun, dsTrainingSet);
    // An exception kept by the fitness call goes on to the caller before the result code is looked
    // at.
    if (const std::exception_ptr error = comm.SeedFitnessError())
        std::rethrow_exception(error);
    const ResultHandling failure = HandlingOfResult(comm.SeedFitnessCode());
    // Only a code that maps to a message refuses here; other non-zero codes fall through to the
    // fitness test below.
    if (comm.SeedFitnessCode() != 0 && failure.Kind == ResultKind::Message)
        return StepMessage{failure.Text, failure.Icon};
    // The limit itself passes: 1e-12 is refused, 1e-11 is accepted.
    if (pFitness < ZeroSeedFitness)
        return StepMessage{QStringLiteral("The seed has zero fitness. Try changing the ") + StepsCrLf +
                               QStringLiteral("Fitness Function or choosing a different Training Set."),
                           shell::MsgIcon::Information};
    return std::nullopt;
}

std::optional<TimeSeriesTestingTexts> FinishProcessedRun(Run& pRun)
{
    // The error counts are cleared for each problem category, before the early return.
    // CurrentModelFiguresOf shows dashes for a count above 0, so an old count would hide the new
    // figures.
    shell::SetParameter(QStringLiteral("results_status#train_CalcErrors"), 0, pRun);
    shell::SetParameter(QStringLiteral("results_status#test_CalcErrors"), 0, pRun);
    if (pRun.ProblemCategory() != TimeSeries)
        return std::nullopt;
    // A series that is not tested gets figures of 0; what the prediction of a tested one cannot
    // score keeps the no-value marker.
    std::optional<TimeSeriesTestingTexts> texts;
    double fitness = 0;
    double rSquare = 0;
    double maxFitness = 0;
    if (ParameterText(QStringLiteral("set_gen#tsIsTesting"), pRun) == QLatin1String("1")) {
        fitness = rSquare = maxFitness = shell::NoValue;
        DLLcomm::Program().CalculateTimeSeriesTesting(pRun, fitness, rSquare, maxFitness);
        texts = TimeSeriesTestingLabels(fitness, rSquare, maxFitness, pRun.ErrorType());
        // The model gets the fitness as the labels keep it, not the raw value from the
        // calculation.
        fitness = texts->KeptFitness;
    }
    // With an empty history there is no model to update, but the texts are still returned for
    // display.
    if (pRun.RunModels()->count() > 0) {
        const std::shared_ptr<Model> current = pRun.RunModels()->CurrentModel();
        current->SetTestingFitness(fitness);
        current->SetTestingRSquare(rSquare);
        current->SetTestingFitnessMax(maxFitness);
    }
    return texts;
}

// Goes on only if the user has not stopped and the increase is enabled and reports that it stopped
// the evolution. A mass extinction is returned without touching the history; an increase in
// complexity changes the models and saves the run.
ChainStep NextChainStep(Run& pRun, ComplexityIncrease& pIncrease, bool pStopped)
{
    if (pStopped || !pIncrease.Enabled() || !pIncrease.Stopped())
        return ChainStep::End;
    Models& history = *pRun.RunModels();
    const std::shared_ptr<Model> current = history.count() > 0 ? history.CurrentModel() : nullptr;
    // With no model to extend the chain cannot go on, so the increase is told that it has ended.
    if (!current) {
        pIncrease.EndChain();
        return ChainStep::End;
    }
    switch (pIncrease.Next(current->Genes())) {
    case ComplexityIncrease::Step::End:
        return ChainStep::End;
    case ComplexityIncrease::Step::MassExtinction:
        return ChainStep::MassExtinction;
    case ComplexityIncrease::Step::IncreaseComplexity:
        break;
    }
    // A neutral gene joins the current model, which then is the only model of the history.
    if (current->Genes() >= ComplexityIncrease::MaxGenes || !current->AddNeutralGene())
        return ChainStep::End;
    // Done only after the gene was added, so a model that cannot take another gene leaves the
    // history whole.
    history.ClearAllExceptCurrent();
    pIncrease.ComplexityIncreased();
    // The file now holds the single extended model, from which the next evolution starts.
    pRun.Save(pRun.Path(), pwModelsAndParams);
    return ChainStep::ComplexityIncreased;
}

}  // namespace runcontrol
