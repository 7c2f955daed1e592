// Tables laid out to be read rather than read back: a heading aligned over its columns (R's print(),
// pandas' to_string()), a line of dashes under the labels (a database shell's column output) and
// comment lines (Octave's text format, gnuplot's data files).
#include "DataFileRefusals.h"

#include "datasets/DataFileText.h"

#include <QRegularExpression>

#include <algorithm>

namespace datafile::refusal {

namespace {

constexpr qsizetype kShownLayoutLineLength = 30;

// A spreadsheet's error value written as shown: #N/A, #VALUE!, #DIV/0!, #NAME? and the like.
bool isSpreadsheetError(QStringView word)
{
    if (word.compare(u"#N/A", Qt::CaseInsensitive) == 0)
        return true;
    const QStringView inner = word.size() > 2 ? word.sliced(1, word.size() - 2) : QStringView();
    return (word.endsWith(u'!') || word.endsWith(u'?')) && !inner.isEmpty() &&
           std::all_of(inner.begin(), inner.end(), [](QChar c) { return c.isLetterOrNumber() || c == u'/'; });
}

// A line that starts with "#", other than a row whose first value is a spreadsheet's error value.
bool isCommentLine(QStringView line)
{
    const QStringView text = line.trimmed();
    if (!text.startsWith(u'#'))
        return false;
    const auto end = std::find_if(text.begin(), text.end(),
                                  [](QChar c) { return c == u' ' || c == u'\t' || c == u',' || c == u';'; });
    return !isSpreadsheetError(text.first(end - text.begin()));
}

// The line under a table that counts its rows: "(4 rows)".
const QRegularExpression& rowCountFooter()
{
    static const QRegularExpression kFooter(QStringLiteral("^\\(\\d+ rows?\\)$"));
    return kFooter;
}

// Where each word of a line ends, words being cut at blanks.
QList<qsizetype> wordEnds(QStringView line)
{
    QList<qsizetype> ends;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const bool blank = line[i] == u' ' || line[i] == u'\t';
        if (!blank && (i + 1 == line.size() || line[i + 1] == u' ' || line[i + 1] == u'\t'))
            ends << i;
    }
    return ends;
}

}  // namespace

bool isDashesLine(QStringView line)
{
    const QStringView text = line.trimmed();
    return text.contains(u"--") && std::all_of(text.begin(), text.end(), [](QChar c) {
               return c == u'-' || c == u'+' || c == u'|' || c == u'=' || c == u' ' || c == u'\t';
           });
}

bool headsAlignedColumns(QStringView labelsLine, QStringView row)
{
    const QList<qsizetype> labelEnds = wordEnds(labelsLine);
    const QList<qsizetype> valueEnds = wordEnds(row);
    return !labelEnds.isEmpty() && (labelsLine.startsWith(u' ') || labelsLine.startsWith(u'\t')) &&
           std::all_of(labelEnds.begin(), labelEnds.end(), [&](qsizetype end) { return valueEnds.contains(end); });
}

std::optional<QString> printedLayoutRefusal(const QString& labelsLine, const QList<QStringView>& rows, bool hasLabels,
                                            bool table)
{
    // A line of dashes under the labels: the first data row, or without labels the line under the
    // first.
    for (qsizetype r = 0; r < std::min<qsizetype>(rows.size(), !table ? 0 : hasLabels ? 1 : 2); ++r) {
        if (!isDashesLine(rows[r]))
            continue;
        const QString where = hasLabels ? QStringLiteral("The line under the labels")
                              : r == 1  ? QStringLiteral("The second line of the file")
                                        : QStringLiteral("The first line of the file");
        // psql draws "|" between the columns and counts the rows under the table.
        QStringList more;
        if (rows[r].contains(u'+') || rows[r].contains(u'|'))
            more << QStringLiteral("the \"|\" between the columns");
        if (rowCountFooter().match(rows.back().trimmed()).hasMatch())
            more << QStringLiteral("the line %1 under the table").arg(rows.back().trimmed());
        const QString also = more.isEmpty() ? QString() : QStringLiteral(", and so must ") + more.join(u" and ");
        const QString labelsAbove = !hasLabels && r == 1
                                        ? QStringLiteral(" The line above it names the columns: tick \"Use Labels\".")
                                        : QString();
        return QStringLiteral("%1, %2, is a line of dashes, as SQLite's .mode column and psql's aligned output draw "
                              "under a table's labels: it holds no values and must go%3.%4")
                   .arg(where, elided(rows[r].trimmed(), kShownLayoutLineLength), also, labelsAbove) +
               kParagraph +
               QStringLiteral("Write the table as CSV under its labels line (SQLite: .headers on and .mode csv; "
                              "psql: \\pset format csv or psql --csv), then choose the comma and tick \"Use "
                              "Labels\"; or take %1 out of the file.")
                   .arg(also.isEmpty() ? QStringLiteral("that line") : QStringLiteral("them"));
    }

    // Comment lines. One at the top may be a labels line after "# " (numpy's savetxt writes its header
    // so, and a spreadsheet's label may start with "#"): the labels' refusals tell that one.
    QList<QStringView> comments;
    if (hasLabels && isCommentLine(labelsLine))
        comments << labelsLine;
    for (const QStringView row : rows)
        if (isCommentLine(row))
            comments << row;
    const bool oneAtTheTop =
        comments.size() == 1 && (hasLabels ? isCommentLine(labelsLine) : !rows.isEmpty() && isCommentLine(rows[0]));
    if (comments.isEmpty() || oneAtTheTop)
        return std::nullopt;
    const bool octave = std::any_of(comments.begin(), comments.end(),
                                    [](QStringView line) { return line.trimmed().startsWith(u"# name:"); });
    const QString found = comments.size() == 1
                              ? QStringLiteral("The file holds a comment line, a line that starts with \"#\" (%1)")
                                    .arg(elided(comments[0].trimmed(), kShownLayoutLineLength))
                              : QStringLiteral("The file holds %1 comment lines, lines that start with \"#\" (the "
                                               "first: %2)")
                                    .arg(comments.size())
                                    .arg(elided(comments[0].trimmed(), kShownLayoutLineLength));
    return found +
           QStringLiteral(", as Octave's text format and gnuplot's data files write them: a comment holds no values "
                          "and must go.") +
           kParagraph +
           (octave ? QStringLiteral("Delete the comment lines from the file, or write the data without them "
                                    "(Octave: save -ascii).")
                   : QStringLiteral("Delete the comment lines from the file."));
}

}  // namespace datafile::refusal
