#pragma once

#include <QString>

#include <optional>

class LocaleNumber;

// The value types of the editable grid's columns:
//   0 any text; 1 non-negative integer; 2 non-negative real; 3 real; 4 integer.
// Other codes count as 0.
namespace wdgrid {

// The typed character KeyAscii as the column's key filter passes it (0: refused).
int FilterColumnKey(int columnType, int KeyAscii, const QString& decimalSeparator);

// The editor's text once the user leaves it: corrected by the column's type, and "0" when it
// is empty. A number column reads a number as the user enters it (blanks around it, either
// decimal mark) and writes it in the user's form; nullopt when the text is no number that the
// column takes, which the cell then refuses.
std::optional<QString> CorrectColumnText(int columnType, QString text, const LocaleNumber& number);
// Whether the column takes whole numbers only (types 1 and 4).
bool TakesWholeNumbers(int columnType);

}  // namespace wdgrid
