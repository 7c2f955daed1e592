// Scoring with a run's current model (x + y in three genes):
// - a text file of 100,000 rows of 20 values through "Scoring - Text File" (target under 1 s), and
//   the rows per second of the scoring of rows alone, one a call (EvaluateSample) and a block a call
//   (SampleBlock, target 200,000 rows/s);
// - 100,000 records of a 20-field table of the SQLite ODBC data source through "Scoring - Database"
//   (target 100,000 rows/s). The run's training set has two terminals, so two of the fields are
//   scored;
// - the same records read and scored without the form, read on the scoring thread (as the form
//   read them before) and through the form's reader thread, side by side;
// - 1,000,000 rows of two values scored to a file, a line of about 40 bytes each, through the
//   output file's writer, which writes in blocks, and through a writer that makes one write() a
//   line, as the output file did before, side by side in one run with the ratio of their times.
#include "OdbcBenchTable.h"

#include "dataview/RecordFeed.h"
#include "dataview/SharedScoring.h"
#include "dataview/frmCalcSet.h"
#include "dataview/frmCalcSetDb.h"

#include "datasets/LocaleNumber.h"
#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"
#include "platform/Odbc.h"
#include "shelltest/ShellTestContext.h"
#include "testruns/RunFixtures.h"
#include "testruns/SmallRun.h"
#include "utilities/OutputFiles.h"
#include "wizardshared/DatabaseFunctions.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int Rows = 100'000;
constexpr int Columns = 20;

std::shared_ptr<Run> scoredRun(const QTemporaryDir& dir, int terminals)
{
    if (qEnvironmentVariableIsEmpty("SOLVENAR_HOME"))
        qputenv("SOLVENAR_HOME", SOLVENAR_BIN);
    const std::shared_ptr<Run> run = testruns::createSmallRun(dir.filePath(QStringLiteral("run.dov")));
    std::vector<std::int32_t> codes;
    for (const std::int32_t root : {0, 2, 1}) {  // x + y, x * x, x - x
        codes.insert(codes.end(), {root, -1, root == 0 ? -2 : -1});
        codes.insert(codes.end(), 10, -1);
    }
    run->RunModels()->CreateModel(run)->Init1(run, codes);
    putValue(*run, "data", "train_TerminalCount", terminals, 3);
    return run;
}

QStringList rowValues(int row)
{
    QStringList values;
    for (int c = 0; c < Columns; ++c)
        values << QString::number(row * 0.5 + c, 'g', 12);
    return values;
}

template <class T>
T& child(QWidget& form, const char* name, int index = -1)
{
    for (T* found : form.findChildren<T*>(QLatin1String(name)))
        if (index < 0 || found->property("Index").toInt() == index)
            return *found;
    std::abort();
}

// Each iteration one run of the form into a new output file, with the inputs included.
void scoreRepeatedly(benchmark::State& state, QWidget& form, const QString& output)
{
    child<QLineEdit>(form, "txtOutputPath").setText(output);
    child<QCheckBox>(form, "chkIncludeTerminals").setChecked(true);
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(output);
        state.ResumeTiming();
        child<QPushButton>(form, "cmdStart").click();
    }
}

void BM_EvaluateSample(benchmark::State& state)
{
    const QTemporaryDir dir;
    const std::shared_ptr<Run> run = scoredRun(dir, Columns);
    shelltest::ShellTestContext shell;
    const QString code = dataview::SharedScoring::CreateModelCode(run, shell.prompter());
    dataview::ScoringScript script;
    const QStringList values = rowValues(7);
    QBuffer output;
    output.open(QIODevice::WriteOnly);
    if (state.range(0) == 1) {
        for (auto _ : state) {
            benchmark::DoNotOptimize(dataview::SharedScoring::EvaluateSample(
                Columns, values, true, QStringLiteral("\t"), code, script, output));
            if (output.size() > (1 << 20))
                output.seek(0);
        }
    } else {
        dataview::SharedScoring::SampleBlock block(Columns, true, QStringLiteral("\t"));
        for (auto _ : state) {
            block.add(values);
            if (!block.full())
                continue;
            block.score(code, script);
            while (block.pending())
                benchmark::DoNotOptimize(block.writeNext(output));
            if (output.size() > (1 << 20))
                output.seek(0);
        }
    }
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EvaluateSample)
    ->ArgName("rows_a_call")
    ->Arg(1)
    ->Arg(dataview::SharedScoring::SampleBlock::Rows)
    ->UseRealTime();

