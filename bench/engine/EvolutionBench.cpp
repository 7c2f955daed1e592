// Whole evolutions through EvolveMainFF's code on run files, with either evaluator: generations per
// second of wall-clock time (evaluation, fitness, statistics, records and breeding between two
// progress reports) on the threads that the process may use (`taskset -c 0` measures one) and peak
// memory; the Var1_01 run with and without a function that runs in the script.
#include "EvolutionBench.h"
#include "BenchRun.h"

#include "EngineClock.h"
#include "Evolution.h"
#include "FastEvaluator.h"
#include "GenerationPhases.h"
#include "RunFileFixture.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

extern char** environ;

namespace {

using namespace enginebench;
using enginetest::FixtureItem;
using enginetest::RunFileFixture;

constexpr uint32_t EvolutionSeed = 20240601u;

// The evaluators compared: the per-sample reference and the blocks of the evolution loop.
constexpr bool Reference = true;
constexpr bool Blocks = false;

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

// A run file of a function set (the arithmetic one unless named), head 10, 3 genes, `chromosomes`
// and `samples`; written once per shape.
const QByteArray& RunFile(int chromosomes, int samples, FunctionSet set = FunctionSet::Arithmetic)
{
    static std::map<std::tuple<int, int, FunctionSet>, QByteArray> files;
    QByteArray& path = files[{chromosomes, samples, set}];
    if (!path.isEmpty())
        return path;
    std::vector<FixtureItem> functions;
    for (const NativeFunction& f : Functions(set))
        functions.push_back(enginetest::NativeFunction(f.number, f.arity, f.symbol));
    RunFileFixture fixture;
    fixture.set("set_gen#Chromosomes", chromosomes)
        .set("set_gen#Head", 10)
        .set("set_gen#Genes", 3)
        .setFunctions(functions)
        .setSamples(1, SampleRows(samples))
        .setSamples(2, SampleRows(10));
    path = fixture
               .write(Folder().filePath(
                   QString("run-%1-%2-%3.dov").arg(FunctionSetName(set)).arg(chromosomes).arg(samples)))
               .toUtf8();
    return path;
}

// User and system CPU time of the process (every thread of the engine's) in seconds.
struct Usage {
    double user = 0.0;
    double system = 0.0;
};

Usage ProcessUsage()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
    };
    return {seconds(u.ru_utime), seconds(u.ru_stime)};
}

struct Progress {
    std::vector<double> seconds;  // wall-clock time at each generation report
    Usage firstUsage;             // user and system time at the first and the last report
    Usage lastUsage;
    double firstInitial = -1.0;  // wall-clock time at the first report of the initial population
    double bestFitness = 0.0;
};
Progress progress;

void RecordGeneration(double bestFitness, double, double, double, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t*)
{
    progress.seconds.push_back(WallSeconds());
    progress.bestFitness = bestFitness;
    progress.lastUsage = ProcessUsage();
    if (progress.seconds.size() == 1)
        progress.firstUsage = progress.lastUsage;
}

void RecordInitial(double, double, double, double, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t*)
{
    if (progress.firstInitial < 0.0)
        progress.firstInitial = WallSeconds();
}

engine::Long Evolve(const QByteArray& runPath, const QByteArray& bestPath, int generations,
                    EvolveProgressCallback report, bool reference, EvolveProgressCallback initial = nullptr)
{
    engine::testhook::UseReferenceEvaluation(reference);
    engine::EvolutionRequest request;
    request.callbacks.initProgress = initial;
    request.callbacks.generationProgress = report;
    request.stopType = engine::StopType::Generations;
    request.stopValue = generations;
    request.runPath = runPath.constData();
    request.bestModelsPath = bestPath.constData();
    engine::testhook::FixSeed(EvolutionSeed);
    int32_t models = 0;
    const engine::Long code = engine::Evolve(request, &models);
    engine::testhook::FixSeed(std::nullopt);
    engine::testhook::UseReferenceEvaluation(false);
    return code;
}

