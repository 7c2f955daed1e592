// The engine's figures for one build. Pin the program to one core (taskset -c N) for figures that
// can be compared; SOLVENAR_BENCH_VECTORS caps the vector level the engine takes the processor for.
#include "EvolutionBench.h"

#include "EngineDefs.h"
#include "ProcessorVectors.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// SOLVENAR_BENCH_VECTORS=avx2 (or avx, baseline) measures as a processor of that level would: the
// compiled nodes, lines, fitness sums and hand-written expression compiled for it, the machine code
// of its width, and no wider instruction of the engine. The name of the level measured.
const char* CapVectors()
{
    using engine::VectorLevel;
    const QByteArray level = qgetenv("SOLVENAR_BENCH_VECTORS");
    if (level == "avx2")
        engine::testhook::CapProcessorVectors(VectorLevel::Avx2);
    else if (level == "avx")
        engine::testhook::CapProcessorVectors(VectorLevel::Avx);
    else if (level == "baseline")
        engine::testhook::CapProcessorVectors(VectorLevel::Baseline);
    return engine::VectorLevelName(engine::ProcessorVectors());
}

}  // namespace

int main(int argc, char** argv)
{
    const char* vectors = CapVectors();
    if (argc > 1 && std::strcmp(argv[1], PeakMemoryChildFlag) == 0)
        return RunPeakMemoryChild(argc, argv);
    // The run-file password comes from app.xml in the program folder.
    if (qEnvironmentVariableIsEmpty("SOLVENAR_HOME"))
        qputenv("SOLVENAR_HOME", SOLVENAR_BIN_DIR);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext("engine vectors", vectors);
    benchmark::AddCustomContext("engine build", engine::WithConstants ? "constants (Ostrelnc)" : "plain (Ostrel)");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
