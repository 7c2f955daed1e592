// The fixed cost of one engine call, measured as a host without a Qt application object sees it:
// EvolveMainFF stopping at generation 0 and TestingMainFF on a run of 100 training samples, the
// first call of the process apart from the later ones, and 1,000 TestingMainFF calls in a row.
// The run file is written by a child process, so that the first call meets it as a host would.
//   engine_call_bench [calls]
#include "EngineLibrary.h"
#include "EvolveFF/EngineApi.h"
#include "ModelCodes.h"
#include "RunFileFixture.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr const char* WriteRunFlag = "--write-run";

using Clock = std::chrono::steady_clock;
using enginetest::EngineLibrary;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

enginetest::SampleRows Rows(int count)
{
    enginetest::SampleRows rows;
    for (int i = 0; i < count; ++i) {
        const double d0 = 0.25 * i - 3.0;
        const double d1 = 1.0 + 0.5 * (i % 7);
        rows.push_back({d0, d1, d0 * d1 + d0});
    }
    return rows;
}

struct Library {
    const char* name;
    bool constants;
    EngineLibrary library;
};

// One evolution that stops at generation 0, without callbacks.
int32_t EvolveOnce(const Library& engine, const QByteArray& run, const QByteArray& best)
{
    int32_t count = 0;
    if (engine.constants)
        return engine.library.bind<EngineExports::Constants::EvolveMainFF>("EvolveMainFF")(
            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0.0, 0, 0, 0, 0, run.constData(), best.constData(),
            nullptr, 0, nullptr, 0, &count);
    return engine.library.bind<EngineExports::Plain::EvolveMainFF>("EvolveMainFF")(
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0.0, 0, 0, 0, 0, run.constData(), best.constData(),
        nullptr, 0, &count);
}

int32_t TestOnce(const Library& engine, const QByteArray& run, const std::vector<int32_t>& codes,
                 const std::vector<double>& constants)
{
    double results[EvaluationResultsSize] = {};
    const auto length = static_cast<int32_t>(codes.size());
    if (engine.constants)
        return engine.library.bind<EngineExports::Constants::TestingMainFF>("TestingMainFF")(
            nullptr, 1, run.constData(), results, codes.data(), length, constants.data(),
            static_cast<int32_t>(constants.size()));
    return engine.library.bind<EngineExports::Plain::TestingMainFF>("TestingMainFF")(nullptr, 1, run.constData(),
                                                                                    results, codes.data(), length);
}

// Writes the run file in a child process of this program.
bool WriteRunFile(const QByteArray& path)
{
    QByteArray self = QFile::encodeName(QFileInfo("/proc/self/exe").canonicalFilePath());
    char* arguments[] = {self.data(), const_cast<char*>(WriteRunFlag), const_cast<char*>(path.constData()), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, self.constData(), nullptr, nullptr, arguments, environ) != 0)
        return false;
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int WriteRun(const char* path)
{
    enginetest::RunFileFixture fixture;
    fixture.setSamples(1, Rows(100));
    fixture.write(QString::fromUtf8(path));
    return 0;
}

template <typename Call>
bool Time(const char* what, int calls, std::vector<double>& milliseconds, Call call)
{
    for (int i = 0; i < calls; ++i) {
        const Clock::time_point start = Clock::now();
        const int32_t code = call();
        milliseconds.push_back(MillisecondsSince(start));
        if (code != 0) {
            std::fprintf(stderr, "%s answered %d\n", what, code);
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // The run-file password comes from app.xml in the program folder.
    if (qEnvironmentVariableIsEmpty("SOLVENAR_HOME"))
        qputenv("SOLVENAR_HOME", SOLVENAR_BIN_DIR);
    if (argc == 3 && std::string(argv[1]) == WriteRunFlag)
        return WriteRun(argv[2]);
    const int calls = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const QString folder = QDir::cleanPath(QString::fromLocal8Bit(qgetenv("SOLVENAR_HOME")));
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;

    Library engines[] = {
        {"libOstrel.so", false, EngineLibrary(QDir(folder).filePath("libOstrel.so").toUtf8().constData())},
        {"libOstrelnc.so", true, EngineLibrary(QDir(folder).filePath("libOstrelnc.so").toUtf8().constData())},
    };
    const QByteArray run = dir.filePath("run.dov").toUtf8();
    if (!WriteRunFile(run)) {
        std::fprintf(stderr, "the run file could not be written\n");
        return 1;
    }
    const QByteArray best = dir.filePath("best.bin").toUtf8();

    std::printf("engine calls on a run of 100 training samples, wall clock, no application object in the host\n");
    for (const Library& engine : engines) {
        if (!engine.library.isLoaded()) {
            std::fprintf(stderr, "%s: not loaded\n", engine.name);
            return 1;
        }
        const enginetest::ModelShape shape{3, 7, 2, engine.constants};
        const std::vector<int32_t> codes =
            enginetest::ModelOf(shape, {{enginetest::Plus, enginetest::Times, enginetest::Terminal(0),
                                         enginetest::Terminal(0), enginetest::Terminal(1)}});
        const std::vector<double> constants(engine.constants ? 3 * 10 : 0, 1.0);

        std::vector<double> first;
        std::vector<double> evolutions;
        std::vector<double> tests;
        if (!Time("EvolveMainFF", 1, first, [&] { return EvolveOnce(engine, run, best); }) ||
            !Time("EvolveMainFF", 20, evolutions, [&] { return EvolveOnce(engine, run, best); }) ||
            !Time("TestingMainFF", calls, tests, [&] { return TestOnce(engine, run, codes, constants); }))
            return 1;
        double total = 0.0;
        for (const double t : tests)
            total += t;
        std::printf("%-15s first EvolveMainFF of the process  %8.2f ms\n", engine.name, first.front());
        std::printf("%-15s EvolveMainFF to generation 0       %8.2f ms (median of %zu)\n", engine.name,
                    Median(evolutions), evolutions.size());
        std::printf("%-15s TestingMainFF                      %8.2f ms (median of %d)\n", engine.name, Median(tests),
                    calls);
        std::printf("%-15s %d TestingMainFF calls             %8.2f s\n", engine.name, calls, total / 1000.0);
    }
    return 0;
}
