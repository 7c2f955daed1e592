/*
 * Maps a separator kind to its text; seNone gives a null string, and a value the switch does not
 * handle ends in the InvalidSeparator error.
 */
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
