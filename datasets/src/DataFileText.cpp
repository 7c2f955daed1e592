#include "datasets/DataFileText.h"

#include "datasets/SharedFunctions.h"

#include <platform/TextFile.h>

namespace datafile {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kSpace = QStringLiteral(" ");
const QString kQuote = QStringLiteral("\"");

// The most lines that one labels line is read across.
constexpr int kLabelsLineMaxLines = 20;

void separatorsToSpaces(QString& text, const QString& separatorText)
{
    if (!separatorText.isEmpty() && separatorText != kSpace)
        text.replace(separatorText, kSpace);
}

// One label of a labels line: its text, without the quotes of a quoted one.
struct LabelField {
    QString text;
    bool quoted = false;
};

// The closing quote of the quoted label that opens at `open`, a doubled quote inside it standing
// for one; -1 when the line has none.
qsizetype closingQuote(QStringView line, qsizetype open)
{
    for (qsizetype i = open + 1; i < line.size(); ++i) {
        if (line[i] != u'"')
            continue;
        if (i + 1 < line.size() && line[i + 1] == u'"')
            ++i;
        else
            return i;
    }
    return -1;
}

// Where the labels line at the start of `text` ends: at its first line end outside a quoted label.
// A quoted label opens at the start of a field (blanks skipped) and may hold line ends; one that
// never closes leaves the first line the labels line.
qsizetype labelsLineLength(QStringView text, QStringView separator)
{
    const qsizetype firstEnd = text.indexOf(kCrLf);
    const auto separatorAt = [&](qsizetype i) { return !separator.isEmpty() && text.sliced(i).startsWith(separator); };
    const auto lineEndAt = [&](qsizetype i) { return text.sliced(i).startsWith(kCrLf); };
    qsizetype i = 0;
    for (;;) {
        qsizetype open = i;
        while (open < text.size() && (text[open] == u' ' || text[open] == u'\t') && !separatorAt(open))
            ++open;
        if (open < text.size() && text[open] == u'"') {
            const qsizetype close = closingQuote(text, open);
            if (close < 0)
                return firstEnd < 0 ? text.size() : firstEnd;
            i = close + 1;
        }
        while (i < text.size() && !separatorAt(i) && !lineEndAt(i))
            ++i;
        if (i == text.size() || lineEndAt(i))
            return i;
        i += separator.size();
    }
}

// The labels of a line cut at every separator outside double quotes. A label whose first character
// but blanks is a quote that closes on the line is quoted: its text is what the quotes hold, each
// doubled quote read as one, followed by what stands between the closing quote and the next
// separator, trimmed. With `collapse` a run of separators cuts once; an empty separator cuts
// nowhere.
QList<LabelField> labelFields(QStringView line, QStringView separator, bool collapse)
{
    const auto separatorAt = [&](qsizetype i) { return !separator.isEmpty() && line.sliced(i).startsWith(separator); };
    QList<LabelField> fields;
    qsizetype i = 0;
    for (;;) {
        LabelField field;
        qsizetype open = i;
        while (open < line.size() && (line[open] == u' ' || line[open] == u'\t') && !separatorAt(open))
            ++open;
        const qsizetype close = open < line.size() && line[open] == u'"' ? closingQuote(line, open) : -1;
        if (close >= 0) {
            field.quoted = true;
            field.text = line.sliced(open + 1, close - open - 1)
                             .toString()
                             .replace(QStringLiteral("\"\""), QStringLiteral("\""))
                             .replace(kCrLf, kSpace);
            i = close + 1;
        }
        qsizetype end = separator.isEmpty() ? -1 : line.indexOf(separator, i);
        if (end < 0)
            end = line.size();
        const QStringView rest = line.sliced(i, end - i);
        field.text += field.quoted ? rest.trimmed() : rest;
        fields << field;
        if (end == line.size())
            return fields;
        i = end + separator.size();
        while (collapse && separatorAt(i))
            i += separator.size();
    }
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

QString labelsLineOf(const QString& text, const QString& separatorText)
{
    return text.left(labelsLineLength(text, separatorText));
}

std::optional<QString> readLabelsLine(const QString& path, const QString& separatorText)
{
    const std::optional<QStringList> lines = platform::readLeadingLines(path, kLabelsLineMaxLines);
    if (!lines)
        return std::nullopt;
    return labelsLineOf(lines->join(kCrLf), separatorText);
}

QString normalise(QString text, const QString& separatorText, bool hasLabels)
{
    // The labels line made one line, so that dropping the first line drops all of it.
    if (hasLabels) {
        const qsizetype end = labelsLineLength(text, separatorText);
        text.replace(0, end, text.left(end).replace(kCrLf, kSpace));
    }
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

QStringView unquoted(QStringView value)
{
    if (value.size() < 2 || !value.startsWith(u'"') || !value.endsWith(u'"'))
        return value;
    const QStringView inner = value.sliced(1, value.size() - 2);
    return inner.contains(u'"') ? value : inner;
}

QList<QStringView> lineValues(QStringView line)
{
    QList<QStringView> values = trimSpaces(line).split(u' ');
    for (QStringView& value : values)
        value = unquoted(value);
    return values;
}

QStringList labels(const QString& line, const QString& separatorText)
{
    const bool spaces = separatorText == kSpace;
    QStringList cut;
    for (const LabelField& field : labelFields(spaces ? trimSpaces(line) : QStringView(line), separatorText, spaces))
        cut << (field.quoted || spaces ? field.text : field.text.trimmed());
    return cut;
}

QString labelsLine(const QStringList& names, const QString& separatorText)
{
    QStringList written;
    for (QString name : names) {
        // A labels line is one line: a line break in a name (a database column may hold one) is
        // written as a space.
        name.replace(kCrLf, kSpace).replace(u'\r', u' ').replace(u'\n', u' ');
        const bool quoted = (!separatorText.isEmpty() && name.contains(separatorText)) || name.contains(u'"') ||
                            (!name.isEmpty() && (name.front().isSpace() || name.back().isSpace())) ||
                            (name.isEmpty() && separatorText == kSpace);
        written << (quoted ? kQuote + name.replace(kQuote, kQuote + kQuote) + kQuote : name);
    }
    return written.join(separatorText);
}

}  // namespace datafile
