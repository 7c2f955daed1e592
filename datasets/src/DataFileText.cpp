#include "datasets/DataFileText.h"

#include "datasets/SharedFunctions.h"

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

// The text with every `before` replaced by `after`, in one pass however many there are.
QString replacedAll(QStringView text, QStringView before, QStringView after)
{
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(before); at >= 0; at = text.indexOf(before, from)) {
        out += text.sliced(from, at - from);
        out += after;
        from = at + before.size();
    }
    out += text.sliced(from);
    return out;
}

// A blank: a space, or a TAB where it is not the separator.
bool isBlankChar(QChar c, QStringView separator)
{
    return c == u' ' || (c == u'\t' && separator != u"\t");
}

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
// never closes leaves the first line the labels line. `settled` is false where more text after
// `text` could change that: its end was reached, or a quote stayed open.
struct LabelsLineEnd {
    qsizetype length = 0;
    bool settled = true;
};

LabelsLineEnd labelsLineEnd(QStringView text, QStringView separator)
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
                return {firstEnd < 0 ? text.size() : firstEnd, false};
            i = close + 1;
        }
        while (i < text.size() && !separatorAt(i) && !lineEndAt(i))
            ++i;
        if (i == text.size())
            return {i, false};
        if (lineEndAt(i))
            return {i, true};
        i += separator.size();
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
            field.text = quotedText(line.sliced(open + 1, close - open - 1));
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

// Every line from `start` on that holds blanks only made empty, so that it reads as an empty line.
void emptyBlankLines(QString& text, qsizetype start, const QString& separatorText)
{
    QString kept;
    qsizetype copied = 0;
    while (start < text.size()) {
        // Each line ends with CR LF.
        qsizetype end = text.indexOf(u'\n', start);
        end = end < 0 ? text.size() : end - 1;
        if (isBlankLine(QStringView(text).sliced(start, end - start), separatorText)) {
            kept += QStringView(text).sliced(copied, start - copied);
            copied = end;
        }
        start = end + kCrLf.size();
    }
    if (copied == 0)
        return;
    kept += QStringView(text).sliced(copied);
    text = kept;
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

QString labelsLineOf(const QString& text, const QString& separatorText)
{
    return text.left(labelsLineLength(text, separatorText));
}

std::optional<QString> readLabelsLine(const QString& path, const QString& separatorText)
{
    const std::optional<QStringList> lines = platform::readLeadingLines(path, kLabelsLineFirstLines);
    if (!lines)
        return std::nullopt;
    const QString text = lines->join(kCrLf);
    const LabelsLineEnd end = labelsLineEnd(text, separatorText);
    if (end.settled || lines->size() < kLabelsLineFirstLines)
        return text.left(end.length);
    // A quoted label goes on past those lines: the whole file, as the check reads it.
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
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == u' ' || c == u'\t'; });
}

QString normalise(QString text, const QString& separatorText, bool hasLabels)
{
    // The labels line made one line, so that dropping the first line drops all of it.
    qsizetype labelsEnd = 0;
    if (hasLabels) {
        labelsEnd = labelsLineLength(text, separatorText);
        text.replace(0, labelsEnd, replacedAll(QStringView(text).left(labelsEnd), kCrLf, kSpace));
        labelsEnd = text.indexOf(kCrLf);
        if (labelsEnd < 0)
            return {};
    }
    emptyBlankLines(text, hasLabels ? labelsEnd + kCrLf.size() : 0, separatorText);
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

QList<QStringView> lineFields(QStringView line, const QString& separatorText, qsizetype columns)
{
    if (line.isEmpty() || isBlankLine(line, separatorText))
        return {};
    if (separatorText.isEmpty() || separatorText == kSpace)
        return line.split(u' ', Qt::SkipEmptyParts);
    QList<QStringView> fields = line.split(separatorText);
    while (fields.size() > columns && vanishes(fields.back()))
        fields.removeLast();
    return fields;
}

QList<QStringView> lineValues(QStringView line)
{
    QList<QStringView> values = trimSpaces(line).split(u' ');
    for (QStringView& value : values)
        value = unquoted(value);
    return values;
}

bool isSeriesLine(QStringView line)
{
    const auto blank = [](QChar c) { return isBlankChar(c, QString()); };
    const auto first = std::find_if_not(line.begin(), line.end(), blank);
    const auto last = std::find_if_not(line.rbegin(), line.rend(), blank).base();
    return std::none_of(first, std::max(first, last), [&](QChar c) { return blank(c) || c == u';'; });
}

QStringList labels(const QString& line, const QString& separatorText)
{
    const bool spaces = separatorText == kSpace;
    QStringList cut;
    for (const LabelField& field : labelFields(spaces ? trimSpaces(line) : QStringView(line), separatorText, spaces))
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
    return std::all_of(field.begin(), field.end(), [](QChar c) { return c == u' ' || c == u'\t' || c == u';'; });
}

qsizetype vanishingTail(const QList<QStringView>& fields)
{
    qsizetype count = 0;
    while (count < fields.size() && vanishes(fields[fields.size() - 1 - count]))
        ++count;
    return count;
}

QStringList sampleValues(QStringView line, const QString& separatorText, qsizetype columns)
{
    QStringList values;
    for (const QStringView field : lineFields(line, separatorText, columns)) {
        QString value = field.toString();
        StripTabsAndSemicolons(value);
        values << unquoted(trimSpaces(value)).toString();
    }
    return values;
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
