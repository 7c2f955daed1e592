// The fixed cost of an engine call, measured as a host without a Qt application object sees it:
// EvolveMainFF stopping at generation 0, TestingMainFF and TestModel on a run of 100 training
// samples without scripts. Each export of each library is timed in fresh processes of its own: the
// first call of each (the library loaded, nothing else of the engine run yet), then the steady
// state, the median of the calls that follow, on the wall clock and in CPU time of the process (the
// figure to read on a machine whose cores are shared). A first call is one sample: the figures are
// the medians over `processes` processes. The run file is written by a child process too, so that
// the first call meets it as a host would. The files lie in the temporary folder (TMPDIR): where its
// file system discards the blocks of a truncated file at once, EvolveMainFF's wall clock includes
// that wait for the best-models file.
//   engine_call_bench [calls [processes]]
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
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr const char* WriteRunFlag = "--write-run";
constexpr const char* TimeCallsFlag = "--time-calls";

// The figures the calls must keep to, in ms.
constexpr double FirstCallTarget = 30.0;
constexpr double SteadyTarget = 5.0;

using Clock = std::chrono::steady_clock;
using enginetest::EngineLibrary;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// CPU time of the process, every thread, in ms.
double ProcessMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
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

const char* const Exports[] = {"EvolveMainFF", "TestingMainFF", "TestModel"};

// One call of an export of the library; `constants` tells the build.
class Calls {
public:
    Calls(const EngineLibrary& library, bool constants, const QByteArray& run, const QByteArray& best)
        : library_(library), constants_(constants), run_(run), best_(best)
    {
        const enginetest::ModelShape shape{3, 7, 2, constants};
        codes_ = enginetest::ModelOf(shape, {{enginetest::Plus, enginetest::Times, enginetest::Terminal(0),
                                              enginetest::Terminal(0), enginetest::Terminal(1)}});
        values_.assign(constants ? 3 * 10 : 0, 1.0);
    }

    int32_t call(const std::string& name) const
    {
        if (name == "EvolveMainFF")
            return evolve();
        if (name == "TestingMainFF")
            return test();
        return testModel();
    }

private:
    // One evolution that stops at generation 0, without callbacks.
    int32_t evolve() const
    {
        int32_t count = 0;
        if (constants_)
            return library_.bind<EngineExports::Constants::EvolveMainFF>("EvolveMainFF")(
                nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0.0, 0, 0, 0, 0, run_.constData(),
                best_.constData(), nullptr, 0, nullptr, 0, &count);
        return library_.bind<EngineExports::Plain::EvolveMainFF>("EvolveMainFF")(
            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0.0, 0, 0, 0, 0, run_.constData(), best_.constData(),
            nullptr, 0, &count);
    }

    int32_t test() const
    {
        double results[EvaluationResultsSize] = {};
        if (constants_)
            return library_.bind<EngineExports::Constants::TestingMainFF>("TestingMainFF")(
                nullptr, 1, run_.constData(), results, codes_.data(), length(), values_.data(), valueCount());
        return library_.bind<EngineExports::Plain::TestingMainFF>("TestingMainFF")(nullptr, 1, run_.constData(),
                                                                                   results, codes_.data(), length());
    }

    int32_t testModel() const
    {
        double fitness = 0.0;
        if (constants_)
            return library_.bind<EngineExports::Constants::TestModel>("TestModel")(
                run_.constData(), run_.constData(), codes_.data(), length(), values_.data(), valueCount(), &fitness);
        return library_.bind<EngineExports::Plain::TestModel>("TestModel")(run_.constData(), run_.constData(),
                                                                           codes_.data(), length(), &fitness);
    }

    int32_t length() const { return static_cast<int32_t>(codes_.size()); }
    int32_t valueCount() const { return static_cast<int32_t>(values_.size()); }

    const EngineLibrary& library_;
    bool constants_;
    QByteArray run_;
    QByteArray best_;
    std::vector<int32_t> codes_;
    std::vector<double> values_;
};

// Runs this program with `arguments`; false unless it ends with 0.
bool RunSelf(std::vector<std::string> arguments)
{
    QByteArray self = QFile::encodeName(QFileInfo("/proc/self/exe").canonicalFilePath());
    std::vector<char*> argv{self.data()};
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, self.constData(), nullptr, nullptr, argv.data(), environ) != 0)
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

