/*
 * Turns variants into numbers. IsNumeric and toLong both rest on numberOf, so they share one
 * notion of what reads as a number.
 */
#include "shell/core/VariantNumbers.h"

#include <datasets/LocaleNumber.h>
#include <datasets/RoundHalfEven.h>
#include <utilities/NumberedError.h>

#include <cmath>

namespace shell {

std::optional<double> numberOf(const QVariant& value)
{
    // An invalid variant counts as 0, so IsNumeric accepts it.
    if (!value.isValid())
        return 0.0;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? -1.0 : 0.0;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QString: {
        const QString text = value.toString();
        // Text that reads in both locales takes its meaning from this first one; the C locale is
        // only a fallback.
        if (const auto number = LocaleNumber().read(text))
            return number;
        return LocaleNumber(QLocale::c()).read(text);
    }
    default:
        return std::nullopt;
    }
}

bool IsNumeric(const QVariant& value)
{
    return numberOf(value).has_value();
}

std::int32_t toLong(const QVariant& value)
{
    // NaN passes IsNumeric but raises 13 here, while a number that roundToLong cannot return
    // raises 6.
    const std::optional<double> number = numberOf(value);
    if (!number || std::isnan(*number))
        throw NumberedError(13, QString(), QStringLiteral("Type mismatch"));
    const std::optional<std::int32_t> whole = roundToLong(*number);
    if (!whole)
        throw NumberedError(6, QString(), QStringLiteral("Overflow"));
    return *whole;
}

}  // namespace shell
