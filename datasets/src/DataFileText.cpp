#include "datasets/DataFileText.h"

#include <platform/TextFile.h>

#include <algorithm>

namespace datafile {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kSpace = QStringLiteral(" ");
const QString kQuote = QStringLiteral("\"");

// The lines first read for a labels line; a quoted label that goes on past them has the whole file
// read.
constexpr int kLabelsLineFirstLines = 20;

// A blank: a space, or a TAB where it is not the separator.
bool isBlankChar(QChar c, QStringView separator)
{
    return c == u' ' || (c == u'\t' && separator != u"\t");
}

// A blank where blanks separate: a space or a TAB.
bool isSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Whether blanks separate the values of a line: at the space separator, and with none.
bool blanksCut(QStringView separator)
{
    return separator.isEmpty() || separator == u" ";
}

// The length of the separator that stands at `i`, 0 where none does: at the space separator any
// blank; no separator text cuts nowhere.
qsizetype separatorLengthAt(QStringView text, qsizetype i, QStringView separator)
{
    if (separator.isEmpty())
        return 0;
    if (separator == u" ")
        return isSpaceOrTab(text[i]) ? 1 : 0;
    return text.sliced(i).startsWith(separator) ? separator.size() : 0;
}

// The text without the characters at either end for which `trimmed` holds.
template <typename Trimmed>
QStringView trimmedBy(QStringView text, Trimmed trimmed)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && trimmed(text[start]))
        ++start;
    while (end > start && trimmed(text[end - 1]))
        --end;
    return text.sliced(start, end - start);
}

QStringView trimBlanks(QStringView text)
{
    return trimmedBy(text, isSpaceOrTab);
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
// never closes leaves the first line the labels line. `settled` is false where more text after
// `text` could change that: its end was reached, or a quote stayed open.
struct LabelsLineEnd {
    qsizetype length = 0;
    bool settled = true;
};

LabelsLineEnd labelsLineEnd(QStringView text, QStringView separator)
{
    const qsizetype firstEnd = text.indexOf(kCrLf);
    const auto separatorAt = [&](qsizetype i) { return separatorLengthAt(text, i, separator); };
    const auto lineEndAt = [&](qsizetype i) { return text.sliced(i).startsWith(kCrLf); };
    qsizetype i = 0;
    for (;;) {
        qsizetype open = i;
        while (open < text.size() && isSpaceOrTab(text[open]) && !separatorAt(open))
            ++open;
        if (open < text.size() && text[open] == u'"') {
            const qsizetype close = closingQuote(text, open);
            if (close < 0)
                return {firstEnd < 0 ? text.size() : firstEnd, false};
            i = close + 1;
        }
        while (i < text.size() && !separatorAt(i) && !lineEndAt(i))
            ++i;
        if (i == text.size())
            return {i, false};
        if (lineEndAt(i))
            return {i, true};
        i += separatorAt(i);
    }
}

qsizetype labelsLineLength(QStringView text, QStringView separator)
{
    return labelsLineEnd(text, separator).length;
}

// What a quoted label holds, read in one pass: each doubled quote as one, each line end as a space.
QString quotedText(QStringView inner)
{
    QString text;
    text.reserve(inner.size());
    qsizetype copied = 0;
    for (qsizetype i = 0; i + 1 < inner.size(); ++i) {
        const bool quote = inner[i] == u'"' && inner[i + 1] == u'"';
        if (!quote && !(inner[i] == u'\r' && inner[i + 1] == u'\n'))
            continue;
        text += inner.sliced(copied, i - copied);
        text += quote ? u'"' : u' ';
        copied = ++i + 1;
    }
    text += inner.sliced(copied);
    return text;
}

// The labels of a line cut at every separator outside double quotes (at the space separator, at
// every blank). A label whose first character but blanks is a quote that closes on the line is
// quoted: its text is what the quotes hold, each doubled quote read as one, followed by what stands
// between the closing quote and the next separator, trimmed. With `collapse` a run of separators
// cuts once; an empty separator cuts nowhere.
QList<LabelField> labelFields(QStringView line, QStringView separator, bool collapse)
{
    const auto separatorAt = [&](qsizetype i) { return separatorLengthAt(line, i, separator); };
    QList<LabelField> fields;
    qsizetype i = 0;
    for (;;) {
        LabelField field;
        qsizetype open = i;
        while (open < line.size() && isSpaceOrTab(line[open]) && !separatorAt(open))
            ++open;
        const qsizetype close = open < line.size() && line[open] == u'"' ? closingQuote(line, open) : -1;
        if (close >= 0) {
            field.quoted = true;
            field.text = quotedText(line.sliced(open + 1, close - open - 1));
            i = close + 1;
        }
        qsizetype end = i;
        while (end < line.size() && !separatorAt(end))
            ++end;
        const QStringView rest = line.sliced(i, end - i);
        field.text += field.quoted ? rest.trimmed() : rest;
        fields << field;
        if (end == line.size())
            return fields;
        i = end + separatorAt(end);
        while (collapse && i < line.size() && separatorAt(i))
            i += separatorAt(i);
    }
}

// The fields of a line cut at runs of blanks, without the blanks around them; a field that opens
// with a double quote closed on the line runs on past it.
QList<QStringView> blankFields(QStringView line)
{
    QList<QStringView> fields;
    const qsizetype n = line.size();
    qsizetype i = 0;
    for (;;) {
        while (i < n && isSpaceOrTab(line[i]))
            ++i;
        if (i == n)
            return fields;
        const qsizetype start = i;
        if (line[i] == u'"') {
            const qsizetype close = closingQuote(line, i);
            if (close > 0)
                i = close + 1;
        }
        while (i < n && !isSpaceOrTab(line[i]))
            ++i;
        fields << line.sliced(start, i - start);
    }
}

}  // namespace

