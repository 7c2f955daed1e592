#pragma once

// The vector levels that a test compares, as far as this processor runs them: a level above it would
// stop the test at its first instruction, so the test leaves it out and says so.

#include "ProcessorVectors.h"

#include <iostream>
#include <string>
#include <vector>

namespace enginetest {

// Prints a line that names what a test left out because this processor does not run it.
inline void SayLeftOut(const std::string& what)
{
    std::cout << "Left out, this processor runs up to " << engine::VectorLevelName(engine::ProcessorVectors()) << ": "
              << what << std::endl;
}

// Every level up to this processor's, widest first; the others are named as left out.
inline std::vector<engine::VectorLevel> RunnableVectorLevels()
{
    using engine::VectorLevel;
    std::vector<VectorLevel> levels;
    for (const VectorLevel level : {VectorLevel::Avx512, VectorLevel::Avx2, VectorLevel::Avx, VectorLevel::Baseline}) {
        if (level <= engine::ProcessorVectors())
            levels.push_back(level);
        else
            SayLeftOut(std::string("level ") + engine::VectorLevelName(level));
    }
    return levels;
}

}  // namespace enginetest
