#include "enginetest/ProgramEngineSeed.h"

#include "enginetest/TestEngineSeed.h"

#include "platform/EngineLibrary.h"
#include "platform/ProgramFolder.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

namespace enginetest {

namespace {

// Fixes the seed in the library when the program folder has it; says so when a library there
// takes none (one built before the hook).
void FixInProgramLibrary(const char* pName, uint32_t pSeed)
{
    const QString name = QLatin1String(pName);
    if (!QFile::exists(platform::programFile(name)))
        return;
    QString error;
    void* library = platform::engineLibrary(name, &error);
    if (!FixEngineSeed(library, pSeed))
        std::printf("%s takes no engine seed (%s): its evolutions start from the clock.\n", pName,
                    library == nullptr ? qPrintable(error) : "no test hook");
}

class EngineSeedListener : public ::testing::EmptyTestEventListener {
public:
    void OnTestProgramStart(const ::testing::UnitTest&) override
    {
        seed_ = TestEngineSeed();
        FixProgramEngineSeed(seed_);
        std::printf("Engine seed %u: every evolution starts from it (%s=%u replays them).\n", seed_, EngineSeedVariable,
                    seed_);
        std::fflush(stdout);
    }

    void OnTestEnd(const ::testing::TestInfo& pTest) override
    {
        if (pTest.result() == nullptr || !pTest.result()->Failed())
            return;
        std::printf("%s.%s failed with engine seed %u (%s=%u replays it).\n", pTest.test_suite_name(), pTest.name(),
                    seed_, EngineSeedVariable, seed_);
        std::fflush(stdout);
    }

private:
    uint32_t seed_ = DefaultEngineSeed;
};

}  // namespace

void FixProgramEngineSeed(uint32_t pSeed)
{
    FixInProgramLibrary("libOstrel.so", pSeed);
    FixInProgramLibrary("libOstrelnc.so", pSeed);
}

void UseTestEngineSeed()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new EngineSeedListener);
}

}  // namespace enginetest