// Evolutions of the run, one an iteration: generations per second of wall-clock time between the
// first and the last progress report, and the threads that most generations ran on; the time of an
// iteration is that span.
void MeasureGenerations(benchmark::State& st, const QByteArray& runPath, int generations, bool reference)
{
    const QByteArray bestPath = Folder().filePath("best.bin").toUtf8();
    double spans = 0.0;
    long long bred = 0;
    engine::testhook::TakePassThreads();
    for (auto _ : st) {
        progress = Progress{};
        if (Evolve(runPath, bestPath, generations, RecordGeneration, reference) != EngineResult::Done ||
            progress.seconds.size() < 2) {
            st.SkipWithError("the evolution failed");
            return;
        }
        const double span = progress.seconds.back() - progress.seconds.front();
        st.SetIterationTime(span);
        spans += span;
        bred += static_cast<long long>(progress.seconds.size()) - 1;
    }
    st.counters["generations_per_s"] = static_cast<double>(bred) / spans;
    st.counters["threads"] = static_cast<double>(engine::testhook::TakePassThreads().usual());
    st.counters["best_fitness"] = progress.bestFitness;
}

// Evolutions of 1,000 samples with either evaluator.
template <bool ReferenceEvaluation>
void BM_EvolutionGenerations(benchmark::State& st)
{
    const int chromosomes = static_cast<int>(st.range(0));
    const int generations = static_cast<int>(st.range(1));
    const QByteArray& runPath = RunFile(chromosomes, 1000);
    MeasureGenerations(st, runPath, generations, ReferenceEvaluation);
}

// Small runs as symbolic regression has them: population 500, 100 generations, on few samples,
// with machine code where the processor runs it and with the compiled nodes alone, in turn.
// Generations per second of wall-clock time between the first and the last progress report of
// each, how many times faster the loop's path is than the compiled nodes alone, its system time
// per generation and as a share of its user time, and the threads that most generations ran on.
void BM_SmallRuns(benchmark::State& st)
{
    const int samples = static_cast<int>(st.range(0));
    constexpr int Generations = 100;
    const QByteArray& runPath = RunFile(500, samples);
    const QByteArray bestPath = Folder().filePath("best.bin").toUtf8();
    struct Totals {
        double seconds = 0.0;
        long long generations = 0;
        Usage usage;
        double rate() const { return static_cast<double>(generations) / seconds; }
    };
    Totals loop;
    Totals compiled;
    engine::testhook::TakePassThreads();
    const auto evolve = [&](bool native, Totals& totals) {
        engine::testhook::UseNativeCode(native);
        progress = Progress{};
        const engine::Long code = Evolve(runPath, bestPath, Generations, RecordGeneration, Blocks);
        engine::testhook::UseNativeCode(true);
        if (code != EngineResult::Done || progress.seconds.size() < 2)
            return false;
        totals.seconds += progress.seconds.back() - progress.seconds.front();
        totals.generations += static_cast<long long>(progress.seconds.size()) - 1;
        totals.usage.user += progress.lastUsage.user - progress.firstUsage.user;
        totals.usage.system += progress.lastUsage.system - progress.firstUsage.system;
        return true;
    };
    for (auto _ : st) {
        if (!evolve(true, loop) || !evolve(false, compiled)) {
            st.SkipWithError("the evolution failed");
            return;
        }
    }
    st.counters["generations_per_s"] = loop.rate();
    st.counters["compiled_generations_per_s"] = compiled.rate();
    st.counters["times_compiled"] = loop.rate() / compiled.rate();
    st.counters["system_us_per_generation"] = 1e6 * loop.usage.system / static_cast<double>(loop.generations);
    st.counters["system_share_of_user"] = loop.usage.user > 0.0 ? loop.usage.system / loop.usage.user : 0.0;
    st.counters["threads"] = static_cast<double>(engine::testhook::TakePassThreads().usual());
}

// The high-water mark of this process's resident memory in kB (VmHWM: a fresh count after exec).
long PeakResidentKilobytes()
{
    FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return -1;
    char line[256];
    long kilobytes = -1;
    while (std::fgets(line, sizeof line, status) != nullptr)
        if (std::strncmp(line, "VmHWM:", 6) == 0)
            kilobytes = std::atol(line + 6);
    std::fclose(status);
    return kilobytes;
}

