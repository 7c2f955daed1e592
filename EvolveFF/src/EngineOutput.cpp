#include "EngineOutput.h"

#include <iostream>
#include <string>

namespace engine {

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

}  // namespace engine
