#pragma once

// The peak-memory figure runs its evolution in a child process of the benchmark program: the
// program started with PeakMemoryChildFlag, the run-file path, the best-models path, the number of
// generations (-1: start and end without evolving, the idle baseline), the file that receives its
// peak resident memory in kB, and the evaluator ("reference" or "blocks").
inline constexpr const char* PeakMemoryChildFlag = "--engine-peak-memory-child";

int RunPeakMemoryChild(int argc, char** argv);
