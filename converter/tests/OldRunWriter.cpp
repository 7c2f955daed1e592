/*
 * Turns a plain description of a run into the bytes of an old run file, with chosen damages worked
 * in. Both writers build the file as a list of lines, change that list, join it with CR LF, encode
 * it as Windows-1252 and cut the bytes last. Line damages need whole lines and a cut counts
 * finished bytes, so this order must stay. Counts aren't checked against the rows: a contradictory
 * description is written as given.
 */
#include "OldRunWriter.h"

#include <QStringList>

namespace oldruns {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString decimalText(double value, QChar mark)
{
    // QString::number ignores the locale and writes a point, so one replacement gives the wanted
    // mark: 6.25 with a comma becomes 6,25.
    return QString::number(value, 'g', 15).replace(u'.', mark);
}

QString booleanText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// Code 0 and unknown codes give a blank. The SEPCHAR tag gets the raw code, so a new code must be
// added here too.
QString separatorChar(int code)
{
    switch (code) {
    case 1:
        return QStringLiteral(";");
    case 2:
        return QStringLiteral("\t");
    case 3:
        return QStringLiteral(",");
    default:
        return QStringLiteral(" ");
    }
}

// "<" and ">" of function sets and Karva texts are written as "w" and "W".
QString symbolEscapes(QString text)
{
    return text.replace(u'<', u'w').replace(u'>', u'W');
}

// Author and comments: "<", ">", "\", the double quote and CR LF as " &lt ", " &gt ", " &sl ",
// " &asp " and " &crlf ".
QString textEscapes(QString text)
{
    // No replacement holds a character that a later step searches for, so nothing is escaped
    // twice. CR LF must go because a tag's value sits on one line. C:\runs becomes C: &sl runs.
    return text.replace(QStringLiteral("<"), QStringLiteral(" &lt "))
        .replace(QStringLiteral(">"), QStringLiteral(" &gt "))
        .replace(QStringLiteral("\\"), QStringLiteral(" &sl "))
        .replace(QStringLiteral("\""), QStringLiteral(" &asp "))
        .replace(QStringLiteral("\r\n"), QStringLiteral(" &crlf "));
}

QString tagLine(const QString& tag, const QString& value)
{
    // Both places are filled in one pass, so a value that holds %1 stays as it is. Callers escape
    // the value beforehand.
    return QStringLiteral("<%1>%2</%1>").arg(tag, value);
}

QStringList rowLines(const QList<QList<double>>& rows, int separator, QChar mark)
{
    // With separator 1 and a comma mark the row 3, 0.5, 11 becomes 3;0,5;11.
    QStringList lines;
    for (const QList<double>& row : rows) {
        QStringList values;
        for (double value : row)
            values.append(decimalText(value, mark));
        lines.append(values.join(separatorChar(separator)));
    }
    return lines;
}

// The lines of a version-2 file in the order the old program wrote them.
QStringList version2Lines(const OldRun& r, QChar mark)
{
    const auto whole = [](int value) { return QString::number(value); };
    const auto decimal = [mark](double value) { return decimalText(value, mark); };
    // Counts such as NUMRESTRAIN come from their own fields, not from the number of rows. Only the
    // function set and Karva text take the symbol escapes, only author and comments the text
    // escapes.
    QStringList lines = {
        QStringLiteral("<QEL>"),
        QStringLiteral("<VERSION>2.0</VERSION>"),
        tagLine(QStringLiteral("NAME"), r.name),
        QStringLiteral("<RUN>"),
        QStringLiteral("<ATTR>"),
        tagLine(QStringLiteral("GENERATIONS"), whole(r.generations)),
        tagLine(QStringLiteral("CHROMOSOMES"), whole(r.chromosomes)),
        tagLine(QStringLiteral("FUNCSET"), symbolEscapes(r.functionSet)),
        tagLine(QStringLiteral("GENES"), whole(r.genes)),
        tagLine(QStringLiteral("HEAD"), whole(r.head)),
        tagLine(QStringLiteral("LFUNCTION"), r.linking),
        tagLine(QStringLiteral("CATEGORY"), r.category),
        tagLine(QStringLiteral("ERRTYPE"), r.errorType),
        tagLine(QStringLiteral("PRECISION"), decimal(r.precision)),
        tagLine(QStringLiteral("SELRANGE"), decimal(r.selectionRange)),
        tagLine(QStringLiteral("THRESHOLD"), decimal(r.threshold)),
        tagLine(QStringLiteral("TERMINALS"), whole(r.terminals)),
        tagLine(QStringLiteral("NUMRESTRAIN"), whole(r.trainingSamples)),
        tagLine(QStringLiteral("NUMRESTRAINDISP"), whole(r.trainingFileValues)),
        tagLine(QStringLiteral("NUMRESTEST"), whole(r.testingSamples)),
        QStringLiteral("<GOPS>"),
        tagLine(QStringLiteral("MUTATION"), decimal(r.mutation)),
        tagLine(QStringLiteral("ONEPREC"), decimal(r.onePointRec)),
        tagLine(QStringLiteral("TWOPREC"), decimal(r.twoPointRec)),
        tagLine(QStringLiteral("GENREC"), decimal(r.geneRec)),
        tagLine(QStringLiteral("GENETR"), decimal(r.geneTransposition)),
        tagLine(QStringLiteral("IS"), decimal(r.isRate)),
        tagLine(QStringLiteral("NIS"), whole(r.isCount)),
        tagLine(QStringLiteral("EIS"), r.isLengths),
        tagLine(QStringLiteral("RIS"), decimal(r.risRate)),
        tagLine(QStringLiteral("NRIS"), whole(r.risCount)),
        tagLine(QStringLiteral("ERIS"), r.risLengths),
        QStringLiteral("</GOPS>"),
        QStringLiteral("<STATE>"),
        tagLine(QStringLiteral("TRAINFILEPATH"), r.trainingPath),
        tagLine(QStringLiteral("TESTFILEPATH"), r.testingPath),
        tagLine(QStringLiteral("SEPCHAR"), whole(r.separator)),
        tagLine(QStringLiteral("STOPCONDINDEX"), whole(r.stopConditionIndex)),
        tagLine(QStringLiteral("STOPCONDVALUE"), decimal(r.stopConditionValue)),
        tagLine(QStringLiteral("SHOWINTERACTIVE"), booleanText(r.showInteractive)),
        tagLine(QStringLiteral("SHOWFULLERRORS"), booleanText(r.showFullErrors)),
        tagLine(QStringLiteral("FIELDNAMES"), r.fieldNames),
        QStringLiteral("</STATE>"),
        QStringLiteral("</ATTR>"),
        QStringLiteral("<EVOLVED>"),
        tagLine(QStringLiteral("KARVA"), symbolEscapes(r.karva)),
        tagLine(QStringLiteral("TRNBESTFIT"), decimal(r.trainingBestFitness)),
        tagLine(QStringLiteral("TRNMAXFIT"), decimal(r.trainingMaxFitness)),
        tagLine(QStringLiteral("TRNRSQ"), decimal(r.trainingRSquare)),
        tagLine(QStringLiteral("TESTBESTFIT"), decimal(r.testingBestFitness)),
        tagLine(QStringLiteral("TESTMAXFIT"), decimal(r.testingMaxFitness)),
        tagLine(QStringLiteral("TESTRSQ"), decimal(r.testingRSquare)),
        tagLine(QStringLiteral("EVOLHISTORY"), r.evolutionHistory),
        QStringLiteral("</EVOLVED>"),
        QStringLiteral("<ID>"),
        tagLine(QStringLiteral("AUTHOR"), textEscapes(r.author)),
        tagLine(QStringLiteral("LASTSAVED"), r.lastSaved),
        tagLine(QStringLiteral("COMMENTS"), textEscapes(r.comments)),
        QStringLiteral("</ID>"),
        QStringLiteral("</RUN>"),
        QStringLiteral("<VALUES>"),
        QString(),
        QStringLiteral("<TRAIN>"),
    };
    lines += rowLines(r.training, r.separator, mark);
    lines += {QStringLiteral("</TRAIN>"), QStringLiteral("<TEST>")};
    lines += rowLines(r.testing, r.separator, mark);
    lines += {QStringLiteral("</TEST>"), QStringLiteral("</VALUES>"), QStringLiteral("</QEL>")};
    return lines;
}

// The index of the first line of the tag or block; -1 when there is none.
qsizetype lineOf(const QStringList& lines, const QString& tag)
{
    // The closing bracket is part of the search, so TRAIN doesn't stop at the TRAINFILEPATH line.
    // A tag already indented or put in lower case by an earlier damage is no longer found.
    const QString open = u'<' + tag + u'>';
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith(open))
            return i;
    return -1;
}

