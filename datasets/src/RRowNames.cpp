#include "RRowNames.h"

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

// The length of a row name and the separator after it at the start of a line; 0 for none. With
// `valueAfter` the value after it must be written without quotes, as R writes numbers.
qsizetype rowNameLength(QStringView line, const QString& separatorText, bool valueAfter)
{
    const qsizetype name = quotedLength(line);
    if (name == 0 || !line.sliced(name).startsWith(separatorText))
        return 0;
    const QStringView rest = line.sliced(name + separatorText.size());
    if (valueAfter && (rest.isEmpty() || rest.startsWith(u'"') || rest.startsWith(separatorText)))
        return 0;
    return name + separatorText.size();
}

}  // namespace

std::optional<QString> withoutRRowNames(const QString& text, const QString& separatorText)
{
    if (separatorText.isEmpty())
        return std::nullopt;
    const QList<QStringView> lines = QStringView(text).split(u"\r\n");
    QString result;
    result.reserve(text.size());
    bool firstData = true;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView line = lines[i];
        qsizetype cut = 0;
        if (i == 0) {
            const QString emptyLabel = QStringLiteral("\"\"") + separatorText;
            cut = line.startsWith(emptyLabel) ? emptyLabel.size() : rowNameLength(line, separatorText, true);
        } else if (!line.trimmed().isEmpty()) {
            cut = rowNameLength(line, separatorText, firstData);
            if (cut == 0)
                return std::nullopt;
            firstData = false;
        }
        result += line.sliced(cut);
        if (i + 1 < lines.size())
            result += QStringLiteral("\r\n");
    }
    if (firstData)
        return std::nullopt;
    return result;
}

}  // namespace datafile
