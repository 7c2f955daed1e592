#include "EngineTest.h"

#include "OutputLines.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Both ways of writing, odd and even sample counts, and a group that is not the first of its row:
// the group's columns get the staged values, every other column keeps its own.
TEST(ENGINE_SUITE(OutputLinesTest), StagedRowsBecomeTheGroupsColumns)
{
    for (const bool stream : {false, true}) {
        for (const size_t samples : {size_t{1}, size_t{2}, size_t{7}, size_t{17}, size_t{64}}) {
            const size_t rowStride = 3 * LineGroup;
            const size_t c0 = LineGroup;
            const size_t stagedStride = WholeLines(samples);
            LineBuffer staged(LineGroup * stagedStride);
            for (size_t j = 0; j < LineGroup; ++j)
                for (size_t s = 0; s < samples; ++s)
                    staged[j * stagedStride + s] = 1000.0 * static_cast<double>(j) + static_cast<double>(s);
            LineBuffer matrix(samples * rowStride, -1.0);
            WriteOutputLines(staged.data(), stagedStride, matrix.data(), rowStride, c0, samples, stream);
            for (size_t s = 0; s < samples; ++s)
                for (size_t c = 0; c < rowStride; ++c) {
                    const bool inGroup = c >= c0 && c < c0 + LineGroup;
                    const double expected = inGroup ? staged[(c - c0) * stagedStride + s] : -1.0;
                    ASSERT_EQ(matrix[s * rowStride + c], expected)
                        << "stream " << stream << ", samples " << samples << ", row " << s << ", column " << c;
                }
        }
    }
}

}  // namespace
