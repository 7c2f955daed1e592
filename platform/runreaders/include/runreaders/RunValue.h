#pragma once

#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>

namespace platform {

// Conversions of stored values (null, qint64, double, text) to the types the readers answer with.
// Text is read with "." as decimal point.

// Whole number: doubles are rounded half to even; nullopt for null, non-numbers and values
// outside the 32-bit range.
std::optional<int32_t> toLong(const QVariant& value);
// nullopt for null, non-numbers and infinite or NaN results.
std::optional<double> toDouble(const QVariant& value);
// Text of a stored value; null gives the empty text.
QString toText(const QVariant& value);

}  // namespace platform
