#include "datasets/SharedFunctions.h"

#include "datasets/DataSetErrors.h"

QString SeparatorToString(SeparatorEnum pType)
{
    switch (pType) {
    case seSpace:
        return QStringLiteral(" ");
    case seTab:
        return QStringLiteral("\t");
    case seComma:
        return QStringLiteral(",");
    case seSemiColon:
        return QStringLiteral(";");
    case seNone:
        return QString();
    }
    raiseDataSetError(InvalidSeparator, QStringLiteral("SeparatorToString"));
}

void CollapseRepeats(const QString& unit, QString& pText)
{
    if (unit.isEmpty())
        return;
    const QString doubled = unit + unit;
    qsizetype at = pText.indexOf(doubled);
    if (at < 0)
        return;
    // One pass, each run of units becoming one, however many runs there are.
    const QStringView text(pText);
    QString collapsed;
    collapsed.reserve(pText.size());
    qsizetype from = 0;
    for (; at >= 0; at = text.indexOf(doubled, from)) {
        collapsed += text.sliced(from, at + unit.size() - from);
        from = at + unit.size();
        while (text.sliced(from).startsWith(unit))
            from += unit.size();
    }
    collapsed += text.sliced(from);
    pText = collapsed;
}

void StripTabsAndSemicolons(QString& pText)
{
    pText.remove(u'\t');
    pText.remove(u';');
}
