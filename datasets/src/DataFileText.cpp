#include "datasets/DataFileText.h"

#include "datasets/SharedFunctions.h"

#include <platform/TextFile.h>

namespace datafile {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kSpace = QStringLiteral(" ");

void separatorsToSpaces(QString& text, const QString& separatorText)
{
    if (!separatorText.isEmpty() && separatorText != kSpace)
        text.replace(separatorText, kSpace);
}

}  // namespace

std::optional<QString> readText(const QString& path)
{
    const std::optional<QString> decoded = platform::readTextFile(path);
    if (!decoded)
        return std::nullopt;
    QString text = platform::splitLines(*decoded).join(kCrLf);
    if (decoded->endsWith(u'\n') || decoded->endsWith(u'\r'))
        text += kCrLf;
    return text;
}

QString firstLine(const QString& text)
{
    const qsizetype end = text.indexOf(kCrLf);
    return end < 0 ? text : text.left(end);
}

QString normalise(QString text, const QString& separatorText, bool hasLabels)
{
    separatorsToSpaces(text, separatorText);
    CollapseRepeats(kSpace, text);
    CollapseRepeats(kCrLf, text);
    StripTabsAndSemicolons(text);
    if (hasLabels) {
        const qsizetype end = text.indexOf(kCrLf);
        text = end < 0 ? QString() : text.mid(end + kCrLf.size());
    }
    return text;
}

QStringList dataLines(const QString& normalised)
{
    QStringList lines = normalised.split(kCrLf);
    while (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

QStringView trimSpaces(QStringView line)
{
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && line[start] == u' ')
        ++start;
    while (end > start && line[end - 1] == u' ')
        --end;
    return line.sliced(start, end - start);
}

QList<QStringView> lineValues(QStringView line)
{
    return trimSpaces(line).split(u' ');
}

QStringList labels(QString line, const QString& separatorText, bool trim)
{
    if (separatorText.isEmpty())
        return {line.trimmed()};
    if (separatorText != kSpace) {
        QStringList cut = line.split(separatorText);
        for (QString& label : cut)
            label = label.trimmed();
        return cut;
    }
    CollapseRepeats(kSpace, line);
    if (trim)
        line = trimSpaces(line).toString();
    return line.split(kSpace);
}

}  // namespace datafile