// Peak resident memory of a child that runs `generations` of the run, in MB; -1 on failure.
double ChildPeakMegabytes(const QByteArray& runPath, int generations, bool reference)
{
    const QByteArray bestPath = Folder().filePath("best-child.bin").toUtf8();
    const QByteArray resultPath = Folder().filePath("peak.txt").toUtf8();
    const std::string count = std::to_string(generations);
    char self[] = "/proc/self/exe";
    std::vector<char*> args{self,
                            const_cast<char*>(PeakMemoryChildFlag),
                            const_cast<char*>(runPath.constData()),
                            const_cast<char*>(bestPath.constData()),
                            const_cast<char*>(count.c_str()),
                            const_cast<char*>(resultPath.constData()),
                            const_cast<char*>(reference ? "reference" : "blocks"),
                            nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, self, nullptr, nullptr, args.data(), environ) != 0)
        return -1.0;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1.0;
    FILE* result = std::fopen(resultPath.constData(), "r");
    if (result == nullptr)
        return -1.0;
    long kilobytes = -1;
    if (std::fscanf(result, "%ld", &kilobytes) != 1)
        kilobytes = -1;
    std::fclose(result);
    return kilobytes < 0 ? -1.0 : static_cast<double>(kilobytes) / 1024.0;
}

// Peak memory of an evolution of 5 generations at 100,000 samples and population 100, and of the
// same program started without evolving.
template <bool ReferenceEvaluation>
void BM_EvolutionPeakMemory(benchmark::State& st)
{
    const QByteArray& runPath = RunFile(100, 100000);
    double peak = 0.0;
    double idle = 0.0;
    for (auto _ : st) {
        peak = ChildPeakMegabytes(runPath, 5, ReferenceEvaluation);
        idle = ChildPeakMegabytes(runPath, -1, ReferenceEvaluation);
        if (peak < 0.0 || idle < 0.0) {
            st.SkipWithError("the child evolution failed");
            return;
        }
    }
    st.counters["peak_MB"] = peak;
    st.counters["idle_MB"] = idle;
}

// Whole generations of a population of 1,000 at 1,000, 10,000 and 100,000 samples, of the
// arithmetic set and of the elementary one (+ - * / sqrt exp ln sin cos), as EvolveMainFF runs
// them: generations per second of wall-clock time between the first and the last progress report,
// and the threads that most generations ran on; the share of the evolution's time spent in the
// evaluation (with the fitness of the groups that other threads share), the fitness, the
// statistics and the breeding, and how many times the evaluation alone a generation takes; the
// set-up before the first evaluation, as timed inside the engine and as the time to the first
// report of the initial population less one generation (which that report includes; the figure
// that can be taken from outside); and the peak memory of the same evolution in a child process.
void BM_WholeGenerations(benchmark::State& st)
{
    const int samples = static_cast<int>(st.range(0));
    const int generations = static_cast<int>(st.range(1));
    const auto set = static_cast<FunctionSet>(st.range(2));
    st.SetLabel(FunctionSetName(set));
    const QByteArray& runPath = RunFile(1000, samples, set);
    const QByteArray bestPath = Folder().filePath("best.bin").toUtf8();
    double spans = 0.0;
    double setupFromOutside = 0.0;
    std::array<double, engine::PhaseCount> phases{};
    long long bred = 0;
    engine::testhook::TakePassThreads();
    for (auto _ : st) {
        progress = Progress{};
        engine::testhook::TimePhases(true);
        const double start = WallSeconds();
        const engine::Long code = Evolve(runPath, bestPath, generations, RecordGeneration, Blocks, RecordInitial);
        phases = engine::testhook::PhaseSeconds();
        engine::testhook::TimePhases(false);
        if (code != EngineResult::Done || progress.seconds.size() < 2 || progress.firstInitial < 0.0) {
            st.SkipWithError("the evolution failed");
            return;
        }
        const double span = progress.seconds.back() - progress.seconds.front();
        const double perGeneration = span / static_cast<double>(progress.seconds.size() - 1);
        st.SetIterationTime(span);
        spans += span;
        bred += static_cast<long long>(progress.seconds.size()) - 1;
        setupFromOutside = progress.firstInitial - start - perGeneration;
    }
    const double peak = ChildPeakMegabytes(runPath, generations, Blocks);
    if (peak < 0.0) {
        st.SkipWithError("the child evolution failed");
        return;
    }
    const auto seconds = [&phases](engine::Phase p) { return phases[static_cast<size_t>(p)]; };
    const double evaluation = seconds(engine::Phase::Evaluation);
    const double generation = evaluation + seconds(engine::Phase::Fitness) + seconds(engine::Phase::Statistics) +
                              seconds(engine::Phase::Breeding);
    st.counters["generations_per_s"] = static_cast<double>(bred) / spans;
    st.counters["threads"] = static_cast<double>(engine::testhook::TakePassThreads().usual());
    st.counters["evaluation"] = evaluation / generation;
    st.counters["fitness"] = seconds(engine::Phase::Fitness) / generation;
    st.counters["statistics"] = seconds(engine::Phase::Statistics) / generation;
    st.counters["breeding"] = seconds(engine::Phase::Breeding) / generation;
    st.counters["times_evaluation"] = generation / evaluation;
    st.counters["setup_s"] = seconds(engine::Phase::Setup);
    st.counters["setup_outside_s"] = setupFromOutside;
    st.counters["peak_MB"] = peak;
}

