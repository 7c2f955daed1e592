#include "EngineTest.h"

#include "OutputLines.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Sample counts with and without a remainder past whole tiles: line s holds sample s of every row,
// in the lines of processors with AVX-512 and in those of the others.
TEST(ENGINE_SUITE(OutputLinesTest), RowsBecomeLines)
{
    for (const bool narrow : {false, true}) {
        testhook::UseNarrowLines(narrow);
        for (const size_t samples : {size_t{1}, size_t{3}, size_t{4}, size_t{7}, size_t{17}, size_t{64}}) {
            const size_t rowStride = WholeLines(samples);
            LineBuffer rows(LineGroup * rowStride);
            for (size_t j = 0; j < LineGroup; ++j)
                for (size_t s = 0; s < samples; ++s)
                    rows[j * rowStride + s] = 1000.0 * static_cast<double>(j) + static_cast<double>(s);
            LineBuffer lines(samples * LineGroup, -1.0);
            RowsToLines(rows.data(), rowStride, lines.data(), samples);
            for (size_t s = 0; s < samples; ++s)
                for (size_t j = 0; j < LineGroup; ++j)
                    ASSERT_EQ(lines[s * LineGroup + j], rows[j * rowStride + s])
                        << (narrow ? "narrow, " : "") << "samples " << samples << ", line " << s << ", value " << j;
        }
    }
    testhook::UseNarrowLines(false);
}

}  // namespace
