#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The stop condition of an evolution: the index of the run panel's list, which is the engine's
// stop type, and the rules of its value. Numbers are read as the user writes them (or with a
// point), blanks around them allowed.
namespace runcontrol {

enum StopConditionIndex : std::int32_t {
    scGenerationNumber = 0,  // the generation number reaches the value
    scFitness = 1,           // the best fitness reaches the value
    scRSquare = 2,           // the best R-square reaches the value
    scMaxFitness = 3,        // the best fitness equals the maximum fitness; the value is not used
};

// The items of the list, in index order. The fitness item ends in a blank.
inline const QString StopConditionItems[] = {
    QStringLiteral("Generation number"),
    QStringLiteral("Fitness equal to or higher than "),
    QStringLiteral("R-square equal to or higher than"),
    QStringLiteral("Max. Fitness"),
};

struct StopValueCheck {
    // The value the engine gets; -1 when the text cannot be used.
    double Value = -1;
    // The text after its corrections (an R-square beyond 0..1 becomes "1", a fitness above the
    // run's maximum the maximum).
    QString Text;
    // "Empty Stop Condition." or "Invalid Stop Condition." when the text cannot be used.
    QString Message;
};

// Checks and corrects pText for the condition. pMaxFitnessCaption is what the panel shows as the
// run's maximum training fitness. The generation number is rounded to a whole number, halves to
// even; "Max. Fitness" gives 1.0 whatever the text; no condition selected gives 0. A negative
// number passes unchanged (the run start refuses it without a message).
StopValueCheck CheckStopValue(const QString& pText, std::int32_t pCondition, const QString& pMaxFitnessCaption);

// The largest generation number an evolution counts to: the largest stop value of that condition.
inline constexpr double MaxGenerationNumber = 2147483647.0;

struct StopValueRange {
    double Minimum = 0;
    double Maximum = 0;
};

// The range of the condition's stop value, as a refusal names it: the generation number up to the
// largest generation, the R-square up to 1, the fitness up to the run's maximum (pMaxFitnessCaption
// when it shows a number; a larger value is taken as the maximum), any other condition up to the
// largest number.
StopValueRange StopValueRangeOf(std::int32_t pCondition, const QString& pMaxFitnessCaption);

// The number of a stop value typed for the condition: nullopt for no number, a number beyond a
// double, and a generation number (rounded) beyond the largest generation.
std::optional<double> TypedStopValue(const QString& pText, std::int32_t pCondition);

// The stop value's text when the condition is chosen or the panel is filled: for the R-square
// condition an empty text or a value above 1 becomes "1"; other conditions keep the text.
QString StopValueFieldText(const QString& pText, std::int32_t pCondition);

// The text of an edited stop value: a negative number becomes "0".
QString EditedStopValueText(const QString& pText);

}  // namespace runcontrol
