// The engine's figures for one build. Pin the program to one core (taskset -c N) for figures that
// can be compared.
#include "EvolutionBench.h"

#include "EngineDefs.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstring>

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], PeakMemoryChildFlag) == 0)
        return RunPeakMemoryChild(argc, argv);
    // The run-file password comes from app.xml in the program folder.
    if (qEnvironmentVariableIsEmpty("SOLVENAR_HOME"))
        qputenv("SOLVENAR_HOME", SOLVENAR_BIN_DIR);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext("engine build", engine::WithConstants ? "constants (Ostrelnc)" : "plain (Ostrel)");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
