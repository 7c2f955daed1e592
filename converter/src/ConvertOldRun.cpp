// Version-1 run files rewritten as version-2 text.
#include "clsFileParser.h"

#include "ConverterErrors.h"
#include "VbConversions.h"
#include "clsRun.h"

#include "platform/TextFile.h"
#include "utilities/NumberedError.h"

#include <algorithm>

namespace {

constexpr std::int32_t kMaxTerminals = 10;
constexpr std::int32_t kMaxSamples = 2048;
constexpr std::size_t kDependentColumn = 10;
const QString kConvertCrLf = QStringLiteral("\r\n");

// Lines of the file from 1; a line beyond its end reads as empty.
class NumberedLines {
public:
    explicit NumberedLines(QStringList lines) : lines_(std::move(lines)) {}
    QString operator[](qsizetype number) const { return number <= lines_.size() ? lines_[number - 1] : QString(); }
    qsizetype count() const { return lines_.size(); }

private:
    QStringList lines_;
};

// The rows of a table as a data text: the first terminal columns, each followed by a blank, then
// the dependent variable, one sample a line ended by CR LF.
template <typename Table>
QString dataText(const Table& table, std::int32_t samples, std::int32_t terminals)
{
    QString text;
    for (std::int32_t r = 0; r < samples; ++r) {
        QString line;
        for (std::int32_t k = 0; k < terminals; ++k)
            line += hollowmere::doubleToText(table[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)]) + u' ';
        line += hollowmere::doubleToText(table[static_cast<std::size_t>(r)][kDependentColumn]);
        text += line.trimmed() + kConvertCrLf;
    }
    return text;
}

// The table and column of a data tag: terminals A-J in columns 0-9, the dependent variable in 10;
// -1 for a tag of no column.
int columnOf(const QString& tag, bool& validation)
{
    validation = tag.startsWith(QStringLiteral("<Val"));
    const QStringView name = QStringView(tag).sliced(validation ? 4 : 1);
    if (name == u"VarDep>")
        return static_cast<int>(kDependentColumn);
    if (name.size() == 10 && name.startsWith(u"Terminal") && name.endsWith(u'>') && name[8] >= u'A' && name[8] <= u'J')
        return name[8].unicode() - u'A';
    return -1;
}

}  // namespace

void clsFileParser::StoreOldValue(const QString& Tag, std::int32_t Row, const QString& Value)
{
    bool validation = false;
    const int column = Tag.size() > 4 ? columnOf(Tag, validation) : -1;
    std::vector<ValueRow>& table = validation ? ValidationTable : TrainTable;
    if (column < 0 || Row < 0 || static_cast<std::size_t>(Row) >= table.size())
        return;
    try {
        table[static_cast<std::size_t>(Row)][static_cast<std::size_t>(column)] = TextToDouble(Value);
    } catch (const NumberedError&) {
        // A value that is no number stores nothing.
    }
}

QString clsFileParser::ConvertKexpression(const QString& Kexpression)
{
    // "d" goes first, so that the "d" of the terminals made after it is not replaced again.
    static const std::pair<const char16_t*, const char16_t*> kReplacements[] = {
        {u"d", u"d3"}, {u"a", u"d0"}, {u"b", u"d1"}, {u"c", u"d2"}, {u"e", u"d4"}, {u"f", u"d5"},
        {u"g", u"d6"}, {u"h", u"d7"}, {u"i", u"d8"}, {u"j", u"d9"}, {u"P", u"^"},  {u"T", u"G"},
    };
    QString expression = Kexpression;
    for (const auto& [from, to] : kReplacements)
        expression.replace(QString::fromUtf16(from), QString::fromUtf16(to));
    return expression;
}

QString clsFileParser::ConvertOldRun(const QString& Path, clsRun& theRun)
{
    convertedFile_.reset();
    const std::optional<QString> text = platform::readTextFile(Path);
    if (!text)
        hollowmere::raiseFileOpenError(Path);
    const NumberedLines lines(platform::splitLines(*text));
    if (lines[1] != u"<Varnoke><QEL 1.00>" && lines[1] != u"<Varnoke><QELae 1.00>")
        throw NumberedError(2001, QStringLiteral("frmMain::OpenRun"),
                            QStringLiteral("This file is invalid or was saved with a newer version of QEL."));

    clsRun run;
    run.SetPathFile(CurrentFile);
    // A settings line that does not convert leaves a run without genes or samples, and the value
    // tables hold ten terminals.
    if (!run.ConvertValues(lines[2]) || run.NumeroTerminais() > kMaxTerminals)
        hollowmere::raiseV2Error(v2InvalidFormat);
    const std::int32_t trainingSamples = run.NumeroResultadosExp();
    const std::int32_t testingSamples = run.NumeroResultadosValidar();
    if (trainingSamples > kMaxSamples || testingSamples > kMaxSamples)
        hollowmere::raiseTooManyValues();

    run.SetKey(lines[3]);
    run.SetKarva(ConvertKexpression(lines[6]));
    run.SetBestFitnessRun(TextToDouble(lines[7]));
    run.SetMaxFitnessRun(TextToDouble(lines[8]));
    run.SetrsQuareRun(TextToDouble(lines[9]));
    run.SetBestFitnessVal(TextToDouble(lines[10]));
    run.SetMaxFitnessVal(TextToDouble(lines[11]));
    run.SetRsquareVal(TextToDouble(lines[12]));
    const QString trainingPath = lines[13];
    const QString testingPath = lines[14];

    TrainTable.assign(static_cast<std::size_t>(std::max(trainingSamples, 1)), ValueRow{});
    ValidationTable.assign(static_cast<std::size_t>(std::max(testingSamples, 1)), ValueRow{});
    QString tag;
    std::int32_t row = 0;
    bool valueLine = false;  // the line after a tag line is a value whatever it holds
    for (qsizetype number = 15; number <= lines.count(); ++number) {
        const QString line = lines[number];
        if (!valueLine && line.startsWith(u'<')) {
            tag = line;
            row = 0;
            valueLine = true;
            continue;
        }
        valueLine = false;
        if (!tag.startsWith(u'<'))
            continue;
        const std::int32_t limit = tag.contains(QStringLiteral("<Val")) ? testingSamples : trainingSamples;
        if (!line.isEmpty() && row < limit) {
            StoreOldValue(tag, row, line);
            ++row;
        }
    }

    const std::int32_t terminals = run.NumeroTerminais();
    {
        const TempFile training = TempFile::withText(dataText(TrainTable, trainingSamples, terminals));
        OpenDataFile(training.path(), 0, 0, run);
    }
    if (testingSamples > 0) {
        const TempFile testing = TempFile::withText(dataText(ValidationTable, testingSamples, terminals));
        OpenDataFile(testing.path(), 1, 0, run);
    }
    // The old run's own data files, not the temporary ones the rows were read back from.
    run.SetTrainPathFile(trainingPath);
    run.SetValPathFile(testingPath);

    TempFile converted = TempFile::named(QStringLiteral(".dov"));
    SaveDov(converted.path(), run);
    convertedFile_.emplace(std::move(converted));
    run.SetGravadoEmVersaoAnterior(true);
    theRun = std::move(run);
    return convertedFile_->path();
}
