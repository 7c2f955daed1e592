#include "datasets/ColumnOrder.h"

#include <algorithm>

namespace datafile {
namespace {

// Whether `names` hold the names of `expected` once each, in another order.
bool shuffled(const QStringList& names, const QStringList& expected)
{
    if (names.isEmpty() || names.size() != expected.size() || names == expected)
        return false;
    return std::is_permutation(names.begin(), names.end(), expected.begin(), expected.end());
}

}  // namespace

std::optional<QString> columnOrderRefusal(const QStringList& names, const QStringList& expected, qsizetype inputCount,
                                          const ColumnOrderWords& words)
{
    QStringList order;
    if (shuffled(names, expected))
        order = expected;
    else if (inputCount > 0 && inputCount < expected.size() && shuffled(names, expected.first(inputCount)))
        order = expected.first(inputCount);
    else
        return std::nullopt;
    const QString separator = QStringLiteral(", ");
    return QStringLiteral("%1 name %2 in another order: %3, where %4 reads %5. Values are read by position: %6")
        .arg(words.subject, words.columns, names.join(separator), words.reader, order.join(separator), words.wayOut);
}

}  // namespace datafile
