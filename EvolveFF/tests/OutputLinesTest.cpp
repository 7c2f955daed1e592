#include "EngineTest.h"

#include "OutputLines.h"
#include "ProcessorVectors.h"
#include "VectorLevels.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

class ENGINE_SUITE(OutputLinesTest) : public ::testing::Test {
protected:
    void TearDown() override { testhook::CapProcessorVectors(VectorLevel::Avx512); }
};

// Sample counts with and without a remainder past whole tiles: line s holds sample s of every row,
// in the lines of every vector level up to this processor's.
TEST_F(ENGINE_SUITE(OutputLinesTest), RowsBecomeLines)
{
    for (const VectorLevel level : enginetest::RunnableVectorLevels()) {
        testhook::CapProcessorVectors(level);
        const std::string name = VectorLevelName(level);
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
                        << name << ", samples " << samples << ", line " << s << ", value " << j;
        }
    }
}

}  // namespace
