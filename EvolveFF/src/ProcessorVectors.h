#pragma once

// The widest vector instructions that this processor and system run, as the engine uses them: the
// kernels of the compiled nodes, the lines, the fitness sums and the roulette's slices are
// compiled for each level and the one of this level runs; the machine code of the chromosomes is
// made as wide as it allows. Nothing of the engine picks an instruction set by itself, so a capped
// level runs no wider instruction than it names.

namespace engine {

// Each level includes those below it.
enum class VectorLevel {
    Baseline,  // x86-64 (SSE2), or another processor
    Avx,       // four doubles a register (and SSE4.1): the machine code of one chromosome at a time
    Avx2,      // the compiled nodes, lines and fitness sums in AVX2 beside that code (no FMA)
    Avx512,    // AVX-512F: eight doubles a register, the machine code of groups
};

// The level of this processor and system (the system's saving of the registers' state included),
// or the level that the tests and benchmarks cap it to.
VectorLevel ProcessorVectors();

// "baseline", "AVX", "AVX2" or "AVX-512F".
const char* VectorLevelName(VectorLevel level);

namespace testhook {
// Makes the engine take the processor for one of at most `widest` (its own level when that is
// lower), so that a processor with AVX-512 measures and tests the paths of one without. The
// libraries do not export it.
void CapProcessorVectors(VectorLevel widest);
}  // namespace testhook

}  // namespace engine
