#pragma once

#include "EvolveOptions.h"

namespace evolvecommand {

// Exit codes of the command.
namespace ExitCode {
inline constexpr int Done = 0;
inline constexpr int Failed = 1;
inline constexpr int WrongCommandLine = 2;
}  // namespace ExitCode

// Opens the run file as Run > Open does, evolves it as the run panel's Evolve (or Optimize) does,
// loads the best models into its history and saves it as Save does, into the output file when one
// is given. Messages go to standard error; the summary line to standard output. Returns the exit
// code: 0, 1, or 128 + the signal that stopped the evolution.
int RunEvolveCommand(const EvolveOptions& pOptions);

}  // namespace evolvecommand
