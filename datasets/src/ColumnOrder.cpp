#include "datasets/ColumnOrder.h"

#include "FullCaseFolding.h"

#include "datasets/RowNumbers.h"

#include <QChar>
#include <QHash>

#include <algorithm>

namespace datafile {

QString foldedName(const QString& name)
{
    QString folded;
    bool gap = false;
    for (const char32_t c : fullCaseFolded(name.normalized(QString::NormalizationForm_C)).toUcs4()) {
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
    // A folding may leave a letter and a mark that one character writes.
    return folded.normalized(QString::NormalizationForm_C);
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

namespace {

// Whether each name after the first that is one of the run's stands one place after its own, and
// one does.
bool shiftedByOne(const QList<qsizetype>& at)
{
    bool any = false;
    for (qsizetype i = 1; i < at.size(); ++i) {
        if (at[i] < 0)
            continue;
        if (at[i] != i - 1)
            return false;
        any = true;
    }
    return any;
}

// What a first column of that name is as tools name such a column: R's row names, pandas' index, an
// id; empty for another name.
QString rowLabelsKind(const QString& name)
{
    const QString folded = foldedName(name);
    if (folded.isEmpty())
        return name.trimmed().isEmpty() ? QStringLiteral("R's row names or pandas' index")
                                        : QStringLiteral("row numbers");
    if (folded == u"index" || folded == u"level 0" || folded == u"unnamed 0")
        return QStringLiteral("pandas' index");
    if (isRowNamesLabel(name))
        return QStringLiteral("R's row names");
    if (folded == u"id" || folded.endsWith(u" id"))
        return QStringLiteral("an id");
    return {};
}

QString shownNames(const QStringList& names)
{
    QStringList shown;
    for (const QString& name : names)
        shown << shownName(name);
    return shown.join(QStringLiteral(", "));
}

QString firstColumnWayOut(const QString& name)
{
    const QString kind = rowLabelsKind(name);
    if (name.trimmed().isEmpty())
        return QStringLiteral("leave out the first column, which has no label (%1)").arg(kind);
    if (kind.isEmpty())
        return QStringLiteral("leave out the first column, %1, which the run does not have").arg(shownName(name));
    return QStringLiteral("leave out the first column, %1 (%2)").arg(shownName(name), kind);
}

}  // namespace

QString shownName(const QString& name)
{
    return name.trimmed().isEmpty() ? QStringLiteral("(no label)") : QStringLiteral("\"%1\"").arg(name);
}

std::optional<QString> columnOrderRefusal(const QStringList& names, const QStringList& expected, qsizetype inputCount,
                                          const ColumnOrderWords& words)
{
    const QList<qsizetype> at = runPositions(names, expected);
    QStringList moved;
    for (qsizetype i = 0; i < at.size(); ++i)
        if (at[i] >= 0 && at[i] != i)
            moved << QStringLiteral("%1 from column %2 to %3")
                         .arg(shownName(names[i]), QString::number(at[i] + 1), QString::number(i + 1));
    if (moved.isEmpty())
        return std::nullopt;
    // A first column that is none of the run's (R's row names, pandas' index, an id, or one more
    // column before the run's names): named, and to be left out.
    const bool extra = shiftedByOne(at) && names.size() > inputCount;
    const QString first = at.front() < 0 && (extra || !rowLabelsKind(names.front()).isEmpty())
                              ? firstColumnWayOut(names.front())
                              : QString();
    // Names of the inputs alone, as many as those or fewer, are shown against the inputs.
    const bool inputsAlone = inputCount > 0 && inputCount < expected.size() && names.size() <= inputCount &&
                             std::all_of(at.begin(), at.end(), [&](qsizetype k) { return k < inputCount; });
    const QStringList order = inputsAlone ? expected.first(inputCount) : expected;
    const QString& columns = inputsAlone && !words.inputs.isEmpty() ? words.inputs : words.columns;
    const QString& reader = inputsAlone && !words.inputsReader.isEmpty() ? words.inputsReader : words.reader;
    return QStringLiteral("%1 name %2 in another order: %3, where %4 reads %5. Moved: %6. Values are read by position: "
                          "%7")
        .arg(words.subject, columns, shownNames(names), reader, shownNames(order), moved.join(QStringLiteral(", ")),
             first.isEmpty() ? words.wayOut : first + QStringLiteral(", and ") + words.wayOut);
}

}  // namespace datafile