// The child that times one export of one library: writes the first call's and the steady state's
// wall-clock and CPU ms to `result`.
int TimeCalls(const char* libraryPath, bool constants, const std::string& name, const char* run, int calls,
              const char* result)
{
    const EngineLibrary library(libraryPath);
    if (!library.isLoaded())
        return 1;
    const QByteArray best = QByteArray(run) + ".best";
    const Calls engine(library, constants, run, best);
    std::vector<double> milliseconds;
    std::vector<double> cpu;
    for (int i = 0; i <= calls; ++i) {
        const Clock::time_point start = Clock::now();
        const double cpuStart = ProcessMilliseconds();
        const int32_t code = engine.call(name);
        milliseconds.push_back(MillisecondsSince(start));
        cpu.push_back(ProcessMilliseconds() - cpuStart);
        if (code != 0) {
            std::fprintf(stderr, "%s answered %d\n", name.c_str(), code);
            return 1;
        }
    }
    const double first = milliseconds.front();
    const double firstCpu = cpu.front();
    milliseconds.erase(milliseconds.begin());
    cpu.erase(cpu.begin());
    FILE* out = std::fopen(result, "w");
    if (out == nullptr)
        return 1;
    std::fprintf(out, "%f %f %f %f\n", first, Median(milliseconds), firstCpu, Median(cpu));
    return std::fclose(out) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    // The run-file password comes from app.xml in the program folder.
    if (qEnvironmentVariableIsEmpty("SOLVENAR_HOME"))
        qputenv("SOLVENAR_HOME", SOLVENAR_BIN_DIR);
    if (argc == 3 && std::strcmp(argv[1], WriteRunFlag) == 0)
        return WriteRun(argv[2]);
    if (argc == 8 && std::strcmp(argv[1], TimeCallsFlag) == 0)
        return TimeCalls(argv[2], std::strcmp(argv[3], "1") == 0, argv[4], argv[5], std::atoi(argv[6]), argv[7]);
    const int calls = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const int processes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const QString folder = QDir::cleanPath(QString::fromLocal8Bit(qgetenv("SOLVENAR_HOME")));
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const std::string run = dir.filePath("run.dov").toStdString();
    if (!RunSelf({WriteRunFlag, run})) {
        std::fprintf(stderr, "the run file could not be written\n");
        return 1;
    }
    const std::string result = dir.filePath("calls.txt").toStdString();

    std::printf("engine calls on a run of 100 training samples without scripts, wall clock, no application object "
                "in the host;\neach export in %d fresh processes: the medians of their first calls and of the "
                "medians of the %d calls that follow (targets: first < %.0f ms, steady < %.0f ms)\n",
                processes, calls, FirstCallTarget, SteadyTarget);
    std::printf("%-15s %-14s %10s %10s %10s %10s\n", "library", "export", "first ms", "steady ms", "first CPU",
                "steady CPU");
    bool allMet = true;
    for (const bool constants : {false, true}) {
        const char* name = constants ? "libOstrelnc.so" : "libOstrel.so";
        const std::string library = QDir(folder).filePath(name).toStdString();
        for (const char* function : Exports) {
            std::vector<double> figures[4];
            for (int p = 0; p < processes; ++p) {
                if (!RunSelf({TimeCallsFlag, library, constants ? "1" : "0", function, run, std::to_string(calls),
                              result})) {
                    std::fprintf(stderr, "%s %s: the calls failed\n", name, function);
                    return 1;
                }
                double values[4] = {};
                FILE* in = std::fopen(result.c_str(), "r");
                const bool read = in != nullptr && std::fscanf(in, "%lf %lf %lf %lf", &values[0], &values[1],
                                                               &values[2], &values[3]) == 4;
                if (in != nullptr)
                    std::fclose(in);
                if (!read)
                    return 1;
                for (int k = 0; k < 4; ++k)
                    figures[k].push_back(values[k]);
            }
            const double first = Median(figures[0]);
            const double steady = Median(figures[1]);
            const double firstCpu = Median(figures[2]);
            const double steadyCpu = Median(figures[3]);
            const bool met = first < FirstCallTarget && steady < SteadyTarget;
            allMet = allMet && met;
            std::printf("%-15s %-14s %10.2f %10.3f %10.2f %10.3f %s\n", name, function, first, steady, firstCpu,
                        steadyCpu, met ? "" : "(over target)");
        }
    }
    std::printf("%s\n", allMet ? "every call within its targets" : "some call over its targets");
    return 0;
}
