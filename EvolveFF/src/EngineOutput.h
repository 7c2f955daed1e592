#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace engine {

// The engine's error stream is the process's standard output; a program without a console
// discards it.
void WriteErrorLine(std::string_view line);

// "Error! No memory for <name>!!" on the error stream (and on standard error when asked).
void ReportNoMemory(std::string_view arrayName, bool alsoStandardError = false);

// The diagnostic stream: a file that only the console test driver opens, for appending. While it
// is closed everything written to it is discarded, so writers ask for it first and skip their
// work when there is none.
bool OpenDiagnosticStream(const std::string& path);
void CloseDiagnosticStream();
// The open stream, or null while it is closed.
std::ostream* DiagnosticStream();

}  // namespace engine
