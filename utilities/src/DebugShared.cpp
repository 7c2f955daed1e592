/*
 * Writes a list to a text file as numbered lines. The text is built first, so an element without a
 * text form raises 13 before anything is written.
 */
#include "utilities/DebugShared.h"

#include "utilities/FileShared.h"
#include "utilities/NumberedError.h"

void DebugShared::PrintArrayToFile(const QVariantList& pArr, const QString& pOutPath, int32_t pLowerBound) const
{
    QString text;
    int32_t index = pLowerBound;
    for (const QVariant& element : pArr) {
        if (!element.canConvert<QString>())
            throw NumberedError(13, QStringLiteral("DebugShared"), QStringLiteral("Type mismatch"));
        text += QString::number(index++) + QStringLiteral(" -> ") + element.toString() + QStringLiteral("\r\n");
    }
    // SaveTextFile adds its own CR LF, so the file ends with an empty line.
    FileShared().SaveTextFile(text, pOutPath, true);
}