void BM_ScoreTextFile(benchmark::State& state)
{
    const QTemporaryDir dir;
    const std::shared_ptr<Run> run = scoredRun(dir, Columns);
    QFile input(dir.filePath(QStringLiteral("input.txt")));
    input.open(QIODevice::WriteOnly);
    for (int r = 0; r < Rows; ++r)
        input.write((rowValues(r).join(u' ') + QStringLiteral("\r\n")).toUtf8());
    input.close();
    shelltest::ShellTestContext shell;
    dataview::frmCalcSet form(shell.context());
    form.Init(run);
    form.show();
    form.SetPath(input.fileName());
    scoreRepeatedly(state, form, dir.filePath(QStringLiteral("out.txt")));
    state.counters["rows"] = child<QLineEdit>(form, "txtResults", 1).text().toDouble();
}
BENCHMARK(BM_ScoreTextFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_ScoreDatabaseTable(benchmark::State& state)
{
    if (!fillBenchTable(Rows, Columns)) {
        state.SkipWithError("The SQLite ODBC driver (libsqliteodbc) is not installed.");
        return;
    }
    const QTemporaryDir dir;
    const std::shared_ptr<Run> run = scoredRun(dir, 2);
    shelltest::ShellTestContext shell;
    dataview::frmCalcSetDb form(shell.context());
    form.Init(run);
    form.show();
    QComboBox& dsn = child<QComboBox>(form, "cmbDSN");
    dsn.setCurrentIndex(dsn.findText(QStringLiteral("qeltest")));
    child<QComboBox>(form, "cmbTable").setCurrentIndex(0);
    QListWidget& fields = child<QListWidget>(form, "lstFields", 0);
    for (int i = 0; i < 2; ++i) {
        fields.setCurrentRow(0);
        child<QPushButton>(form, "cmdMoveFields", 0).click();
    }
    scoreRepeatedly(state, form, dir.filePath(QStringLiteral("out.txt")));
    const double records = child<QLineEdit>(form, "txtResults", 1).text().toDouble();
    state.counters["records"] = records;
    state.counters["rows/s"] =
        benchmark::Counter(records * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScoreDatabaseTable)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The records of the same table read, turned into texts and scored a block at a time into an
// output buffer, without the form: read on the scoring thread itself, as the form read them before
// (thread 0), and through RecordFeed, read on a thread of their own while the scoring takes them
// (thread 1). Two of the fields are scored.
void BM_ReadAndScoreRecords(benchmark::State& state)
{
    if (!fillBenchTable(Rows, Columns)) {
        state.SkipWithError("The SQLite ODBC driver (libsqliteodbc) is not installed.");
        return;
    }
    const QTemporaryDir dir;
    const std::shared_ptr<Run> run = scoredRun(dir, 2);
    shelltest::ShellTestContext shell;
    const QString code = dataview::SharedScoring::CreateModelCode(run, shell.prompter());
    dataview::ScoringScript script;
    const QString connection = QStringLiteral("DSN=qeltest;");
    const QString sql = QStringLiteral("SELECT f0, f1 FROM B");
    const LocaleNumber numbers;
    const auto texts = [numbers](int64_t, const QVariantList& pValues) {
        QStringList values;
        for (const QVariant& value : pValues)
            values << wizardshared::ValueText(value, numbers);
        return values;
    };
    int64_t records = 0;
    for (auto _ : state) {
        QBuffer output;
        output.open(QIODevice::WriteOnly);
        dataview::SharedScoring::SampleBlock block(2, true, QStringLiteral("\t"));
        const auto scoreFull = [&] {
            block.score(code, script);
            while (block.pending())
                benchmark::DoNotOptimize(block.writeNext(output));
        };
        if (state.range(0) == 0) {
            const platform::odbc::Connection db = platform::odbc::Connection::open(connection);
            platform::odbc::Cursor cursor = db.query(sql);
            for (int64_t record = 1; cursor.next(); ++record) {
                block.add(texts(record, cursor.row()));
                if (block.full())
                    scoreFull();
            }
        } else {
            dataview::RecordFeed feed(
                connection, [&](const platform::odbc::Connection& pDb) { return pDb.query(sql); }, texts);
            QStringList values;
            if (feed.opened())
                while (feed.next(values)) {
                    block.add(values);
                    if (block.full())
                        scoreFull();
                }
        }
        if (block.filled())
            scoreFull();
        records += static_cast<int64_t>(output.data().count('\n'));
    }
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadAndScoreRecords)->ArgName("thread")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A file written as the output file wrote before it wrote in blocks: one write() a call, then
// flushed to the disk when it closes.
class UnbufferedFile : public QIODevice {
public:
    explicit UnbufferedFile(const QString& path)
        : fd_(::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666))
    {
        QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    ~UnbufferedFile() override
    {
        if (fd_ >= 0) {
            static_cast<void>(::fsync(fd_));  // the figure is the time taken, not the outcome
            static_cast<void>(::close(fd_));
        }
    }
    UnbufferedFile(const UnbufferedFile&) = delete;
    UnbufferedFile& operator=(const UnbufferedFile&) = delete;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        for (qint64 left = size; left > 0;) {
            const ssize_t written = ::write(fd_, data, static_cast<size_t>(left));
            if (written < 0)
                return -1;
            data += written;
            left -= written;
        }
        return size;
    }

private:
    int fd_;
};

// The seconds that scoring `rows` rows of two values into the device that write gives takes.
double secondsToScore(int rows, const QString& code, dataview::ScoringScript& script,
                      const std::function<void(const std::function<void(QIODevice&)>&)>& write)
{
    std::vector<QStringList> values;
    for (int r = 0; r < 1000; ++r)
        values.push_back({QString::number(1234.56789 + r, 'f', 5), QString::number(98765.4321 - r, 'f', 4)});
    const auto start = std::chrono::steady_clock::now();
    write([&](QIODevice& output) {
        dataview::SharedScoring::SampleBlock block(2, true, QStringLiteral("\t"));
        for (int r = 0; r < rows; ++r) {
            block.add(values[static_cast<size_t>(r) % values.size()]);
            if (!block.full() && r + 1 < rows)
                continue;
            block.score(code, script);
            while (block.pending())
                benchmark::DoNotOptimize(block.writeNext(output));
        }
    });
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ScoreMillionRowsToAFile(benchmark::State& state)
{
    constexpr int MillionRows = 1'000'000;
    const QTemporaryDir dir;
    const std::shared_ptr<Run> run = scoredRun(dir, 2);
    shelltest::ShellTestContext shell;
    const QString code = dataview::SharedScoring::CreateModelCode(run, shell.prompter());
    dataview::ScoringScript script;
    const QString output = dir.filePath(QStringLiteral("out.txt"));
    double blocks = 0.0;
    double unbuffered = 0.0;
    for (auto _ : state) {
        blocks = secondsToScore(MillionRows, code, script, [&](const std::function<void(QIODevice&)>& fill) {
            writeOutputFile(QStringLiteral("BM_ScoreMillionRowsToAFile"), output, fill);
        });
        const qint64 bytes = QFileInfo(output).size();
        QFile::remove(output);
        unbuffered = secondsToScore(MillionRows, code, script, [&](const std::function<void(QIODevice&)>& fill) {
            UnbufferedFile file(output);
            fill(file);
        });
        QFile::remove(output);
        state.counters["bytes"] = static_cast<double>(bytes);
    }
    state.counters["blocks_s"] = blocks;
    state.counters["unbuffered_s"] = unbuffered;
    state.counters["ratio"] = unbuffered / blocks;
}
BENCHMARK(BM_ScoreMillionRowsToAFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
