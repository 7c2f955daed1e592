// What the check adds to the refusal of a value that is no number: what the value most likely is,
// and what to do about it.
#include "DataFileRefusals.h"

#include "datasets/DataFileText.h"

#include <QRegularExpression>

#include <algorithm>
#include <iterator>

namespace datafile::refusal {

namespace {

// How tools write a missing value other than an empty field: R's NA, pandas' and numpy's nan,
// Stata's and SAS's ".", a spreadsheet's #N/A, a database's NULL.
bool isMissingMark(QStringView value)
{
    static const QStringList kMarks = {QStringLiteral("NA"),  QStringLiteral("N/A"),  QStringLiteral("#N/A"),
                                       QStringLiteral("NaN"), QStringLiteral("NULL"), QStringLiteral(".")};
    return std::any_of(kMarks.begin(), kMarks.end(),
                       [&](const QString& mark) { return value.compare(mark, Qt::CaseInsensitive) == 0; });
}

// A number with thousands separators: 1 to 3 digits, then groups of 3 after one and the same mark
// (comma, point, apostrophe or a blank), and a decimal part after the other mark.
const QRegularExpression& groupedNumber()
{
    static const QRegularExpression kGrouped(
        QStringLiteral("^[+-]?\\d{1,3}([,.' \\x{00A0}\\x{202F}])\\d{3}(?:\\1\\d{3})*(?:([.,])\\d+)?$"));
    return kGrouped;
}

// The thousands separator of a number written with them, or a null character. A decimal mark like
// the grouping mark makes it none, and so does one group after the locale's own decimal mark
// ("1,234" under a decimal comma).
QChar thousandsSeparator(QStringView value, QChar decimalPoint)
{
    const QRegularExpressionMatch match = groupedNumber().match(value);
    if (!match.hasMatch())
        return {};
    const QChar mark = match.capturedView(1).front();
    const QStringView decimal = match.capturedView(2);
    if (decimal == QStringView(&mark, 1) || (decimal.isEmpty() && mark == decimalPoint && value.count(mark) == 1))
        return {};
    return mark;
}

// Whether a value holds a letter or a digit: text, not a mark alone (a lone ";").
bool holdsText(QStringView value)
{
    return std::any_of(value.begin(), value.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// Two words of logical values as a tool writes them, and how to make 1 and 0 of them.
struct LogicalWords {
    QLatin1String yes;
    QLatin1String no;
    QLatin1String writer;  // "as <writer>"
    QLatin1String call;
};

const LogicalWords kLogicalWords[] = {
    {QLatin1String("TRUE"), QLatin1String("FALSE"), QLatin1String("R and spreadsheets write logical values"),
     QLatin1String("R: as.integer(x); a spreadsheet: =IF(A2, 1, 0)")},
    {QLatin1String("True"), QLatin1String("False"), QLatin1String("pandas and Python write bool values"),
     QLatin1String("pandas: x.astype(int)")},
    {QLatin1String("T"), QLatin1String("F"), QLatin1String("R reads logical values written short"),
     QLatin1String("R: as.integer(as.logical(x))")},
    {QLatin1String("t"), QLatin1String("f"), QLatin1String("PostgreSQL writes boolean values"),
     QLatin1String("SQL: CASE WHEN x THEN 1 ELSE 0 END")},
};

// Any words of logical values in any case: TRUE, true, T, f, ...
bool isLogicalValue(QStringView value)
{
    return std::any_of(std::begin(kLogicalWords), std::end(kLogicalWords), [&](const LogicalWords& words) {
        return value.compare(words.yes, Qt::CaseInsensitive) == 0 || value.compare(words.no, Qt::CaseInsensitive) == 0;
    });
}

// The tool's words that all of `values` are, or null where they are no one tool's.
const LogicalWords* logicalWordsOf(const QStringList& values)
{
    for (const LogicalWords& words : kLogicalWords)
        if (std::all_of(values.begin(), values.end(),
                        [&](const QString& value) { return value == words.yes || value == words.no; }))
            return &words;
    return nullptr;
}

// The most words of a modelled column taken for its classes; more are text.
constexpr qsizetype kMaxClassWords = 10;
constexpr qsizetype kShownClassWords = 3;

// The advice for a modelled column of words alone, `words` its distinct values in the order met:
// to write the classes as 1 and 0, the user choosing which.
QString classWordsHint(const QString& named, const QStringList& words)
{
    const auto quoted = [](const QString& word) { return QStringLiteral("\"%1\"").arg(word); };
    const QString first = quoted(words.front());
    const QString calls = QStringLiteral("R: as.integer(x == %1); pandas: (x == %1).astype(int)").arg(first);
    if (words.size() == 2)
        return kParagraph + named +
               QStringLiteral(", the modelled column, holds the words %1 and %2, and no number. Write the classes as 1 "
                              "and 0, as a classification run reads them; which word is 1 is your choice (%3).")
                   .arg(first, quoted(words.back()), calls);
    QStringList shown;
    for (const QString& word : words.first(std::min(words.size(), kShownClassWords)))
        shown << quoted(word);
    if (words.size() > kShownClassWords)
        shown << QStringLiteral("...");
    return kParagraph + named +
           QStringLiteral(", the modelled column, holds %1 words (%2), and no number. A classification run reads two "
                          "classes, written as 1 and 0: write the class you model as 1 and the others as 0 (%3).")
               .arg(QString::number(words.size()), shown.join(QStringLiteral(", ")), calls);
}

// The separators of a part of a row that stand outside double quotes.
qsizetype separatorsOutsideQuotes(QStringView part, QChar separator)
{
    qsizetype count = 0;
    bool quoted = false;
    for (const QChar c : part) {
        if (c == u'"')
            quoted = !quoted;
        else if (c == separator && !quoted)
            ++count;
    }
    return count;
}

}  // namespace

QString missingValueHint(QStringView value)
{
    const QStringView text = unquoted(value);
    if (!isBlank(text) && !isMissingMark(text))
        return {};
    const QString what = text.isEmpty()  ? QStringLiteral("An empty value")
                         : isBlank(text) ? QStringLiteral("A value of blanks")
                                         : QStringLiteral("\"%1\"").arg(text.left(kShownValueLength));
    return kParagraph + what +
           QStringLiteral(" marks a missing value, and every sample must be complete: a number in each column. Leave "
                          "out the rows with a missing value (R: na.omit(data); pandas: data.dropna()), or fill the "
                          "values in.");
}

QString textColumnHint(const QList<QStringView>& rows, const QString& separatorText, qsizetype column,
                       qsizetype columns, const QStringList& labels, const LocaleNumber& number)
{
    if (columns < 2)
        return {};
    bool text = false;
    bool logical = true;
    QStringList words;  // distinct, in the order met
    for (const QStringView row : rows) {
        const QList<QStringView> values = sampleValues(row, separatorText, columns);
        if (column >= values.size())
            continue;
        const QStringView value = values[column];
        if (number.read(value) || !decimalMarkHint(value, number).isEmpty() || !groupingHint(value, number).isEmpty())
            return {};
        if (!missingValueHint(value).isEmpty())
            continue;
        if (!holdsText(value))
            return {};
        text = true;
        logical = logical && isLogicalValue(value);
        if (const QString word = value.toString(); words.size() <= kMaxClassWords && !words.contains(word))
            words << word;
    }
    if (!text)
        return {};
    QString named = QStringLiteral("Column %1").arg(column + 1);
    if (column < labels.size() && !isBlank(labels[column]))
        named += QStringLiteral(" (\"%1\")").arg(labels[column]);
    const bool modelled = column == columns - 1;
    if (!logical) {
        if (modelled && words.size() >= 2 && words.size() <= kMaxClassWords)
            return classWordsHint(named, words);
        return kParagraph + named +
               QStringLiteral(" holds no number in any row, but text, as R writes a factor. Every value must be a "
                              "number: leave columns of text out of the file, or code their values as numbers.");
    }
    // The words as the column writes them, with the tool that writes them so where one does.
    const LogicalWords* tool = logicalWordsOf(words);
    const QString yes = tool ? QString(tool->yes) : QStringLiteral("true");
    const QString no = tool ? QString(tool->no) : QStringLiteral("false");
    const QString held = tool ? QStringLiteral("%1 and %2, as %3,").arg(yes, no, tool->writer)
                              : QStringLiteral("logical values (%1),").arg(words.join(QStringLiteral(", ")));
    const QString call = tool ? QString(tool->call) : QStringLiteral("R: as.integer(as.logical(x))");
    if (modelled)
        return kParagraph + named +
               QStringLiteral(", the modelled column, holds %1 and no number. Write the classes as 1 and 0, as a "
                              "classification run reads them: %2 as 1, %3 as 0 (%4).")
                   .arg(held, yes, no, call);
    return kParagraph + named + QStringLiteral(" holds %1 and no number: write them as 1 and 0 (%2).").arg(held, call);
}

QString groupingHint(QStringView value, const LocaleNumber& number)
{
    const QStringView text = unquoted(value);
    const QChar mark = thousandsSeparator(text, number.decimalPoint());
    if (mark.isNull())
        return {};
    return kParagraph +
           QStringLiteral("%1 is a number written with \"%2\" between its thousands, as a spreadsheet saves numbers "
                          "as they are shown. Numbers must be written without thousands separators: format the "
                          "cells without them, or save the file with \"Save cell content as shown\" unticked.")
               .arg(text.left(kShownValueLength).toString(), QString(mark));
}

QString invalidValueHint(QStringView value, const LocaleNumber& number)
{
    for (const QString& hint : {missingValueHint(value), decimalMarkHint(value, number), groupingHint(value, number)}) {
        if (!hint.isEmpty())
            return hint;
    }
    return kParagraph + QStringLiteral("Every value must be a number: correct this one in the file, or leave out its "
                                       "row.");
}

std::optional<Refusal> quotedGroupingRefusal(const QList<QStringView>& rows, const QString& separatorText,
                                             const LocaleNumber& number)
{
    if (separatorText.size() != 1 || separatorText == QStringLiteral(" "))
        return std::nullopt;
    const QChar separator = separatorText.front();
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QStringView row = rows[r];
        qsizetype open = row.indexOf(u'"');
        while (open >= 0) {
            const qsizetype close = row.indexOf(u'"', open + 1);
            if (close < 0)
                break;
            const QStringView inner = row.sliced(open + 1, close - open - 1);
            if (inner.contains(separator) && thousandsSeparator(inner, number.decimalPoint()) == separator) {
                const auto column = static_cast<std::int32_t>(separatorsOutsideQuotes(row.first(open), separator) + 1);
                const auto at = static_cast<std::int32_t>(r + 1);
                return Refusal{QStringLiteral("Invalid <DATASET>. Value in row %1, column %2 is invalid: %3")
                                       .arg(at)
                                       .arg(column)
                                       .arg(inner.left(kShownValueLength)) +
                                   groupingHint(inner, number),
                               at, column};
            }
            open = row.indexOf(u'"', close + 1);
        }
    }
    return std::nullopt;
}

}  // namespace datafile::refusal
