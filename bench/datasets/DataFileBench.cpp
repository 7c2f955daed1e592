// Checking and parsing a data file of 100,000 rows and 20 columns, the hint of the separator it
// splits at when it is refused at the wizard's defaults, and checking a file whose labels line spans
// many megabytes.
#include "datasets/DataFileChecker.h"
#include "datasets/DataFileText.h"
#include "datasets/InMemorySet.h"
#include "datasets/SeparatorHint.h"

#include "LargeDataFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>

namespace {

// A comma-separated file whose first label, in double quotes, holds a line break every 8 bytes
// over `megabytes` MB, above two rows of two values: written once per size and process.
const QString& longLabelsLineFile(int megabytes)
{
    static QTemporaryDir dir;
    static std::map<int, QString> paths;
    QString& path = paths[megabytes];
    if (path.isEmpty()) {
        const qsizetype lines = qsizetype{megabytes} * 1024 * 1024 / 8;
        QByteArray bytes = "\"";
        bytes.reserve(lines * 8 + 32);
        for (qsizetype i = 0; i < lines; ++i)
            bytes += "label\r\n";
        bytes += "end\",y\r\n1,2\r\n3,4\r\n";
        path = dir.filePath(QStringLiteral("labels-%1.txt").arg(megabytes));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
    }
    return path;
}

// The check of that file, which it accepts: the time is linear in the labels line's size.
void BM_CheckLongLabelsLine(benchmark::State& state)
{
    const QString& path = longLabelsLineFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        DataFileChecker checker;
        SeparatorEnum separator = seComma;
        QString message;
        if (!checker.IsValidDataSet(path, true, separator, message))
            state.SkipWithError(qPrintable(message));
    }
    state.SetLabel(QStringLiteral("labels line of %1 MB").arg(state.range(0)).toStdString());
}

// The wizards' and scoring's read of that labels line.
void BM_ReadLongLabelsLine(benchmark::State& state)
{
    const QString& path = longLabelsLineFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const std::optional<QString> line = datafile::readLabelsLine(path, QStringLiteral(","));
        if (!line || !line->endsWith(QStringLiteral(",y")))
            state.SkipWithError("the labels line was not read to its end");
    }
    state.SetLabel(QStringLiteral("labels line of %1 MB").arg(state.range(0)).toStdString());
}

// The check of the large file without labels at `given`, whose refusal starts with `refusal`.
void checkLargeFile(benchmark::State& state, SeparatorEnum given, const char* refusal)
{
    const QString& path = largeDataFile();
    for (auto _ : state) {
        DataFileChecker checker;
        SeparatorEnum separator = given;
        QString message;
        benchmark::DoNotOptimize(checker.IsValidDataSet(path, false, separator, message));
        if (!message.startsWith(QLatin1String(refusal)))
            state.SkipWithError(qPrintable(message));
    }
}

// More than 5000 rows: every line is checked, then the row count is refused.
void BM_Check(benchmark::State& state)
{
    checkLargeFile(state, seComma, "The number of rows");
}

// The wizard's defaults: the space separator and no labels line, at which that comma-separated file
// is refused.
void BM_CheckAtTheDefaults(benchmark::State& state)
{
    checkLargeFile(state, seSpace, "Either the separator is invalid");
}

// The separator hint that follows that refusal: the comma, and the row limit the file meets there.
void BM_SeparatorHintAtTheDefaults(benchmark::State& state)
{
    const QString& path = largeDataFile();
    for (auto _ : state) {
        const QString hint = datafile::WithSeparatorHint(QString(), path, false, seSpace);
        if (!hint.contains("commas (,)") || !hint.contains("The number of rows"))
            state.SkipWithError(qPrintable(hint));
    }
}

void BM_Parse(benchmark::State& state)
{
    const QString& path = largeDataFile();
    for (auto _ : state) {
        InMemorySet set;
        set.Parse(path, seComma, false, dsTrainingSet);
        if (static_cast<IDataSet3&>(set).Rows() != kLargeFileRows)
            state.SkipWithError("wrong row count");
    }
}

void BM_CheckAndParse(benchmark::State& state)
{
    const QString& path = largeDataFile();
    for (auto _ : state) {
        InMemorySet set;
        SeparatorEnum separator = seComma;
        QString message;
        set.IsValidDataSet(path, false, separator, message);
        set.Parse(path, seComma, false, dsTrainingSet);
        benchmark::DoNotOptimize(static_cast<IDataSet3&>(set).Columns());
    }
}

}  // namespace

BENCHMARK(BM_Check)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckAtTheDefaults)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeparatorHintAtTheDefaults)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckAndParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckLongLabelsLine)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLongLabelsLine)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
