// The cost of a built-in function a sample: over blocks of 512 samples in the kernels of the
// engine's vector level (as the compiled nodes run it), and one sample at a time in calculadora
// (as the per-sample evaluator and the testing paths run it), on arguments where it is defined.
#include "BlockKernels.h"
#include "Calculator.h"
#include "NativeFunctions.h"
#include "ProcessorVectors.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

using engine::Long;

constexpr size_t Block = 512;

// Arguments of built-in `number` drawn where its values are defined and of interest.
std::vector<std::vector<double>> Arguments(Long number)
{
    std::mt19937_64 rng(20240601u);
    double low = -10.0;
    double high = 10.0;
    switch (number) {
    case 5:  // x^y: positive x
    case 6:
    case 9:
    case 10:
        low = 0.01;
        break;
    case 24:
    case 25:
        low = -1.0;
        high = 1.0;
        break;
    default:
        break;
    }
    std::uniform_real_distribution<double> draw(low, high);
    std::uniform_real_distribution<double> exponent(-3.0, 3.0);
    std::vector<std::vector<double>> args(static_cast<size_t>(engine::NativeFunctionArity(number)),
                                          std::vector<double>(Block));
    for (size_t k = 0; k < Block; ++k) {
        args[0][k] = draw(rng);
        if (args.size() > 1)
            args[1][k] = exponent(rng);
    }
    return args;
}

// Samples a second; the cost of one is its inverse.
void SetRate(benchmark::State& st, size_t samples)
{
    st.counters["samples_per_s"] =
        benchmark::Counter(static_cast<double>(samples), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_FunctionCostInBlocks(benchmark::State& st)
{
    const auto number = static_cast<Long>(st.range(0));
    const std::vector<std::vector<double>> args = Arguments(number);
    const double* columns[engine::MaxArity] = {args[0].data(), args.size() > 1 ? args[1].data() : nullptr};
    std::vector<double> out(Block);
    const engine::BlockKernels& kernels = engine::KernelsOf(engine::ProcessorVectors());
    for (auto _ : st) {
        kernels.function(number, columns, out.data(), Block);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    SetRate(st, Block);
}

void BM_FunctionCostBySample(benchmark::State& st)
{
    const auto number = static_cast<Long>(st.range(0));
    const std::vector<std::vector<double>> args = Arguments(number);
    for (auto _ : st) {
        for (size_t k = 0; k < Block; ++k) {
            const double x[engine::MaxArity] = {args[0][k], args.size() > 1 ? args[1][k] : 0.0, 0.0, 0.0};
            benchmark::DoNotOptimize(engine::calculadora(number, x));
        }
    }
    SetRate(st, Block);
}

// + (for scale), x^y, √, exp, 10^x, ln, log10, the logistic, sin, cos, tan, asin, acos, atan,
// sinh, cosh, tanh.
void Numbers(benchmark::internal::Benchmark* b)
{
    for (const int number : {0, 5, 6, 7, 8, 9, 10, 11, 18, 19, 20, 24, 25, 26, 30, 31, 32})
        b->Arg(number);
}

}  // namespace

BENCHMARK(BM_FunctionCostInBlocks)->Apply(Numbers);
BENCHMARK(BM_FunctionCostBySample)->Apply(Numbers);