// The Var1_01 sample's run as a test of scripts sees it: y = x^4 + x^3 + x^2 + x on 41 samples
// (x from -2 to 2 in steps of 0.1), population 40, head 7, 3 genes, + - * /, with or without a
// dynamically defined function of two arguments in the set.
const QByteArray& Var1RunFile(bool scriptFunction)
{
    static std::map<bool, QByteArray> files;
    QByteArray& path = files[scriptFunction];
    if (!path.isEmpty())
        return path;
    const auto rows = [](double first, int count) {
        enginetest::SampleRows r;
        for (int i = 0; i < count; ++i) {
            const double x = first + 0.1 * i;
            r.push_back({x, x * x * x * x + x * x * x + x * x + x});
        }
        return r;
    };
    std::vector<FixtureItem> functions;
    for (const NativeFunction& f : Functions(FunctionSet::Arithmetic))
        functions.push_back(enginetest::NativeFunction(f.number, f.arity, f.symbol));
    if (scriptFunction)
        functions.push_back(enginetest::DynamicFunction(500, 2, "avg", "(x, y)", "{ return (x + y) / 2; }"));
    RunFileFixture fixture;
    fixture.set("set_gen#Chromosomes", 40)
        .set("set_gen#Head", 7)
        .set("set_gen#Genes", 3)
        .setFunctions(functions)
        .setSamples(1, rows(-2.0, 41))
        .setSamples(2, rows(-1.95, 14));
    path = fixture.write(Folder().filePath(QString("var1-%1.dov").arg(scriptFunction ? "ddf" : "plain"))).toUtf8();
    return path;
}

// Evolutions of the Var1_01 run of `range(1)` generations, without (0) and with (1) the
// dynamically defined function: generations per second of wall-clock time between the first and
// the last progress report.
void BM_ScriptFunctionRuns(benchmark::State& st)
{
    MeasureGenerations(st, Var1RunFile(st.range(0) != 0), static_cast<int>(st.range(1)), Blocks);
}

}  // namespace

int RunPeakMemoryChild(int argc, char** argv)
{
    if (argc != 7)
        return 2;
    QCoreApplication app(argc, argv);
    const int generations = std::atoi(argv[4]);
    const bool reference = std::strcmp(argv[6], "reference") == 0;
    if (generations >= 0 && Evolve(argv[2], argv[3], generations, nullptr, reference) != EngineResult::Done)
        return 1;
    FILE* result = std::fopen(argv[5], "w");
    if (result == nullptr)
        return 1;
    std::fprintf(result, "%ld\n", PeakResidentKilobytes());
    return std::fclose(result) == 0 ? 0 : 1;
}

BENCHMARK_TEMPLATE(BM_EvolutionGenerations, Reference)
    ->Args({100, 40})
    ->Args({1000, 10})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_EvolutionGenerations, Blocks)
    ->Args({100, 40})
    ->Args({1000, 10})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmallRuns)
    ->Arg(20)
    ->Arg(100)
    ->Arg(300)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(3000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeGenerations)
    ->Args({1000, 200, static_cast<int>(FunctionSet::Arithmetic)})
    ->Args({10000, 40, static_cast<int>(FunctionSet::Arithmetic)})
    ->Args({100000, 6, static_cast<int>(FunctionSet::Arithmetic)})
    ->Args({1000, 100, static_cast<int>(FunctionSet::Elementary)})
    ->Args({10000, 20, static_cast<int>(FunctionSet::Elementary)})
    ->Args({100000, 4, static_cast<int>(FunctionSet::Elementary)})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptFunctionRuns)
    ->Args({0, 1000})
    ->Args({1, 1000})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_EvolutionPeakMemory, Reference)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_EvolutionPeakMemory, Blocks)->Iterations(1)->Unit(benchmark::kMillisecond);
