#include "odbctest/LeftCallsAtEnd.h"

#include "odbctest/SilentServers.h"
#include "odbctest/Threads.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>

namespace odbctest {

namespace {

// At the end of the test program, before the process's exit-time clean-up: the calls that tests
// gave up on or let go end first, the accepting stand-in hanging up on those waiting for it. A
// driver that returned after its library's clean-up would use what that clean-up freed.
class LeftCallsWait final : public ::testing::EmptyTestEventListener {
    void OnTestProgramEnd(const ::testing::UnitTest&) override
    {
        SilentServers::hangUp();
        if (!noThreadCallRunning(std::chrono::minutes(1)))
            std::cerr << "Calls of outside databases were still in their drivers a minute after the last test."
                      << std::endl;
    }
};

}  // namespace

void waitForLeftCallsAtEnd()
{
    static const bool appended = [] {
        // The listeners own what they are given.
        ::testing::UnitTest::GetInstance()->listeners().Append(new LeftCallsWait);
        return true;
    }();
    (void)appended;
}

}  // namespace odbctest
