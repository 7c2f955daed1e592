#pragma once

#include <QString>

#include <cstdint>

// The conversions of text to numbers and back that old run files were written and read with. Texts
// are read with the user's locale (QLocale()), blanks and tabs around them ignored; a text that is
// no number raises 13, a number beyond the range of its type 6.
namespace hollowmere {

// A whole number: the text read as a decimal number and rounded to the nearest whole number,
// halves to the even one ("2.5" gives 2, "3.5" gives 4).
std::int32_t textToLong(const QString& pText);
// A decimal number.
double textToDouble(const QString& pText);
// "True" or "False" (in any letter case), or a number: True when it is not 0.
bool textToBoolean(const QString& pText);

// The standard text of a double in the user's locale: up to 15 significant digits, the locale's
// decimal separator ("0,1", "-2,5E+20" under a comma).
QString doubleToText(double pValue);
// "True" or "False".
QString booleanToText(bool pValue);

}  // namespace hollowmere
