/*
 * Checks a run name against rules tried in turn and stops at the first one broken.
 */
#include "RunNameRules.h"

#include <QLocale>

namespace Brevant {

bool IsNumericName(const QString& pName)
{
    const QString trimmed = pName.trimmed();
    bool ok = false;
    // The user's locale matters: "12,5" counts as a number where the comma is the decimal
    // separator.
    QLocale().toDouble(trimmed, &ok);
    if (!ok)
        QLocale::c().toDouble(trimmed, &ok);
    return ok;
}

std::optional<QString> RunNameError(const QString& pName)
{
    if (pName.isEmpty())
        return QStringLiteral("The Run Name is empty.");
    if (IsNumericName(pName))
        return QStringLiteral("The Run Name cannot be a number.");
    for (const QChar c : QStringLiteral("\\/:*?\"<>|")) {
        if (pName.contains(c))
            return QStringLiteral("The Run Name cannot contain special characters like \\ / : * ? \" < > |");
    }
    return std::nullopt;
}

}  // namespace Brevant
