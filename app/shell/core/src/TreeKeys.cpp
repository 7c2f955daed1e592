/*
 * Builds tree node keys, a hash code plus a suffix that starts with a bar, and cuts the hash code
 * back out.
 */
#include "shell/core/TreeKeys.h"

namespace shell {

QString NodeKey(const QString& pHashCode, int pIndex)
{
    static const char* const suffixes[] = {"|Samples", "|Settings", "|Functions",   "|Run",
                                           "|Results", "|Code",     "|Predictions", "|History"};
    if (pIndex == 0)
        return QString::fromLatin1(RootKey);
    if (pIndex == 1)
        return pHashCode;
    // Indices 2 to 9 select suffixes 0 to 7, so 5 gives "|Run".
    if (pIndex >= 2 && pIndex <= 9)
        return pHashCode + QLatin1String(suffixes[pIndex - 2]);
    return {};
}

QString RunKeyFromNodeKey(const QString& pKey)
{
    const qsizetype bar = pKey.indexOf(u'|');
    return bar < 0 ? pKey : pKey.left(bar);
}

}  // namespace shell
