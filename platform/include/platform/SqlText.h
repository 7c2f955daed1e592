#pragma once

#include <QString>

namespace platform {

// Index of the first character of `sql` at or after `from` that is neither a blank nor inside an
// SQL comment ("-- ..." to the line end, "/* ... */", an unclosed one to the end of the text).
qsizetype skipBlanksAndComments(const QString& sql, qsizetype from = 0);

// Whether nothing but blanks and comments stands in `sql` from `from` on.
bool onlyBlanksAndComments(const QString& sql, qsizetype from = 0);

// SQL text as error messages quote it: at most its first 200 characters, "..." marking the cut.
QString sqlForMessage(const QString& sql);

}  // namespace platform
