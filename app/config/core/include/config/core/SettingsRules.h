#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The fixed choices of the settings panel, the defaults of the operator rates, and the rules that
// enable the fitness fields and keep the sample counts in range, without widgets.
namespace config {

// One item of a drop-down list: its text and its item data.
struct ChoiceItem {
    QString text;
    std::int32_t data;
};

// "Addition" 43, "Subtraction" 45, "Multiplication" 42, "Division" 47: the operators' codes.
std::vector<ChoiceItem> LinkingFunctionItems();
// The fitness functions of a problem category (1 classification; any other value the rest), with
// "Custom" (13) last in both lists.
std::vector<ChoiceItem> ErrorTypeItems(std::int32_t pCategory);
// The category list holds the run's category: "Time Series" 2 for a time-series run,
// "Function Finding" 0 and "Classification" 1 for any other.
std::vector<ChoiceItem> CategoryItems(std::int32_t pRunCategory);
// "Prediction" 0, "Testing" 1.
std::vector<ChoiceItem> TimeSeriesModeItems();
// "Integer" 0, "Floating-Point" 1.
std::vector<ChoiceItem> ConstantTypeItems();

// The rates the Defaults button writes: the eight genetic operators, the four of the constants.
std::vector<double> DefaultGeneOperatorRates();
std::vector<double> DefaultRandomConstantRates();

// Which fitness fields are enabled: selection range, precision, rounding threshold, the custom
// fitness block; whether the maximum testing fitness is shown (nullopt: as it was).
struct FitnessFieldStates {
    bool selectionRange = false;
    bool precision = false;
    bool threshold = false;
    bool customBlock = false;
    std::optional<bool> testingMaxFitnessVisible;

    bool operator==(const FitnessFieldStates&) const = default;
};

// What the category rules leave enabled: every field but the threshold (function finding, time
// series) or the selection range and the precision (classification). nullopt for no category.
std::optional<FitnessFieldStates> CategoryRules(std::optional<std::int32_t> pCategory);
// What the fitness function enables, given the run's category and the selected prediction mode
// (-1 for none): the selection range and precision for 0 and 2, the precision for 1 and 3, for the
// classification measures the precision outside classification and the threshold inside, for
// Custom the block (with the threshold in classification, and in a time series the testing
// maximum only in testing mode); nothing for the plain measures.
FitnessFieldStates ErrorTypeRules(std::int32_t pErrorType, std::int32_t pCategory, std::int32_t pPredictionMode);

// The text a sample count must show: at least 1 and at most the rows of its set, or 0 for a set
// without rows; an empty text or one that is no number counts as 0. pRows is nullopt when the run
// has no such set (only the lower bound holds). nullopt when the text may stay.
std::optional<QString> ClampedSampleCount(const QString& pText, std::optional<std::int32_t> pRows);

}  // namespace config
