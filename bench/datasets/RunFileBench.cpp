// Parsing a data file of 100,000 rows and 20 columns into a run file and loading it back.
#include "datasets/DataSet3.h"

#include "LargeDataFile.h"

#include <platform/AppXml.h>
#include <platform/Database.h>
#include <platform/RunFileSchema.h>

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QVariant lent(platform::Database& db)
{
    // The variant holds only the address, so db must outlive each use of it.
    return QVariant::fromValue(&db);
}

void BM_ParseIntoRunFileAndLoad(benchmark::State& state)
{
    // The run-file password comes from app.xml in the program folder.
    if (qEnvironmentVariableIsEmpty("SOLVENAR_HOME"))
        qputenv("SOLVENAR_HOME", SOLVENAR_BIN_DIR);
    // Fetched before the loop, so that writing the large file on first use is not timed.
    const QString& data = largeDataFile();
    QTemporaryDir dir;
    int runs = 0;
    for (auto _ : state) {
        // Each iteration parses into a new, empty run file (run1.dov, run2.dov and so on), whose
        // creation stays out of the time.
        state.PauseTiming();
        const QString run = dir.filePath(QStringLiteral("run%1.dov").arg(++runs));
        platform::createEmptyRunFile(run, platform::runFilePassword());
        state.ResumeTiming();
        {
            // The inner scope ends the set and then its database before the file is opened again,
            // so the load below starts from a new Database and an empty DataSet3, not from what
            // the parse left in memory.
            platform::Database db = platform::Database::openRunFile(run);
            DataSet3 set;
            set.Init({lent(db)});
            set.Parse(data, seComma, false, dsTrainingSet);
            set.Save(lent(db), dsTrainingSet);
        }
        platform::Database db = platform::Database::openRunFile(run);
        DataSet3 set;
        IDataSet3& loaded = set;
        if (!set.Load(lent(db), dsTrainingSet) || loaded.Rows() != kLargeFileRows ||
            loaded.Columns() != kLargeFileColumns)
            state.SkipWithError("the set did not load back whole");
    }
}

}  // namespace

BENCHMARK(BM_ParseIntoRunFileAndLoad)->Unit(benchmark::kMillisecond);
