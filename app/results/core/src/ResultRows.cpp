/*
 * Turns one target and model output into the texts and status of a result row, using the engine's
 * error function and the run's settings.
 */
#include "results/ResultRows.h"

ResultRowRule::ResultRowRule(EngineExports::Plain::CalculateError pCalculateError, const ResultRowSettings& pSettings,
                             const QLocale& pLocale)
    : calculateError_(pCalculateError), settings_(pSettings), number_(pLocale)
{
}

ResultRow ResultRowRule::operator()(double pTarget, const SamplePoint& pOutput) const
{
    // A failed output has no usable value, so the error function is not called for it.
    if (pOutput.IsError != 0)
        return {QStringLiteral("ERROR"), QStringLiteral("ERROR"), rsNoModelValue};

    std::int32_t exceeds = 0;
    std::int32_t undefined = 0;
    const double error = calculateError_(pTarget, pOutput.Value, settings_.selectionRange, settings_.precision,
                                         &exceeds, &undefined, settings_.errorType);
    ResultRow row{number_.write(pOutput.Value), number_.write(error), rsWithinBound};
    // An undefined error outranks an exceeded bound, as its number means nothing.
    if (undefined != 0) {
        row.status = rsErrorUndefined;
        row.error = QStringLiteral("UNDEFINED");
    } else if (exceeds != 0) {
        row.status = rsBeyondBound;
    }
    // Classes are compared exactly: the engine gives 0 or 1 against the threshold.
    if (settings_.classification && pOutput.Value != pTarget) {
        row.status = rsBeyondBound;
        row.error = QStringLiteral("WRONG");
    }
    return row;
}

ResultRow ResultRowRule::NotEvaluated()
{
    return {QStringLiteral("--"), QStringLiteral("--"), rsWithinBound};
}