// Works on the lines as earlier damages left them. A tag that isn't found changes nothing and
// raises no error.
void damageLines(QStringList& lines, const Damage& damage)
{
    using Kind = Damage::Kind;
    const QString close = QStringLiteral("</") + damage.tag + u'>';
    const qsizetype at = lineOf(lines, damage.tag);
    switch (damage.kind) {
    case Kind::DropLine:
        if (at >= 0)
            lines.removeAt(at);
        break;
    case Kind::RepeatTag:
        // The first line keeps its place, so a later damage to this tag hits it and not the copy.
        if (at >= 0)
            lines.insert(at + 1, tagLine(damage.tag, damage.value));
        break;
    case Kind::IndentTag:
        if (at >= 0)
            lines[at].prepend(u' ');
        break;
    case Kind::LowerCaseTag:
        // Changes both ends of a one-line tag. A block's closing line is separate and keeps its
        // capitals.
        if (at >= 0)
            lines[at].replace(damage.tag, damage.tag.toLower());
        break;
    case Kind::DropClosingTag:
        // A block's closing tag is a line of its own and matches whole. Otherwise the closing tag
        // is cut out of the tag's line.
        if (const qsizetype closing = lines.indexOf(close); closing >= 0)
            lines.removeAt(closing);
        else if (at >= 0)
            lines[at].remove(close);
        break;
    case Kind::SetValue:
        if (at >= 0)
            lines[at] = tagLine(damage.tag, damage.value);
        break;
    case Kind::CutAtByte:
        break;
    }
}

}  // namespace

