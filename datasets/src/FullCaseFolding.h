#pragma once

#include <QString>
#include <QStringView>

namespace datafile {

// Unicode's full case folding (CaseFolding.txt, statuses C and F): the simple folding of
// QChar::toCaseFolded, but a character whose folding is more than one character becomes those:
// "ß" and "ẞ" "ss", "ﬁ" "fi", "İ" "i" and a combining dot above.
QString fullCaseFolded(QStringView text);

}  // namespace datafile
