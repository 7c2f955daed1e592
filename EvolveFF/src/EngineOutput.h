#pragma once

#include <string_view>

namespace engine {

// The engine's error stream is the process's standard output; a program without a console
// discards it.
void WriteErrorLine(std::string_view line);

// "Error! No memory for <name>!!" on the error stream (and on standard error when asked).
void ReportNoMemory(std::string_view arrayName, bool alsoStandardError = false);

}  // namespace engine
