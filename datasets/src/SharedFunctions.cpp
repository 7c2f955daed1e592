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
    while (pText.contains(doubled))
        pText.replace(doubled, unit);
}

void StripTabsAndSemicolons(QString& pText)
{
    pText.remove(u'\t');
    pText.remove(u';');
}
