// Tables laid out to be read rather than read back: a heading aligned over its columns (R's print(),
// pandas' to_string()), a line of dashes under the labels (a database shell's column output), a
// border around the table (a database shell's table output) and comment lines (Octave's text
// format, gnuplot's data files).
#include "DataFileRefusals.h"

#include "datasets/DataFileText.h"

#include <QRegularExpression>

#include <algorithm>

namespace datafile::refusal {

namespace {

constexpr qsizetype kShownLayoutLineLength = 30;
// The bar of box-drawing output: "│".
constexpr QChar kBoxBar(u'\u2502');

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

// A character of the lines that box-drawing output draws: U+2500 to U+257F.
bool isBoxDrawing(QChar c)
{
    return c.unicode() >= 0x2500 && c.unicode() <= 0x257F;
}

// A line of a table's border: "+-------+--------+" as the MariaDB/MySQL client's table output, SQLite's
// .mode table and psql with border=2 draw it, or its box-drawing counterpart ("┌───┬───┐").
bool isBorderLine(QStringView line)
{
    const QStringView text = line.trimmed();
    if (text.size() < 3)
        return false;
    if (text.front() == u'+')
        return text.back() == u'+' && text.contains(u"--") &&
               std::all_of(text.begin(), text.end(), [](QChar c) { return c == u'+' || c == u'-' || c == u'='; });
    return isBoxDrawing(text.front()) && text.front() != kBoxBar && std::all_of(text.begin(), text.end(), isBoxDrawing);
}

// A row between bars: "| 8.3 | 70 |" or "│ 8.3 │ 70 │".
bool isBarRow(QStringView line)
{
    const QStringView text = line.trimmed();
    const auto bar = [](QChar c) { return c == u'|' || c == kBoxBar; };
    return text.size() >= 2 && bar(text.front()) && bar(text.back());
}

}  // namespace

std::optional<QString> boxTableRefusal(const QString& labelsLine, const QList<QStringView>& rows, bool hasLabels)
{
    QList<QStringView> lines = rows.first(std::min<qsizetype>(rows.size(), 2));
    if (hasLabels)
        lines.prepend(labelsLine);
    if (lines.size() < 2 || !isBorderLine(lines[0]) || !isBarRow(lines[1]))
        return std::nullopt;
    const QStringView last = rows.back().trimmed();
    const bool psql = rowCountFooter().match(last).hasMatch();
    const bool box = isBoxDrawing(lines[0].trimmed().front());
    const QString drawnBy = psql  ? QStringLiteral("psql with border=2")
                            : box ? QStringLiteral("SQLite's .mode box")
                                  : QStringLiteral("the MariaDB/MySQL client's table output (mysql -t) or SQLite's "
                                                   ".mode table");
    const QString csv = QStringLiteral("then choose the comma");
    const QString ways = psql  ? QStringLiteral("psql: psql --csv, ") + csv
                         : box ? QStringLiteral("SQLite: .headers on and .mode csv, ") + csv
                               : QStringLiteral("MariaDB/MySQL client: mysql --batch, whose Tab-separated output reads "
                                                "at the space; SQLite: .headers on and .mode csv, ") +
                                     csv;
    const QString footer = psql ? QStringLiteral(", and so must the line %1 under the table").arg(last) : QString();
    return QStringLiteral("%1, %2, is a border line drawn around a table by %3: the border lines and the \"%4\" "
                          "around the values hold no values and must go%5.")
               .arg(hasLabels ? QStringLiteral("The labels line") : QStringLiteral("The first line of the file"),
                    elided(lines[0].trimmed(), kShownLayoutLineLength), drawnBy, QString(lines[1].trimmed().front()),
                    footer) +
           kParagraph +
           QStringLiteral("Write the table without them (%1), and tick \"Use Labels\"; or take them out of the file.")
               .arg(ways);
}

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
    if (table)
        if (std::optional<QString> box = boxTableRefusal(labelsLine, rows, hasLabels))
            return box;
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
