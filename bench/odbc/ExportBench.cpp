// The wizards' export of a query to a text file, in rows per second:
// - 100,000 records of 10 fields from the SQLite ODBC data source, every record (target under 2 s);
// - 5,000 samples of a 1,000,000-record table, from SQLite and, where the machine has a PostgreSQL
//   server and its ODBC driver, from PostgreSQL (target: about the time of a 5,000-record table);
// - reading all of the 1,000,000 records through the ODBC layer, the reading that table scoring
//   does (the scoring itself is BM_ScoreDatabaseTable of scoring_bench).
#include "OdbcBenchTable.h"

#include "odbctest/OdbcSandbox.h"
#include "platform/Odbc.h"
#include "wizardshared/DatabaseFunctions.h"
#include "wizardshared/SharedFileFunctions.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRecords = 100000;
constexpr int kLargeRecords = 1000000;
constexpr int kFields = 10;
constexpr int kSamples = 5000;

// The last field is the dependent one and the rest are checked: fields = 10 checks f0 to f8 and
// takes f9 as dependent. The names must match the columns of table B. With `samples` 0 every
// record is exported.
wizardshared::QueryChoice benchChoice(int fields, int samples)
{
    wizardshared::QueryChoice choice;
    choice.table.name = QStringLiteral("B");
    for (int f = 0; f < fields - 1; ++f)
        choice.checkedFields << QStringLiteral("f%1").arg(f);
    choice.dependent = QStringLiteral("f%1").arg(fields - 1);
    choice.samples = samples;
    choice.useLabels = true;
    return choice;
}

// `rows` is what the caller expects in each file, not a count read back from it, so it has to
// agree with the choice: its samples, or the whole table when they are 0.
void exportRepeatedly(benchmark::State& state, const QString& connection, const wizardshared::QueryChoice& choice,
                      int rows)
{
    wizardshared::SharedFileFunctions files;
    qint64 bytes = 0;
    for (auto _ : state) {
        const QString path = wizardshared::ExportQueryToFile(connection, choice, files).path;
        // The size has to be read before the file is deleted. Deleting inside the loop keeps
        // exports from piling up, and its time counts in the figure.
        bytes = QFileInfo(path).size();
        files.DeleteTempFiles();
    }
    state.counters["records"] = rows;
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    // Rows of all iterations over the elapsed time: three exports of 100,000 rows give 300,000
    // divided by the total seconds.
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(rows) * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}

void BM_ExportQueryToFile(benchmark::State& state)
{
    // Filled ahead of the loop, so outside the timing. Each benchmark builds its own B, because
    // they share the table name but differ in its size, and a filter may run just one.
    if (!fillBenchTable(kRecords, kFields)) {
        state.SkipWithError("The SQLite ODBC driver (libsqliteodbc) is not installed.");
        return;
    }
    exportRepeatedly(state, QStringLiteral("DSN=qeltest;"), benchChoice(kFields, 0), kRecords);
}
// A fixed count lets the library enter the function once instead of repeatedly searching for a
// count, which would refill the table each time.
BENCHMARK(BM_ExportQueryToFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ExportSamplesOfLargeTable(benchmark::State& state)
{
    if (!fillBenchTable(kLargeRecords, 3)) {
        state.SkipWithError("The SQLite ODBC driver (libsqliteodbc) is not installed.");
        return;
    }
    // The rate counts the 5,000 samples exported, not the 1,000,000 records behind them.
    exportRepeatedly(state, QStringLiteral("DSN=qeltest;"), benchChoice(3, kSamples), kSamples);
}
BENCHMARK(BM_ExportSamplesOfLargeTable)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ExportSamplesOfLargePostgresTable(benchmark::State& state)
{
    QString why;
    odbctest::PgServer* server = odbctest::PgServer::get(&why);
    if (server == nullptr) {
        static const std::string reason = why.toStdString();
        state.SkipWithError(reason.c_str());
        return;
    }
    QString error;
    // Without the quotes PostgreSQL would fold B to b. The DROP clears a table left by an earlier
    // run. Row g = 2 holds 2, 4 and 6.
    if (!server->execute({QStringLiteral("DROP TABLE IF EXISTS \"B\""),
                          QStringLiteral("CREATE TABLE \"B\" AS SELECT g * 1.0::float8 AS f0, g * 2.0::float8 AS f1, "
                                         "g * 3.0::float8 AS f2 FROM generate_series(1, %1) g")
                              .arg(kLargeRecords)},
                         &error)) {
        static const std::string reason = error.toStdString();
        state.SkipWithError(reason.c_str());
        return;
    }
    exportRepeatedly(state, odbctest::PgServer::connectionString(), benchChoice(3, kSamples), kSamples);
}
BENCHMARK(BM_ExportSamplesOfLargePostgresTable)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ReadWholeLargeTable(benchmark::State& state)
{
    if (!fillBenchTable(kLargeRecords, 3)) {
        state.SkipWithError("The SQLite ODBC driver (libsqliteodbc) is not installed.");
        return;
    }
    // Opened once, so the loop times the select and the fetching but not the connecting.
    const platform::odbc::Connection db = platform::odbc::Connection::open(QStringLiteral("DSN=qeltest;"));
    qint64 rows = 0;
    for (auto _ : state) {
        platform::odbc::Cursor cursor = db.select({QStringLiteral("f0"), QStringLiteral("f1"), QStringLiteral("f2")},
                                                  {{}, {}, QStringLiteral("B")});
        while (cursor.next())
            ++rows;
    }
    // `rows` already adds up over both iterations, to 2,000,000, so it is not multiplied by them
    // as in exportRepeatedly.
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadWholeLargeTable)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A skipped benchmark leaves the exit code at 0.
    return 0;
}
