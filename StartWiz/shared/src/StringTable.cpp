/*
 * Parses lines of a number, a tab and a text into a table that is then looked up by number.
 */
#include "wizardshared/StringTable.h"

namespace wizardshared {

StringTable::StringTable(QStringView pSource)
{
    for (QStringView line : pSource.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype tab = line.indexOf(u'\t');
        bool ok = false;
        // Without a tab, or with one at position 0, ok stays false and the line is skipped.
        const int id = tab > 0 ? line.left(tab).toInt(&ok) : 0;
        if (ok)
            entries_.insert(id, line.mid(tab + 1).toString().replace(QStringLiteral("\\n"), QStringLiteral("\r\n")));
    }
}

std::optional<QString> StringTable::text(int pId) const
{
    const auto found = entries_.constFind(pId);
    return found == entries_.constEnd() ? std::nullopt : std::optional<QString>(*found);
}

}  // namespace wizardshared
