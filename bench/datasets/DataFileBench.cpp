// Checking and parsing a data file of 100,000 rows and 20 columns.
#include "datasets/DataFileChecker.h"
#include "datasets/InMemorySet.h"

#include "LargeDataFile.h"

#include <benchmark/benchmark.h>

namespace {

void BM_Check(benchmark::State& state)
{
    const QString& path = largeDataFile();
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
BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckAndParse)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
