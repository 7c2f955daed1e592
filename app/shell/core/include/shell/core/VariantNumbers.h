#pragma once

#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>

// Values of run parameters and cell texts as numbers. A text is a number when it reads in the
// user's locale or with a point as the decimal separator (the form run files store); number
// types are numbers, Booleans are -1 (true) or 0, an empty value is 0.
namespace shell {

std::optional<double> numberOf(const QVariant& value);
bool IsNumeric(const QVariant& value);
// A 32-bit whole number, halves rounded to even: 13 "Type mismatch" for a value that is not a
// number, 6 "Overflow" outside the 32-bit range.
std::int32_t toLong(const QVariant& value);

}  // namespace shell
