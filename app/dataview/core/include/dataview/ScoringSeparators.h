#pragma once

#include "datasets/DataSetEnums.h"

#include <QChar>
#include <QLocale>
#include <QString>

#include <cstdint>
#include <optional>

namespace dataview {

// The field separators of the scoring forms against the user's decimal separator. A file whose
// separator is also the decimal separator cannot be read back: the output then takes a separator
// that never stands in a number, and a source whose rows do not split into their values is
// refused with one message before any row is written.
class ScoringSeparators {
public:
    explicit ScoringSeparators(const QLocale& pLocale = QLocale());

    // Whether the entry's separator is the decimal separator.
    bool Clashes(SeparatorEnum pEntry) const;
    // The separator written between the values of an output line: the entry's own, or ";" where
    // that is the decimal separator.
    QString Output(SeparatorEnum pEntry) const;
    // What the form says under the output list when the entry's separator is replaced; "" when it
    // is not.
    QString OutputNote(SeparatorEnum pEntry) const;
    // The message for a source whose separator is the decimal separator when its first data row,
    // split at that separator, gives more than pTerminalCount values; nullopt otherwise.
    std::optional<QString> SourceClash(SeparatorEnum pEntry, const QString& pFirstRow,
                                       std::int32_t pTerminalCount) const;

private:
    // "the comma (,)" for the decimal separator.
    QString DecimalName() const;

    QChar decimalPoint_;
};

}  // namespace dataview
