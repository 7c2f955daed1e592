/*
 * Builds, reads and edits tags, strings whose fields are separated by semicolons and counted from
 * 0. GetTagField and SetTagField throw error 9 for an index the tag lacks, while the other
 * functions answer with an empty string, false or an unchanged tag.
 */
#include "shell/core/TagParser.h"

#include "utilities/NumberedError.h"

#include <QStringList>

namespace shell {

namespace {

[[noreturn]] void subscriptOutOfRange()
{
    throw NumberedError(9, QStringLiteral("DOVRegressionTool_TagParser"), QStringLiteral("Subscript out of range"));
}

}  // namespace

QString MakeTag(const QString& pPanel, const QString& pState)
{
    // "A" and "B" give "@;A;B": field 0 is the "@", field 1 the panel, field 2 the state. A
    // semicolon inside either argument would shift the fields after it.
    return QStringLiteral("@;") + pPanel + u';' + pState;
}

bool IsTag(const QString& pText)
{
    return pText.startsWith(u'@');
}

QString GetTagField(const QString& pTag, int pIndex)
{
    const QStringList fields = pTag.split(u';');
    if (pIndex < 0 || pIndex >= fields.size())
        subscriptOutOfRange();
    return fields.at(pIndex);
}

void SetTagField(const QString& pValue, int pIndex, QString& pTag)
{
    QStringList fields = pTag.split(u';');
    if (pIndex < 0 || pIndex >= fields.size())
        subscriptOutOfRange();
    fields[pIndex] = pValue;
    pTag = fields.join(u';');
}

QString GetTagField2(const QString& pTag)
{
    if (!IsTag(pTag))
        return {};
    const QStringList fields = pTag.split(u';');
    return fields.size() > 2 ? fields.at(2) : QString();
}

void SetTagField2(const QString& pValue, QString& pTag)
{
    // Two semicolons mean three fields, so index 2 exists and SetTagField cannot throw.
    if (IsTag(pTag) && pTag.count(u';') >= 2)
        SetTagField(pValue, 2, pTag);
}

bool CompareTagField(const QString& pTag1, const QString& pTag2, int pIndex)
{
    const QStringList fields1 = pTag1.split(u';');
    const QStringList fields2 = pTag2.split(u';');
    if (pIndex < 0 || pIndex >= fields1.size() || pIndex >= fields2.size())
        return false;
    return fields1.at(pIndex) == fields2.at(pIndex);
}

}  // namespace shell