QByteArray writeVersion2(const OldRun& run, const WriteOptions& options)
{
    QStringList lines = version2Lines(run, options.decimalMark);
    for (const Damage& damage : options.damages)
        damageLines(lines, damage);
    QByteArray bytes = toWindows1252(lines.join(kCrLf) + kCrLf);
    // With several cuts the smallest count wins, since truncate never lengthens, and a count past
    // the end changes nothing.
    for (const Damage& damage : options.damages)
        if (damage.kind == Damage::Kind::CutAtByte)
            bytes.truncate(damage.byte);
    return bytes;
}

namespace {

// The tag blocks of one set: a tag per column (terminals A, B, ... then the dependent variable),
// each followed by the column's values, one a line.
QStringList valueBlocks(const QList<QList<double>>& rows, const QString& prefix, QChar mark)
{
    // The first row sets the number of columns. In a shorter later row value() gives 0 for what is
    // missing. The rows 5 1 6 and 2 2 4 give TerminalA 5 2, TerminalB 1 2 and VarDep 6 4.
    QStringList lines;
    const qsizetype width = rows.isEmpty() ? 0 : rows.front().size();
    for (qsizetype column = 0; column < width; ++column) {
        const bool dependent = column == width - 1;
        lines.append(dependent ? u'<' + prefix + QStringLiteral("VarDep>")
                               : u'<' + prefix + QStringLiteral("Terminal") +
                                     QChar(static_cast<char16_t>(u'A' + column)) + u'>');
        for (const QList<double>& row : rows)
            lines.append(decimalText(row.value(column), mark));
    }
    return lines;
}

QStringList settingsFields(const OldRunV1& r, QChar mark)
{
    const auto whole = [](int value) { return QString::number(value); };
    const auto decimal = [mark](double value) { return decimalText(value, mark); };
    // Only its position identifies a field, and SetField counts from 0 in this order: 5 is the
    // linking code, 17 the function set.
    return {r.dataPath,
            whole(r.generations),
            whole(r.genes),
            whole(r.chromosomes),
            whole(r.head),
            whole(r.linkingCode),
            whole(r.trainingSamples),
            whole(r.testingSamples),
            whole(r.terminals),
            decimal(r.precision),
            decimal(r.errorType),
            decimal(r.selectionRange),
            decimal(r.mutation),
            decimal(r.onePointRec),
            decimal(r.twoPointRec),
            decimal(r.geneRec),
            decimal(r.geneTransposition),
            r.functionSet,
            decimal(r.isRate),
            whole(r.isCount),
            r.isLengths,
            decimal(r.risRate),
            whole(r.risCount),
            r.risLengths};
}

}  // namespace

