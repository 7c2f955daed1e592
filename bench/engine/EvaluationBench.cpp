// Node-sample evaluations per second of a population evaluation: the sum over the chromosomes
// evaluated to the end (those in error stop early and count for nothing) of the nodes of their
// expressed genes, times the samples, per second of CPU time. Every figure is taken after one
// untimed evaluation, as an evolution's earlier generations leave the buffers in place.
#include "BenchRun.h"

#include "EngineState.h"
#include "ExecutablePages.h"
#include "FastEvaluator.h"
#include "GroupOutputs.h"
#include "ModelEvaluation.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

using namespace enginebench;

void SetNodeSampleRate(benchmark::State& st, long long nodes, int samples)
{
    st.counters["node_samples_per_s"] =
        benchmark::Counter(static_cast<double>(nodes) * samples, benchmark::Counter::kIsIterationInvariantRate);
    st.counters["in_error"] = ShareInError();
}

// The evaluation alone: each block of outputs is made and left, as the fitness would take it.
class Discard : public engine::GroupConsumer {
public:
    // The chromosomes evaluated sample by sample write into the output matrix.
    void beginGroup(size_t c0, size_t) override { engine::state.arrays.holdOutputs(c0, engine::LineGroup); }
    void takeLines(size_t, size_t, size_t, size_t, const double* lines, const engine::MemberOutcome*) override
    {
        benchmark::DoNotOptimize(lines);
    }
    void endGroup(size_t, size_t, const engine::MemberOutcome*) override {}
};

// The evaluators compared: the per-sample reference and the block evaluator of the loop.
void Reference()
{
    engine::EvaluatePopulation(nullptr);
}
// One evaluator for all its calls, as an evolution keeps one for its generations.
void Blocks()
{
    static engine::BlockEvaluator evaluator;
    Discard discard;
    evaluator.evaluatePopulation(nullptr, discard);
}

// Thread CPU seconds of one call of f.
template <typename F>
double Seconds(F f)
{
    const double start = ThreadSeconds();
    f();
    return ThreadSeconds() - start;
}

// The block evaluator as the loop runs it (machine code where the processor runs it) against the
// same evaluator kept to its compiled nodes, pass by pass in turn so that both meet the machine in
// the same state: their rates over all their passes, how many times faster the loop's path is than
// the compiled nodes alone, and how often code pages were mapped or changed protection per pass.
void CompareWithCompiledNodes(benchmark::State& st, long long nodes, int samples)
{
    double loopSeconds = 0.0;
    double compiledSeconds = 0.0;
    uint64_t changes = 0;
    for (auto _ : st) {
        const uint64_t before = engine::native::ExecutablePages::mappingChanges();
        loopSeconds += Seconds(Blocks);
        changes += engine::native::ExecutablePages::mappingChanges() - before;
        engine::testhook::UseNativeCode(false);
        compiledSeconds += Seconds(Blocks);
        engine::testhook::UseNativeCode(true);
    }
    const double work = static_cast<double>(nodes) * samples * static_cast<double>(st.iterations());
    st.counters["node_samples_per_s"] = work / loopSeconds;
    st.counters["compiled_nodes_per_s"] = work / compiledSeconds;
    st.counters["times_compiled"] = compiledSeconds / loopSeconds;
    st.counters["mappings_per_pass"] = static_cast<double>(changes) / static_cast<double>(st.iterations());
    st.counters["in_error"] = ShareInError();
}

// The block evaluator is also compared with its compiled nodes alone.
template <void (*Evaluate)()>
void BM_Evaluation(benchmark::State& st)
{
    const auto set = static_cast<FunctionSet>(st.range(0));
    const int samples = static_cast<int>(st.range(1));
    if (!Install({set, samples})) {
        st.SkipWithError("the run could not be installed");
        return;
    }
    st.SetLabel(FunctionSetName(set));
    if constexpr (Evaluate == Blocks) {
        engine::testhook::UseNativeCode(false);
        Evaluate();
        engine::testhook::UseNativeCode(true);
    }
    Evaluate();
    const long long nodes = EvaluatedNodes();
    if constexpr (Evaluate == Blocks) {
        CompareWithCompiledNodes(st, nodes, samples);
        return;
    }
    for (auto _ : st)
        Evaluate();
    SetNodeSampleRate(st, nodes, samples);
}

// The sample columns of the installed run, for the hand-written expression.
std::vector<std::vector<double>> SampleColumns(int samples)
{
    const std::vector<std::vector<double>> rows = SampleRows(samples);
    std::vector<std::vector<double>> columns(Inputs, std::vector<double>(static_cast<size_t>(samples)));
    for (int s = 0; s < samples; ++s)
        for (int k = 0; k < Inputs; ++k)
            columns[static_cast<size_t>(k)][static_cast<size_t>(s)] =
                rows[static_cast<size_t>(s)][static_cast<size_t>(k)];
    return columns;
}

// A population of copies of the hand-written chromosome evaluated by the engine, against the
// hand-written code evaluating the expression once per chromosome. The two alternate round by
// round, so that both meet the machine in the same state, and each keeps its fastest round: the
// figures are the rates of those rounds and how many times slower the engine is.
template <void (*Evaluate)()>
void BM_HandWrittenChromosome(benchmark::State& st)
{
    const int samples = static_cast<int>(st.range(0));
    if (!Install({FunctionSet::Arithmetic, samples})) {
        st.SkipWithError("the run could not be installed");
        return;
    }
    FillWithHandWrittenChromosome();
    const std::vector<std::vector<double>> columns = SampleColumns(samples);
    std::vector<double> out(static_cast<size_t>(samples));
    const engine::Long copies = engine::state.settings.Chromosomes;
    const double handWork = static_cast<double>(HandWrittenNodes) * samples * static_cast<double>(copies);
    const auto handWritten = [&] {
        for (engine::Long c = 0; c < copies; ++c) {
            HandWrittenExpression(columns, out);
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
    };
    Evaluate();
    handWritten();
    const double engineWork = static_cast<double>(EvaluatedNodes()) * samples;
    double engineBest = std::numeric_limits<double>::infinity();
    double handBest = std::numeric_limits<double>::infinity();
    for (auto _ : st) {
        engineBest = std::min(engineBest, Seconds(Evaluate));
        handBest = std::min(handBest, Seconds(handWritten));
    }
    const double engineRate = engineWork / engineBest;
    const double handRate = handWork / handBest;
    st.counters["node_samples_per_s"] = engineRate;
    st.counters["in_error"] = ShareInError();
    st.counters["hand_written_per_s"] = handRate;
    st.counters["times_slower"] = handRate / engineRate;
}

void EvaluationSizes(benchmark::internal::Benchmark* b)
{
    for (const int set : {0, 1, 2})
        for (const int samples : {20, 100, 300, 1000, 100000})
            b->Args({set, samples});
}

}  // namespace

BENCHMARK_TEMPLATE(BM_Evaluation, Reference)->Apply(EvaluationSizes)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Evaluation, Blocks)->Apply(EvaluationSizes)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_HandWrittenChromosome, Reference)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_HandWrittenChromosome, Blocks)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
