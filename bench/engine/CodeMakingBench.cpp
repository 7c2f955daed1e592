// The cost of making machine code, apart from running it: every chromosome of the population read
// from its genes and turned into code, as a pass does before it evaluates. Figures per chromosome
// and per node of the expressed genes.
#include "BenchRun.h"

#include "CompiledGene.h"
#include "EngineState.h"
#include "NativeChromosomes.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace enginebench;

// Installs a run of the arithmetic set, optionally replaces its random population with the
// hand-written chromosome, then times passes that turn the whole population into machine code.
// Each pass goes through begin, the reading of the symbols, one add per chromosome and finish,
// without running the code made. The nodes are counted after the timed loop, so that count costs
// the figures nothing.
void BM_MakingMachineCode(benchmark::State& st)
{
    if (!engine::NativeChromosomes::Supported()) {
        st.SkipWithError("this processor runs no machine code");
        return;
    }
    if (!Install({FunctionSet::Arithmetic, 1000})) {
        st.SkipWithError("the run could not be installed");
        return;
    }
    const bool handWritten = st.range(0) == 1;
    if (handWritten)
        FillWithHandWrittenChromosome();
    st.SetLabel(handWritten ? "hand-written" : "random");
    // Taken only after Install, since the context, the sizes below and the population all come
    // from the engine's shared state.
    const engine::CompileContext context = engine::CurrentCompileContext(false, true);
    const auto chromosomes = static_cast<size_t>(engine::state.settings.Chromosomes);
    const auto genes = static_cast<size_t>(engine::state.settings.Genes);
    const auto columns = static_cast<size_t>(engine::state.settings.nTerminals);
    const char linking = engine::state.settings.LinkingFunction;
    // Declared outside the loop so that the passes share one object and one reading.
    engine::NativeChromosomes native;
    engine::NativeReading reading;
    engine::WorkingArrays& a = engine::state.arrays;
    for (auto _ : st) {
        // The 1000 matches the sample count given to Install; change both together.
        native.begin(chromosomes, columns, 1000);
        engine::ReadNativeSymbols(context, std::vector<uint8_t>(columns, 1), reading);
        for (size_t c = 0; c < chromosomes; ++c)
            native.add(c, reading, a.chromosome(c), engine::WithConstants ? a.constants(c, 0) : nullptr, genes,
                       linking);
        native.finish();
    }
    // Genes that ReadExpressedGene refuses add no nodes.
    long long nodes = 0;
    std::vector<engine::ExpressedGene> expressed(genes);
    for (size_t c = 0; c < chromosomes; ++c)
        for (size_t g = 0; g < genes; ++g)
            if (engine::ReadExpressedGene(context, static_cast<engine::Long>(c), static_cast<engine::Long>(g),
                                          expressed[g]))
                nodes += static_cast<long long>(expressed[g].numbers.size());
    const double perPass = static_cast<double>(st.iterations());
    st.counters["made"] = static_cast<double>(native.count());
    // The inverted rate is time divided by this value: 10 passes over 1,000 chromosomes divide the
    // time by 10,000.
    st.counters["ns_per_chromosome"] = benchmark::Counter(perPass * static_cast<double>(chromosomes),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    st.counters["ns_per_node"] = benchmark::Counter(perPass * static_cast<double>(nodes),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_MakingMachineCode)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
