/*
 * Converts between numbers or dates and the texts the run panel shows. Reading and writing numbers
 * both go through LocaleNumber, so a written figure follows the same conventions as a typed one.
 * Live figures carry a leading blank, as does the mark for a missing value.
 */
#include "runcontrol/RunTexts.h"

#include "objectmodel/RunEnums.h"

#include "datasets/LocaleNumber.h"

#include "shell/core/NumberEntry.h"
#include "shell/core/RunSharedFunctions.h"

#include <cmath>

namespace runcontrol {

namespace {

const QString NoValueText = QStringLiteral(" --");

}  // namespace

QString NumberText(double pValue)
{
    return LocaleNumber().write(pValue);
}

std::optional<double> NumberIn(const QString& pText)
{
    const std::optional<double> number = shell::enteredNumber(pText, LocaleNumber());
    // Infinities and NaN are refused here, so callers may compare and round the result without
    // testing it again.
    if (number && !std::isfinite(*number))
        return std::nullopt;
    return number;
}

QString LiveText(double pValue)
{
    return QLatin1Char(' ') + NumberText(pValue);
}

QString GeneralDateFormat(const QLocale& pLocale)
{
    QString time = pLocale.timeFormat(QLocale::ShortFormat);
    // A short format without seconds gains them: "h:mm AP" becomes "h:mm:ss AP".
    if (!time.contains(QLatin1Char('s')))
        time.replace(QLatin1String("mm"), QLatin1String("mm:ss"));
    return pLocale.dateFormat(QLocale::ShortFormat) + QLatin1Char(' ') + time;
}

QString GeneralDateText(const QDateTime& pWhen, const QLocale& pLocale)
{
    return pLocale.toString(pWhen, GeneralDateFormat(pLocale));
}

TimeSeriesTestingTexts TimeSeriesTestingLabels(double pFitness, double pRSquare, double pMaxFitness,
                                               std::int32_t pErrorType)
{
    TimeSeriesTestingTexts texts;
    texts.KeptFitness = pFitness;
    if (!std::isfinite(pFitness)) {
        texts.Fitness = NoValueText;
        // The kept figure stays finite even when the shown one is missing.
        texts.KeptFitness = 0;
    } else if (pErrorType == RSquare && pRSquare == -1) {
        texts.Fitness = NoValueText;
    } else {
        texts.Fitness = pFitness > 0 ? LiveText(pFitness) : NoValueText;
    }

    // Tested before the range, so that a missing value is not reported as undefined; NaN,
    // infinities and other negatives are.
    if (pRSquare == shell::NoValue)
        texts.RSquare = NoValueText;
    else
        texts.RSquare = std::isfinite(pRSquare) && pRSquare >= 0 ? LiveText(pRSquare) : QStringLiteral(" UNDEFINED");

    texts.MaxFitness = pMaxFitness == shell::NoValue ? NoValueText : LiveText(pMaxFitness);
    return texts;
}

}  // namespace runcontrol
