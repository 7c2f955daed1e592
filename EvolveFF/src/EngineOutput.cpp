/*
 * Sends error lines to standard output and guards the single diagnostic file, which writers reach
 * only through a pointer that is null while it is closed.
 */
#include "EngineOutput.h"

#include <fstream>
#include <iostream>
#include <string>

namespace engine {

namespace {

// The file object is built on first use, so it does not depend on the order of static
// initialisation.
std::ofstream& DiagnosticFile()
{
    static std::ofstream file;
    return file;
}

}  // namespace

void WriteErrorLine(std::string_view line)
{
    std::cout << line << '\n' << std::flush;
}

void ReportNoMemory(std::string_view arrayName, bool alsoStandardError)
{
    const std::string line = "Error! No memory for " + std::string(arrayName) + "!!";
    WriteErrorLine(line);
    if (alsoStandardError)
        std::cerr << line << '\n' << std::flush;
}

bool OpenDiagnosticStream(const std::string& path)
{
    // A stream that is already open cannot open another file, so the earlier one goes first.
    CloseDiagnosticStream();
    DiagnosticFile().open(path, std::ios::out | std::ios::app);
    return DiagnosticFile().is_open();
}

void CloseDiagnosticStream()
{
    if (DiagnosticFile().is_open())
        DiagnosticFile().close();
    // Drops error flags left by a failed open or write.
    DiagnosticFile().clear();
}

std::ostream* DiagnosticStream()
{
    return DiagnosticFile().is_open() ? &DiagnosticFile() : nullptr;
}

}  // namespace engine
