#include "dataview/WdGridColumnTypes.h"

#include <shell/core/InputFilters.h>

#include <datasets/LocaleNumber.h>
#include <datasets/RoundHalfEven.h>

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

QString CorrectColumnText(int columnType, QString text, const LocaleNumber& number)
{
    switch (columnType) {
    case 1:
        // Only a negative whole number is corrected, to its absolute value.
        if (const auto value = number.read(text)) {
            if (const auto whole = roundToLong(*value); whole && *whole < 0)
                text = QString::number(std::llabs(*whole));
        }
        break;
    case 2:
        FixPositiveDoubleText(text, 0, number);
        break;
    case 3:
        FixDoubleText(text, 0, number);
        break;
    case 4:
        FixLongText(text, 0, number);
        break;
    default:
        break;
    }
    return text.isEmpty() ? QStringLiteral("0") : text;
}

}  // namespace wdgrid