std::optional<QString> readText(const QString& path)
{
    std::optional<QString> decoded = platform::readTextFile(path);
    if (!decoded)
        return std::nullopt;
    // One pass: each lone LF or lone CR becomes CR LF; a text of CR LF alone is kept as it is.
    const QStringView from(*decoded);
    QString text;
    qsizetype copied = 0;
    for (qsizetype i = 0; i < from.size(); ++i) {
        if (from[i] != u'\r' && from[i] != u'\n')
            continue;
        if (from[i] == u'\r' && i + 1 < from.size() && from[i + 1] == u'\n') {
            ++i;
            continue;
        }
        if (text.isNull())
            text.reserve(from.size() + from.size() / 8);
        text += from.sliced(copied, i - copied);
        text += kCrLf;
        copied = i + 1;
    }
    if (text.isNull())
        return decoded;
    text += from.sliced(copied);
    return text;
}

QString firstLine(const QString& text)
{
    const qsizetype end = text.indexOf(kCrLf);
    return end < 0 ? text : text.left(end);
}

qsizetype textStart(QStringView text, const QString& separatorText)
{
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype end = text.indexOf(kCrLf, start);
        const QStringView line = text.sliced(start, (end < 0 ? text.size() : end) - start);
        if (!line.isEmpty() && !isBlankLine(line, separatorText))
            return start;
        if (end < 0)
            break;
        start = end + kCrLf.size();
    }
    return text.size();
}

QString labelsLineOf(const QString& text, const QString& separatorText)
{
    const qsizetype start = textStart(text, separatorText);
    return text.sliced(start, labelsLineLength(QStringView(text).sliced(start), separatorText));
}

std::optional<QString> readLabelsLine(const QString& path, const QString& separatorText)
{
    const std::optional<QStringList> lines = platform::readLeadingLines(path, kLabelsLineFirstLines);
    if (!lines)
        return std::nullopt;
    const QString text = lines->join(kCrLf);
    const qsizetype start = textStart(text, separatorText);
    const LabelsLineEnd end = labelsLineEnd(QStringView(text).sliced(start), separatorText);
    if ((start < text.size() && end.settled) || lines->size() < kLabelsLineFirstLines)
        return text.sliced(start, end.length);
    // The labels line starts or goes on past those lines: the whole file, as the check reads it.
    const std::optional<QString> whole = readText(path);
    return whole ? std::optional<QString>(labelsLineOf(*whole, separatorText)) : std::nullopt;
}

bool isBlankLine(QStringView line, const QString& separatorText)
{
    return !line.isEmpty() &&
           std::all_of(line.begin(), line.end(), [&](QChar c) { return isBlankChar(c, separatorText); });
}

bool isBlank(QStringView text)
{
    return std::all_of(text.begin(), text.end(), isSpaceOrTab);
}

