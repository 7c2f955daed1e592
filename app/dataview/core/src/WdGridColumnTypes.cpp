/*
 * Applies a grid column's numeric type to what the user enters, first key by key and then to the
 * whole text. Column types 1 to 4 pick the matching shell filter or corrector; other types pass
 * keys through unchanged. The functions keep no state, and an empty optional means the text is
 * refused.
 */
#include "dataview/WdGridColumnTypes.h"

#include <shell/core/InputFilters.h>
#include <shell/core/NumberEntry.h>

#include <datasets/LocaleNumber.h>
#include <datasets/RoundHalfEven.h>

#include <cmath>
#include <cstdlib>

namespace wdgrid {

using namespace shell;

int FilterColumnKey(int columnType, int KeyAscii, const QString& decimalSeparator)
{
    switch (columnType) {
    case 1:
        return FilterIntegerKey(KeyAscii);
    case 2:
        return FilterFloatKey(KeyAscii, decimalSeparator);
    case 3:
        return FilterSignedFloatKey(KeyAscii, decimalSeparator);
    case 4:
        return FilterSignedIntegerKey(KeyAscii);
    default:
        return KeyAscii;
    }
}

std::optional<QString> CorrectColumnText(int columnType, QString text, const LocaleNumber& number)
{
    // Untyped columns turn only a truly empty text into "0"; blanks stay as they are, whereas
    // number columns treat them as empty.
    if (columnType < 1 || columnType > 4)
        return text.isEmpty() ? QStringLiteral("0") : text;
    if (text.trimmed().isEmpty())
        return QStringLiteral("0");
    switch (columnType) {
    case 1: {
        const std::optional<double> value = enteredNumber(text, number);
        // The finite check comes before rounding, so infinity or NaN is refused.
        if (!value || !std::isfinite(*value))
            return std::nullopt;
        // A negative whole number is corrected, to its absolute value.
        if (const auto whole = roundToLong(*value); whole && *whole < 0)
            return QString::number(std::llabs(*whole));
        // Text the locale reads directly stays exactly as typed; otherwise the parsed value is
        // written out afresh.
        return number.read(text) ? text : number.write(*value);
    }
    case 2:
        // A true result from the corrector means refusal.
        return FixPositiveDoubleText(text, 0, number) ? std::nullopt : std::optional<QString>(text);
    case 3:
        return FixDoubleText(text, 0, number) ? std::nullopt : std::optional<QString>(text);
    default:
        return FixLongText(text, 0, number) ? std::nullopt : std::optional<QString>(text);
    }
}

bool TakesWholeNumbers(int columnType)
{
    return columnType == 1 || columnType == 4;
}

}  // namespace wdgrid
