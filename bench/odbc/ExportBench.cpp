// The wizards' export of a query to a text file: 100,000 records of 10 fields from the SQLite ODBC
// data source (target under 2 s).
#include "OdbcBenchTable.h"

#include "wizardshared/DatabaseFunctions.h"
#include "wizardshared/SharedFileFunctions.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRecords = 100000;
constexpr int kFields = 10;

void BM_ExportQueryToFile(benchmark::State& state)
{
    if (!fillBenchTable(kRecords, kFields)) {
        state.SkipWithError("The SQLite ODBC driver (libsqliteodbc) is not installed.");
        return;
    }
    wizardshared::QueryChoice choice;
    choice.table.name = QStringLiteral("B");
    for (int f = 0; f < kFields - 1; ++f)
        choice.checkedFields << QStringLiteral("f%1").arg(f);
    choice.dependent = QStringLiteral("f%1").arg(kFields - 1);
    choice.useLabels = true;
    wizardshared::SharedFileFunctions files;
    qint64 bytes = 0;
    for (auto _ : state) {
        const QString path = wizardshared::ExportQueryToFile(QStringLiteral("DSN=qeltest;"), choice, files);
        bytes = QFileInfo(path).size();
        files.DeleteTempFiles();
    }
    state.counters["records"] = kRecords;
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_ExportQueryToFile)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
