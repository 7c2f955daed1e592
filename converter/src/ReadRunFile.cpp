// The reader of version-2 files: the settings of the RUN block, then the rows of the VALUES block.
#include "clsFileParser.h"

#include "ConverterErrors.h"
#include "RunTags.h"
#include "clsRun.h"

#include <QFileInfo>

#include <optional>

namespace {

const QString kAttr = QStringLiteral("<ATTR>");
const QString kValues = QStringLiteral("<VALUES>");

// The rows between the first line `open` at or after `from` and the first line `close` after it,
// joined by CR LF; nullopt when either line is missing or no row lies between them.
std::optional<QString> rowsBetween(const QStringList& lines, qsizetype from, const QString& open, const QString& close)
{
    const qsizetype start = lines.indexOf(open, from);
    if (start < 0)
        return std::nullopt;
    const qsizetype end = lines.indexOf(close, start + 1);
    // An open line followed at once by its close line counts as a missing block.
    if (end < 0 || end == start + 1)
        return std::nullopt;
    return lines.mid(start + 1, end - start - 1).join(QStringLiteral("\r\n"));
}

}  // namespace

// The text between two values for a separator code of the old file. An unknown code gives an empty
// text, which callers must not split at.
QString clsFileParser::separatorText(std::int32_t code)
{
    switch (code) {
    case 0:
        return QStringLiteral(" ");
    case 1:
        return QStringLiteral(";");
    case 2:
        return QStringLiteral("\t");
    case 3:
        return QStringLiteral(",");
    default:
        return {};
    }
}

// Takes what lies before the first ">" as the tag and what follows, up to the next "<", as the
// value: "<NAME>abc</NAME>" gives "NAME" and "abc". The closing tag's name is not compared. On
// false, Tag and Value keep what they held.
bool clsFileParser::SplitTagLine(const QString& Line, QString& Tag, QString& Value)
{
    const qsizetype p = Line.indexOf(u'>');
    if (p < 1)
        return false;
    const qsizetype q = Line.indexOf(u'<', p);
    if (q < 0)
        return false;
    Tag = Line.mid(1, p - 1);
    Value = Line.mid(p + 1, q - p - 1);
    return true;
}

// Looks the tag up in the table of run tags, whose entry converts the value and stores it in the
// run; false for a tag not listed there.
bool clsFileParser::PreencherRun(const QString& Tag, const QString& Value, clsRun& runTemp)
{
    const runtags::RunTag* tag = runtags::find(Tag);
    if (tag == nullptr)
        return false;
    tag->read(runTemp, Value);
    return true;
}

bool clsFileParser::ReadRunTags(clsRun& runTemp)
{
    if (!FileFound)
        hollowmere::raiseFileNotFound(CurrentFile);
    if (!readCurrentFile())
        hollowmere::raiseFileOpenError(CurrentFile);

    qsizetype i = 0;
    bool attrRead = false;
    QString tag;
    QString value;
    // The loop's last step moves i past the <ATTR> line, so the settings loop below goes on with
    // the line after it.
    for (; i < lines_.size() && !attrRead; ++i) {
        const QString& line = lines_[i];
        if (line.contains(QStringLiteral("<NAME>"))) {
            if (!SplitTagLine(line, tag, value))
                hollowmere::raiseInvalidRunFile();
            RunKey = value;
        }
        attrRead = line == kAttr;
    }
    if (!attrRead) {
        FileFound = false;
        hollowmere::raiseInvalidRunFile();
    }
    runTemp.SetKey(RunKey);

    for (; i < lines_.size(); ++i) {
        const QString& line = lines_[i];
        // Lines that do not split and tags that the table lacks are passed over, so they do not
        // stop the reading.
        if (SplitTagLine(line, tag, value))
            PreencherRun(tag, value, runTemp);
        if (line == kValues) {
            // The values block opens with the line after it.
            if (i + 1 >= lines_.size())
                hollowmere::raiseInputPastEnd();
            return true;
        }
    }
    // The lines ran out before <VALUES>.
    hollowmere::raiseInputPastEnd();
}

// Stores the training rows, which must be there, and the testing rows when there are some. A file
// that cannot be read is reported by false and the error fields, while a block that is missing
// raises.
bool clsFileParser::ReadValuesBlock(clsRun& runTemp)
{
    if (!FileFound)
        hollowmere::raiseFileNotFound(CurrentFile);
    if (!readCurrentFile()) {
        FileFound = false;
        ErrNumber_ = QFileInfo::exists(CurrentFile) ? 75 : 53;
        ErrDescription_ = QStringLiteral("Run not found or the file is invalid.");
        return false;
    }
    const qsizetype values = lines_.indexOf(kValues);
    if (values < 0)
        hollowmere::raiseInvalidArgument();
    const QString separator = separatorText(runTemp.Separador());

    std::optional<QString> training =
        rowsBetween(lines_, values + 1, QStringLiteral("<TRAIN>"), QStringLiteral("</TRAIN>"));
    if (!training)
        hollowmere::raiseInvalidArgument();
    NormalizeDecimals(*training, separator);
    runTemp.SetTrainValues(*training);

    // No <TEST> block, or an empty one, leaves the run's testing rows as they are.
    if (std::optional<QString> testing =
            rowsBetween(lines_, values + 1, QStringLiteral("<TEST>"), QStringLiteral("</TEST>"))) {
        NormalizeDecimals(*testing, separator);
        runTemp.SetValidationValues(*testing);
    }
    return true;
}
