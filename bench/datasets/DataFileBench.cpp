// Checking and parsing a data file of 100,000 rows and 20 columns.
#include "datasets/DataFileChecker.h"
#include "datasets/InMemorySet.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 100000;
constexpr int kColumns = 20;

// A comma-separated file of numbers with decimals and signs, written once per process.
const QString& largeFile()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString filePath = dir.filePath("large.txt");
        QByteArray bytes;
        bytes.reserve(kRows * kColumns * 10);
        unsigned seed = 12345;
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kColumns; ++c) {
                seed = seed * 1103515245u + 12345u;
                const double value = static_cast<int>(seed >> 8) % 2000001 / 1000.0 - 1000.0;
                bytes += QByteArray::number(value, 'g', 7);
                bytes += c + 1 < kColumns ? "," : "\r\n";
            }
        }
        QFile file(filePath);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(filePath));
        return filePath;
    }();
    return path;
}

void BM_Check(benchmark::State& state)
{
    const QString& path = largeFile();
    for (auto _ : state) {
        DataFileChecker checker;
        SeparatorEnum separator = seComma;
        QString message;
        benchmark::DoNotOptimize(checker.IsValidDataSet(path, false, separator, message));
        // More than 5000 rows: every line is checked, then the row count is refused.
        if (!message.startsWith("The number of rows"))
            state.SkipWithError(qPrintable(message));
    }
}

void BM_Parse(benchmark::State& state)
{
    const QString& path = largeFile();
    for (auto _ : state) {
        InMemorySet set;
        set.Parse(path, seComma, false, dsTrainingSet);
        if (static_cast<IDataSet3&>(set).Rows() != kRows)
            state.SkipWithError("wrong row count");
    }
}

void BM_CheckAndParse(benchmark::State& state)
{
    const QString& path = largeFile();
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
BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckAndParse)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
