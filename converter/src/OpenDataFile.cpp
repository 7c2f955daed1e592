// Data text files read into the rows of an old run.
#include "clsFileParser.h"

#include "ConverterErrors.h"
#include "clsRun.h"

#include "datasets/DataFileText.h"
#include "platform/TextFile.h"
#include "utilities/NumberedError.h"

namespace {

constexpr std::int32_t kMaxRows = 2048;
const QString kCrLf = QStringLiteral("\r\n");
const QString kTwoBlanks = QStringLiteral("  ");
const QString kBlank = QStringLiteral(" ");

// Tries the conversion and takes its NumberedError as the answer no; any other exception still
// leaves.
bool isNumber(const QString& text)
{
    try {
        clsFileParser::TextToDouble(text);
        return true;
    } catch (const NumberedError&) {
        return false;
    }
}

void collapseDoubledSeparator(QString& text, const QString& separator)
{
    if (!separator.isEmpty())
        text.replace(separator + separator, separator);
}

// The text after its first line; "" when it has one line only.
QString withoutFirstLine(const QString& text)
{
    const qsizetype end = text.indexOf(kCrLf);
    return end < 0 ? QString() : text.mid(end + kCrLf.size());
}

}  // namespace

// Stores the rows, their count and the path as the training set (WhichSet 0) or the testing set
// (1). The terminal count comes from the first row of either set. On false, theRun already has the
// new terminal count and, for training, the new field names.
bool clsFileParser::OpenDataFile(const QString& Path, std::int32_t WhichSet, std::int32_t Separador, clsRun& theRun)
{
    const QString separator = separatorText(Separador);
    // Every line end made CR LF.
    const std::optional<QString> text = datafile::readText(Path);
    if (!text)
        hollowmere::raiseFileOpenError(Path);
    const QStringList lines = platform::splitLines(*text);

    qsizetype next = 0;
    if (theRun.FieldNamesExistem()) {
        if (next >= lines.size())
            hollowmere::raiseInputPastEnd();
        if (WhichSet == 0)
            theRun.SetFieldNames(lines[next]);
        // The label line is skipped for the testing set too, but the names kept are those of the
        // training file.
        ++next;
    } else if (WhichSet == 0) {
        theRun.SetFieldNames(QString());
    }
    if (next >= lines.size())
        hollowmere::raiseInputPastEnd();

    QString first = lines[next];
    first.replace(kTwoBlanks, kBlank);
    first = datafile::trimSpaces(first).toString();
    collapseDoubledSeparator(first, separator);
    // Without a separator the row stays one field, since splitting at an empty text would cut it
    // into single characters. "1 2 5" split at blanks gives three fields, hence two terminals and
    // the dependent variable.
    const QStringList fields = separator.isEmpty() ? QStringList{first} : first.split(separator);
    theRun.SetNumeroTerminais(static_cast<std::int32_t>(fields.size()) - 1);
    // Only the last field may be something else than a number (an empty one after a closing
    // separator counts as one more terminal).
    for (qsizetype i = 0; i + 1 < fields.size(); ++i)
        if (!isNumber(fields[i]))
            return false;

    // Starts at 1 for the first row, taken above. Counting stops at the first empty line; 2048
    // rows pass and the next one raises.
    std::int32_t count = 1;
    for (qsizetype i = next + 1; i < lines.size() && !lines[i].isEmpty(); ++i)
        if (++count > kMaxRows)
            hollowmere::raiseTooManyValues();
    NumeroValoresFicheiro_ = count;

    FileText = datafile::trimSpaces(*text).toString();
    readFile_.clear();
    FileText.replace(kTwoBlanks, kBlank);
    collapseDoubledSeparator(FileText, separator);
    // With a blank as separator, a blank left before the line end would read as one more, empty
    // field.
    FileText.replace(kBlank + kCrLf, kCrLf);
    NormalizeDecimals(FileText, separator);
    const QString values = theRun.FieldNamesExistem() ? withoutFirstLine(FileText) : FileText;

    if (WhichSet == 0) {
        theRun.SetNumeroResultadosExp(count);
        theRun.SetTrainingNumeroValoresFicheiro(count);
        theRun.SetTrainValues(values);
        theRun.SetTrainPathFile(Path);
    } else if (WhichSet == 1) {
        theRun.SetNumeroResultadosValidar(count);
        theRun.SetValidationValues(values);
        theRun.SetValPathFile(Path);
    }
    return true;
}

// Reads a set again with the path and separator that the run already holds. Another WhichSet reads
// nothing, and the returned QVariant is empty.
QVariant clsFileParser::OpenDataFileRun(std::int32_t WhichSet, clsRun& theRun)
{
    if (WhichSet == 0)
        OpenDataFile(theRun.TrainPathFile(), 0, theRun.Separador(), theRun);
    else if (WhichSet == 1)
        OpenDataFile(theRun.ValPathFile(), 1, theRun.Separador(), theRun);
    return {};
}
