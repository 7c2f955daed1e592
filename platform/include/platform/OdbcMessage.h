#pragma once

#include <QString>
#include <QStringList>

namespace platform::odbc {

// The text of a failure as the user reads it, from the texts of its diagnostic records: each
// record on a line of its own, without the bracketed names of its sources before it
// ("[unixODBC][Driver Manager]", "[ma-3.1.15][10.11.19-MariaDB]"); the lines of a record trimmed
// (psqlODBC indents the server's continued lines with a tab), and those left empty or holding
// only ";" (psqlODBC's joint between the server's text and its own) dropped, as is a lone ";" that
// ends a line (the same joint at the end of the server's text). Every non-empty text of pSecrets
// (the passwords of the connection) is blotted out as "***" wherever it stands. Empty when no
// record says anything.
QString diagnosticMessage(const QStringList& recordTexts, const QStringList& pSecrets = {});

}  // namespace platform::odbc
