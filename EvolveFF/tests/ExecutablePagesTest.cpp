// Code copied into the pages runs as copied, however often the pages take new code and whether
// they keep their size or must grow.
#include "EngineTest.h"

#include "ExecutablePages.h"
#include "NativeChromosomes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace engine;

namespace {

// `bytes` of code that returns `value`: no-operations, then mov eax, value and ret.
std::vector<uint8_t> CodeReturning(int32_t value, size_t bytes)
{
    std::vector<uint8_t> code(bytes - 6, 0x90);
    code.push_back(0xB8);
    uint8_t immediate[4];
    std::memcpy(immediate, &value, sizeof immediate);
    code.insert(code.end(), immediate, immediate + 4);
    code.push_back(0xC3);
    return code;
}

TEST(ENGINE_SUITE(ExecutablePagesTest), EachAssignmentRunsItsOwnCode)
{
    if (!NativeChromosomes::Supported())
        GTEST_SKIP() << "this processor runs no machine code of the engine";
    native::ExecutablePages pages;
    // The same size again, smaller, beyond the pages held (twice), back to small.
    const size_t sizes[] = {64, 64, 6, 4096, 300 * 1024, 64, 3 * 1024 * 1024, 100};
    int32_t value = 17;
    for (const size_t size : sizes) {
        const std::vector<uint8_t> code = CodeReturning(value, size);
        ASSERT_TRUE(pages.assign(code.data(), code.size())) << size << " bytes";
        const auto entry = reinterpret_cast<int32_t (*)()>(const_cast<uint8_t*>(pages.data()));
        EXPECT_EQ(entry(), value) << size << " bytes";
        value = value * 3 + 1;
    }
}

}  // namespace