DataRows dataRows(const QString& text, const QString& separatorText, bool hasLabels)
{
    DataRows data;
    data.dataStart = textStart(text, separatorText);
    if (hasLabels) {
        data.labelsLine = labelsLineOf(text, separatorText);
        data.dataStart += data.labelsLine.size() + kCrLf.size();
    }
    if (data.dataStart >= text.size())
        return data;
    data.rows = QStringView(text).sliced(data.dataStart).split(kCrLf, Qt::SkipEmptyParts);
    data.rows.removeIf([&](QStringView row) { return isBlankLine(row, separatorText); });
    return data;
}

qsizetype columnCount(const QList<QStringView>& rows, const QString& separatorText)
{
    const qsizetype fields =
        std::max<qsizetype>(rows.isEmpty() ? 0 : lineFields(rows.front(), separatorText).size(), 1);
    if (blanksCut(separatorText))
        return fields;
    // The fields that vanish at the end of each row, fewer than those of the first.
    qsizetype empty = rows.isEmpty() ? 0 : fields - 1;
    for (qsizetype r = 0; r < rows.size() && empty > 0; ++r)
        empty = std::min(empty, vanishingTail(lineFields(rows[r], separatorText)));
    return fields - empty;
}

QStringView trimSpaces(QStringView line)
{
    return trimmedBy(line, [](QChar c) { return c == u' '; });
}

QStringView unquoted(QStringView value)
{
    if (value.size() < 2 || !value.startsWith(u'"') || !value.endsWith(u'"'))
        return value;
    const QStringView inner = value.sliced(1, value.size() - 2);
    return inner.contains(u'"') ? value : inner;
}

QList<QStringView> lineFields(QStringView line, const QString& separatorText, qsizetype columns)
{
    if (blanksCut(separatorText))
        return blankFields(line);
    if (line.isEmpty() || isBlankLine(line, separatorText))
        return {};
    QList<QStringView> fields = line.split(separatorText);
    while (fields.size() > columns && vanishes(fields.back()))
        fields.removeLast();
    return fields;
}

QStringView fieldValue(QStringView field, const QString& separatorText)
{
    const QStringView value = trimBlanks(field);
    if (!value.isEmpty() && vanishes(value))
        return blanksCut(separatorText) ? value : QStringView();
    return trimBlanks(unquoted(trimmedBy(value, [](QChar c) { return isSpaceOrTab(c) || c == u';'; })));
}

QList<QStringView> sampleValues(QStringView line, const QString& separatorText, qsizetype columns)
{
    QList<QStringView> values = lineFields(line, separatorText, columns);
    for (QStringView& value : values)
        value = fieldValue(value, separatorText);
    return values;
}

bool holdsSeparator(QStringView line, const QString& separatorText)
{
    if (separatorText == kSpace)
        return std::any_of(line.begin(), line.end(), isSpaceOrTab);
    return !separatorText.isEmpty() && line.contains(separatorText);
}

bool isSeriesLine(QStringView line)
{
    return !line.contains(u';') && blankFields(line).size() <= 1;
}

QStringList labels(const QString& line, const QString& separatorText)
{
    const bool spaces = separatorText == kSpace;
    QStringList cut;
    for (const LabelField& field : labelFields(spaces ? trimBlanks(line) : QStringView(line), separatorText, spaces))
        cut << (field.quoted || spaces ? field.text : field.text.trimmed());
    return cut;
}

QStringList columnLabels(const QString& line, const QString& separatorText, qsizetype columns)
{
    QStringList cut = labels(line, separatorText);
    while (cut.size() > std::max<qsizetype>(columns, 1) && isBlank(cut.back()))
        cut.removeLast();
    return cut;
}

bool vanishes(QStringView field)
{
    return std::all_of(field.begin(), field.end(), [](QChar c) { return isSpaceOrTab(c) || c == u';'; });
}

qsizetype vanishingTail(const QList<QStringView>& fields)
{
    qsizetype count = 0;
    while (count < fields.size() && vanishes(fields[fields.size() - 1 - count]))
        ++count;
    return count;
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
                            (separatorText == kSpace && (name.isEmpty() || name.contains(u'\t')));
        written << (quoted ? kQuote + name.replace(kQuote, kQuote + kQuote) + kQuote : name);
    }
    return written.join(separatorText);
}

}  // namespace datafile
