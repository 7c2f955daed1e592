// The fitness sums alone: lines of outputs of a group of chromosomes added against their targets,
// as the fitness takes each block of the evaluation. Figures per line (one sample of eight
// chromosomes).
#include "CacheLineBuffer.h"
#include "FitnessLanes.h"
#include "FitnessMeasures.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

using namespace engine;

constexpr size_t Block = 128;

void BM_FitnessSums(benchmark::State& st)
{
    const Long type = st.range(0);
    const size_t samples = 512;  // 32 kB of lines: in the caches, as the evaluation leaves them
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> value(-10.0, 10.0);
    std::vector<double> targets(samples);
    LineBuffer lines(samples * LineGroup);
    for (size_t s = 0; s < samples; ++s) {
        targets[s] = value(random);  // never 0
        for (size_t j = 0; j < LineGroup; ++j)
            lines[s * LineGroup + j] = targets[s] + value(random) * (j % 2 == 0 ? 0.01 : 1.0);
    }
    const LaneSetup setup{type <= TypeOfError::AbsoluteSimple ? LaneSum::SampleScores
                          : type == TypeOfError::MSE          ? LaneSum::Squares
                                                              : LaneSum::Absolutes,
                          type,
                          false,
                          0.0,
                          100.0,
                          0.01};
    LaneSums sums;
    for (auto _ : st) {
        for (size_t b0 = 0; b0 < samples; b0 += Block)
            AddLines(setup, lines.data() + b0 * LineGroup, targets.data() + b0, std::min(Block, samples - b0), false,
                     sums);
        benchmark::DoNotOptimize(sums);
    }
    st.counters["ns_per_line"] = benchmark::Counter(static_cast<double>(st.iterations()) * static_cast<double>(samples),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_FitnessSums)
    ->Arg(TypeOfError::RelativeComposite)
    ->Arg(TypeOfError::AbsoluteComposite)
    ->Arg(TypeOfError::MSE)
    ->Arg(TypeOfError::MAE)
    ->Unit(benchmark::kMicrosecond);
