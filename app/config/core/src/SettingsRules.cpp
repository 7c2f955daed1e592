/*
 * Supplies the choice lists, default rates and field rules of the run settings, and corrects a
 * typed sample count. No function keeps state, so calls may come in any order. The lists pair a
 * label with a number, and the rule functions switch on the same category and error type
 * constants, so a new list entry may need a case there too.
 */
#include "config/core/SettingsRules.h"

#include "objectmodel/RunEnums.h"
#include "shell/core/NumberEntry.h"

#include "datasets/LocaleNumber.h"

namespace config {

std::vector<ChoiceItem> LinkingFunctionItems()
{
    // The numbers are the ASCII codes of +, -, * and /, so they do not follow the list order.
    return {{QStringLiteral("Addition"), 43},
            {QStringLiteral("Subtraction"), 45},
            {QStringLiteral("Multiplication"), 42},
            {QStringLiteral("Division"), 47}};
}

std::vector<ChoiceItem> ErrorTypeItems(std::int32_t pCategory)
{
    // Labels such as MSE occur in both lists but carry different constants (ClassMSE here, MSE
    // below), which lets ErrorTypeRules tell them apart. Time series runs get the second list.
    if (pCategory == Classification)
        return {{QStringLiteral("Number of Hits"), NumberOfHits},
                {QStringLiteral("Sensitivity/Specificity"), SensitivitySpecificty},
                {QStringLiteral("PPV/NPV"), PPV_NPV},
                {QStringLiteral("R-square"), ClassRSquare},
                {QStringLiteral("MSE"), ClassMSE},
                {QStringLiteral("RMSE"), ClassRMSE},
                {QStringLiteral("MAE"), ClassMAE},
                {QStringLiteral("RSE"), ClassRSE},
                {QStringLiteral("RRSE"), ClassRRSE},
                {QStringLiteral("RAE"), ClassRAE},
                {QStringLiteral("Custom"), Custom}};
    return {{QStringLiteral("Relative with SR"), RelativeComposite},
            {QStringLiteral("Relative/Hits"), RelativeSimple},
            {QStringLiteral("Absolute with SR"), AbsoluteComposite},
            {QStringLiteral("Absolute/Hits"), AbsoluteSimple},
            {QStringLiteral("R-square"), RSquare},
            {QStringLiteral("MSE"), MSE},
            {QStringLiteral("RMSE"), RMSE},
            {QStringLiteral("MAE"), MAE},
            {QStringLiteral("RSE"), RSE},
            {QStringLiteral("RRSE"), RRSE},
            {QStringLiteral("RAE"), RAE},
            {QStringLiteral("Custom"), Custom}};
}

std::vector<ChoiceItem> CategoryItems(std::int32_t pRunCategory)
{
    if (pRunCategory == TimeSeries)
        return {{QStringLiteral("Time Series"), TimeSeries}};
    return {{QStringLiteral("Function Finding"), FunctionFinding}, {QStringLiteral("Classification"), Classification}};
}

std::vector<ChoiceItem> TimeSeriesModeItems()
{
    return {{QStringLiteral("Prediction"), 0}, {QStringLiteral("Testing"), 1}};
}

std::vector<ChoiceItem> ConstantTypeItems()
{
    return {{QStringLiteral("Integer"), 0}, {QStringLiteral("Floating-Point"), 1}};
}

std::vector<double> DefaultGeneOperatorRates()
{
    // The rates carry no names, so only their position tells them apart.
    return {0.044, 0.1, 0.3, 0.3, 0.1, 0.1, 0.1, 0.1};
}

std::vector<double> DefaultRandomConstantRates()
{
    return {0.01, 0.044, 0.1, 0.1};
}

std::optional<FitnessFieldStates> CategoryRules(std::optional<std::int32_t> pCategory)
{
    if (!pCategory)
        return std::nullopt;
    FitnessFieldStates states;
    // All three start on and the category takes some away: Classification ends with threshold
    // alone, an unknown category keeps all three.
    states.selectionRange = true;
    states.precision = true;
    states.threshold = true;
    switch (*pCategory) {
    case FunctionFinding:
    case TimeSeries:
        states.threshold = false;
        break;
    case Classification:
        states.precision = false;
        states.selectionRange = false;
        break;
    default:
        break;
    }
    return states;
}

FitnessFieldStates ErrorTypeRules(std::int32_t pErrorType, std::int32_t pCategory, std::int32_t pPredictionMode)
{
    FitnessFieldStates states;
    const bool classification = pCategory == Classification;
    switch (pErrorType) {
    case RelativeComposite:
    case AbsoluteComposite:
        states.selectionRange = true;
        states.precision = true;
        break;
    case RelativeSimple:
    case AbsoluteSimple:
        states.precision = true;
        break;
    case NumberOfHits:
    case SensitivitySpecificty:
    case PPV_NPV:
    case ClassRSquare:
    case ClassMSE:
    case ClassRMSE:
    case ClassMAE:
    case ClassRSE:
    case ClassRRSE:
    case ClassRAE:
        // Precision and threshold exclude each other here: Classification gets the threshold, any
        // other category the precision.
        states.precision = !classification;
        states.threshold = classification;
        break;
    case Custom:
        states.customBlock = true;
        states.threshold = classification;
        // Mode 1 is Testing in TimeSeriesModeItems; outside time series the flag keeps its
        // default.
        if (pCategory == TimeSeries)
            states.testingMaxFitnessVisible = pPredictionMode == 1;
        break;
    // RSquare, MSE and the other measures without a case keep the defaults of FitnessFieldStates.
    default:
        break;
    }
    return states;
}

std::optional<QString> ClampedSampleCount(const QString& pText, std::optional<std::int32_t> pRows)
{
    const std::optional<double> number = shell::enteredNumber(pText, LocaleNumber());
    const double value = number.value_or(0.0);
    double wanted = value;
    // Tested first, because an empty set must give 0 where the next branch would give 1. Without a
    // row count there is no upper limit.
    if (pRows && *pRows <= 0)
        wanted = 0;
    else if (value < 1)
        wanted = 1;
    else if (pRows && value > *pRows)
        wanted = *pRows;
    // nullopt means the typed text can stay. With 200 rows, "50" stays, "250" gives "200" and "0"
    // gives "1"; text that is no number counts as 0 but is still replaced, here by "1".
    if (number && wanted == value)
        return std::nullopt;
    return QString::number(static_cast<std::int32_t>(wanted));
}

}  // namespace config
