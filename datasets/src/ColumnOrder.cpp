#include "datasets/ColumnOrder.h"

#include <QChar>
#include <QHash>

#include <algorithm>

namespace datafile {

QString foldedName(const QString& name)
{
    QString folded;
    bool gap = false;
    for (const char32_t c : name.normalized(QString::NormalizationForm_C).toCaseFolded().toUcs4()) {
        // A mark belongs to the letter before it.
        if (!QChar::isLetterOrNumber(c) && !QChar::isMark(c)) {
            gap = !folded.isEmpty();
            continue;
        }
        if (gap)
            folded += u' ';
        gap = false;
        folded += QString::fromUcs4(&c, 1);
    }
    return folded;
}

QList<qsizetype> runPositions(const QStringList& names, const QStringList& expected)
{
    QHash<QString, QList<qsizetype>> byFold;
    for (qsizetype k = 0; k < expected.size(); ++k)
        if (const QString folded = foldedName(expected[k]); !folded.isEmpty())
            byFold[folded].append(k);
    QList<qsizetype> positions;
    positions.reserve(names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        qsizetype at = -1;
        if (const auto found = byFold.constFind(foldedName(names[i])); found != byFold.cend()) {
            const bool exactly = found->size() > 1;
            for (const qsizetype k : *found)
                if ((!exactly || expected[k] == names[i]) && (at < 0 || k == i))
                    at = k;
        }
        positions.append(at);
    }
    return positions;
}

std::optional<QString> columnOrderRefusal(const QStringList& names, const QStringList& expected, qsizetype inputCount,
                                          const ColumnOrderWords& words)
{
    const QList<qsizetype> at = runPositions(names, expected);
    QStringList moved;
    for (qsizetype i = 0; i < at.size(); ++i)
        if (at[i] >= 0 && at[i] != i)
            moved << QStringLiteral("%1 from column %2 to %3")
                         .arg(names[i], QString::number(at[i] + 1), QString::number(i + 1));
    if (moved.isEmpty())
        return std::nullopt;
    // Names of the inputs alone, as many as those or fewer, are shown against the inputs.
    const bool inputsAlone = inputCount > 0 && inputCount < expected.size() && names.size() <= inputCount &&
                             std::all_of(at.begin(), at.end(), [&](qsizetype k) { return k < inputCount; });
    const QStringList order = inputsAlone ? expected.first(inputCount) : expected;
    const QString& columns = inputsAlone && !words.inputs.isEmpty() ? words.inputs : words.columns;
    const QString& reader = inputsAlone && !words.inputsReader.isEmpty() ? words.inputsReader : words.reader;
    const QString separator = QStringLiteral(", ");
    return QStringLiteral("%1 name %2 in another order: %3, where %4 reads %5. Moved: %6. Values are read by position: "
                          "%7")
        .arg(words.subject, columns, names.join(separator), reader, order.join(separator), moved.join(separator),
             words.wayOut);
}

}  // namespace datafile