// Goes through the damages once per stage: settings fields, data lines, whole lines, bytes. Their
// order in the list counts only within a stage.
QByteArray writeVersion1(const OldRunV1& r, QChar mark, const QList<Version1Damage>& damages)
{
    using Kind = Version1Damage::Kind;
    QStringList fields = settingsFields(r, mark);
    // SetField has no range check, so its index must still exist: after onlyFields(5) the highest
    // is 4.
    for (const Version1Damage& damage : damages) {
        if (damage.kind == Kind::OnlyFields)
            fields = fields.mid(0, damage.index);
        else if (damage.kind == Kind::SetField)
            fields[damage.index] = damage.text;
    }
    const auto decimal = [mark](double value) { return decimalText(value, mark); };
    QStringList lines = {r.header,
                         fields.join(u'#'),
                         r.name,
                         r.unreadLine4,
                         r.unreadLine5,
                         r.kexpression,
                         decimal(r.trainingBestFitness),
                         decimal(r.trainingMaxFitness),
                         decimal(r.trainingRSquare),
                         decimal(r.testingBestFitness),
                         decimal(r.testingMaxFitness),
                         decimal(r.testingRSquare),
                         r.trainingPath,
                         r.testingPath};
    QStringList data = valueBlocks(r.training, QString(), mark) + valueBlocks(r.testing, QStringLiteral("Val"), mark);
    for (const Version1Damage& damage : damages) {
        if (damage.kind == Kind::TagAfterTag) {
            // The text must be the whole tag line with its brackets. Lines below it go until the
            // next tag or the end; without a match nothing is removed.
            const qsizetype at = data.indexOf(damage.text);
            while (at >= 0 && at + 1 < data.size() && !data[at + 1].startsWith(u'<'))
                data.removeAt(at + 1);
        } else if (damage.kind == Kind::BeforeData) {
            data = damage.lines + data;
        }
    }
    lines += data;
    // Numbers count from 1 in the finished list, after the earlier stages added or removed lines,
    // and must lie within it.
    for (const Version1Damage& damage : damages)
        if (damage.kind == Kind::SetLine)
            lines[damage.index - 1] = damage.text;
    QByteArray bytes = toWindows1252(lines.join(kCrLf) + kCrLf);
    for (const Version1Damage& damage : damages)
        if (damage.kind == Kind::CutAtByte)
            bytes.truncate(damage.index);
    return bytes;
}

QByteArray toWindows1252(const QString& text)
{
    // The characters of 0x80-0x9F; the other bytes are Latin-1.
    static const char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                       0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QByteArray bytes;
    bytes.reserve(text.size());
    // Goes by UTF-16 units, so a character outside the basic plane becomes two question marks.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        char byte = '?';
        // 0x80 to 0x9F are left to the table, since Windows-1252 puts other characters on most of
        // those bytes.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            byte = static_cast<char>(u);
        } else {
            // The place in the table gives the byte: the euro sign at 0 becomes 0x80, U+201C at 19
            // becomes 0x93. No value occurs twice, so running on after a match is harmless.
            for (int i = 0; i < 32; ++i)
                if (kHigh[i] == u)
                    byte = static_cast<char>(0x80 + i);
        }
        bytes.append(byte);
    }
    return bytes;
}

}  // namespace oldruns
