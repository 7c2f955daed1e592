#include "UnnamedFirstColumn.h"

#include <QList>
#include <QStringView>

namespace datafile {

namespace {

// The length of a quoted value at the start of a line, its closing quote included (a doubled quote
// inside it is a quote); 0 when the line does not start with one or never closes it.
qsizetype quotedLength(QStringView line)
{
    if (!line.startsWith(u'"'))
        return 0;
    for (qsizetype i = 1; i < line.size(); ++i) {
        if (line[i] != u'"')
            continue;
        if (i + 1 < line.size() && line[i + 1] == u'"') {
            ++i;
            continue;
        }
        return i + 1;
    }
    return 0;
}

// The length of the first value of a line and the separator after it, a quoted value whole; 0 when
// the line holds no separator after it.
qsizetype firstFieldLength(QStringView line, const QString& separatorText)
{
    const qsizetype quoted = quotedLength(line);
    if (quoted > 0)
        return line.sliced(quoted).startsWith(separatorText) ? quoted + separatorText.size() : 0;
    const qsizetype end = line.indexOf(separatorText);
    return end < 0 ? 0 : end + separatorText.size();
}

// Whether a line starts as R writes a row: a name in quotes, the separator and a value without
// quotes.
bool startsWithRowName(QStringView line, const QString& separatorText)
{
    const qsizetype name = quotedLength(line);
    if (name == 0 || !line.sliced(name).startsWith(separatorText))
        return false;
    const QStringView rest = line.sliced(name + separatorText.size());
    return !rest.isEmpty() && !rest.startsWith(u'"') && !rest.startsWith(separatorText);
}

}  // namespace

std::optional<QString> withoutUnnamedFirstColumn(const QString& text, const QString& separatorText)
{
    if (separatorText.isEmpty())
        return std::nullopt;
    const QList<QStringView> lines = QStringView(text).split(u"\r\n");
    const QStringView first = lines.front();
    const qsizetype firstLabel = firstFieldLength(first, separatorText);
    const QStringView label = first.left(firstLabel).chopped(firstLabel > 0 ? separatorText.size() : 0).trimmed();
    const bool emptyLabel = firstLabel > 0 && (label.isEmpty() || label == u"\"\"");
    qsizetype data = 1;
    while (data < lines.size() && lines[data].trimmed().isEmpty())
        ++data;
    // Without an empty first label, R's row names: under a labels line or none.
    const bool rowNames = data < lines.size() && startsWithRowName(lines[data], separatorText);
    if (!emptyLabel && !rowNames)
        return std::nullopt;
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView line = lines[i];
        qsizetype cut = 0;
        if (i == 0)
            cut = emptyLabel                               ? firstLabel
                  : startsWithRowName(line, separatorText) ? firstFieldLength(line, separatorText)
                                                           : 0;
        else if (!line.trimmed().isEmpty() && (cut = firstFieldLength(line, separatorText)) == 0)
            return std::nullopt;
        result += line.sliced(cut);
        if (i + 1 < lines.size())
            result += QStringLiteral("\r\n");
    }
    return result;
}

}  // namespace datafile
