/*
 * Checks and adjusts the stop value of a run, both while it is typed and when it is finally taken.
 * All readings go through NumberIn, so a value is either finite or absent. The final check answers
 * with a message on bad text, or with the corrected text and its number; the other functions
 * supply limits and field texts for editing.
 */
#include "runcontrol/StopCondition.h"

#include "runcontrol/RunTexts.h"

#include <cmath>
#include <limits>
#include <optional>

namespace runcontrol {

namespace {

const QString One = QStringLiteral("1");

}  // namespace

StopValueCheck CheckStopValue(const QString& pText, std::int32_t pCondition, const QString& pMaxFitnessCaption)
{
    StopValueCheck check;
    check.Text = pText;
    // Maximum fitness needs no typed value. For the other conditions this block guarantees that
    // the text reads as a number, which the dereferences below rely on.
    if (pCondition != scMaxFitness) {
        if (pText.isEmpty()) {
            check.Message = QStringLiteral("Empty Stop Condition.");
            return check;
        }
        if (!NumberIn(pText)) {
            check.Message = QStringLiteral("Invalid Stop Condition.");
            return check;
        }
    }

    if (pCondition == scRSquare) {
        // Both ends lead to 1: "1.5" is too large, and "0" or "-0.2" is not positive.
        if (*NumberIn(check.Text) > 1)
            check.Text = One;
        if (*NumberIn(check.Text) <= 0)
            check.Text = One;
    } else if (pCondition == scFitness) {
        const QString caption = pMaxFitnessCaption.trimmed();
        if (const std::optional<double> maximum = NumberIn(caption))
            if (std::nearbyint(*NumberIn(check.Text)) > std::nearbyint(*maximum))
                check.Text = caption;
    }

    switch (pCondition) {
    case scGenerationNumber:
        // In the default rounding mode halves go to the even number, so 12.5 gives 12.
        check.Value = std::nearbyint(*NumberIn(check.Text));
        break;
    case scFitness:
    case scRSquare:
        check.Value = *NumberIn(check.Text);
        break;
    case scMaxFitness:
        check.Value = 1.0;
        break;
    default:
        check.Value = 0;
        break;
    }
    return check;
}

StopValueRange StopValueRangeOf(std::int32_t pCondition, const QString& pMaxFitnessCaption)
{
    switch (pCondition) {
    case scGenerationNumber:
        return {0, MaxGenerationNumber};
    case scRSquare:
        return {0, 1};
    case scFitness:
        // Without a readable maximum the range falls back to the largest double.
        if (const std::optional<double> maximum = NumberIn(pMaxFitnessCaption.trimmed()))
            return {0, *maximum};
        break;
    default:
        break;
    }
    return {0, std::numeric_limits<double>::max()};
}

std::optional<double> TypedStopValue(const QString& pText, std::int32_t pCondition)
{
    const std::optional<double> value = NumberIn(pText);
    // The rounded value is tested, so a fraction that rounds down to the limit still passes.
    if (value && pCondition == scGenerationNumber && std::nearbyint(*value) > MaxGenerationNumber)
        return std::nullopt;
    return value;
}

QString StopValueFieldText(const QString& pText, std::int32_t pCondition)
{
    if (pCondition != scRSquare)
        return pText;
    if (pText.isEmpty())
        return One;
    // Unlike the final check, this leaves zero, negative and unreadable texts as they are.
    const std::optional<double> value = NumberIn(pText);
    return value && *value > 1 ? One : pText;
}

QString EditedStopValueText(const QString& pText)
{
    const std::optional<double> value = NumberIn(pText);
    return value && *value < 0 ? QStringLiteral("0") : pText;
}

}  // namespace runcontrol
