/*
 * Makes evolutions in the engine libraries repeatable by giving the libraries a fixed seed and,
 * when asked, a thread count. A GoogleTest listener does this once as the test program starts,
 * then compares the libraries' generator starts around each test, so that a failure names the seed
 * when it may matter. The two free functions apply a seed or a thread count directly, without the
 * listener. UseTestEngineSeed has to be called before the tests run, because the start event is
 * what does the seeding.
 */
#include "enginetest/ProgramEngineSeed.h"

#include "enginetest/TestEngineSeed.h"

#include "EvolveFF/EngineTestHook.h"
#include "platform/EngineLibrary.h"
#include "platform/ProgramFolder.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

namespace enginetest {

namespace {

constexpr const char* ProgramEngineLibraries[] = {"libOstrel.so", "libOstrelnc.so"};

// Fixes the seed in the library when the program folder has it, and returns the library; says so
// when a library there takes none (one built before the hook).
void* FixInProgramLibrary(const char* pName, uint32_t pSeed)
{
    const QString name = QLatin1String(pName);
    // An absent library is skipped silently; only one that is there but takes no seed gets a
    // message.
    if (!QFile::exists(platform::programFile(name)))
        return nullptr;
    QString error;
    void* library = platform::engineLibrary(name, &error);
    // A library that failed to load arrives here as null, and the message then gives the load
    // error.
    if (!FixEngineSeed(library, pSeed))
        std::printf("%s takes no engine seed (%s): its evolutions start from the clock.\n", pName,
                    library == nullptr ? qPrintable(error) : "no test hook");
    // A loaded library that refused the seed is returned too, so the listener still asks it for
    // its generator starts.
    return library;
}

class EngineSeedListener : public ::testing::EmptyTestEventListener {
public:
    void OnTestProgramStart(const ::testing::UnitTest&) override
    {
        seed_ = TestEngineSeed();
        for (const char* name : ProgramEngineLibraries)
            if (void* library = FixInProgramLibrary(name, seed_))
                libraries_.push_back(library);
        // At 0 the libraries' thread use is left alone.
        if (const uint32_t threads = TestEngineThreads(); threads > 0) {
            UseProgramEngineThreads(threads, true);
            std::printf("Engine threads %u: every evolution shares its passes among them (%s).\n", threads,
                        EngineThreadsVariable);
        }
        std::printf("Engine seed %u: every evolution starts from it (%s=%u replays them).\n", seed_, EngineSeedVariable,
                    seed_);
        // Flushed now so that the seed is already out if a test crashes the process.
        std::fflush(stdout);
    }

    void OnTestStart(const ::testing::TestInfo&) override { startsBefore_ = generatorStarts(); }

    // A failed test names the seed when it started an evolution, prediction or tree layout in the
    // libraries, or when a library cannot tell.
    void OnTestEnd(const ::testing::TestInfo& pTest) override
    {
        if (pTest.result() == nullptr || !pTest.result()->Failed())
            return;
        const std::optional<uint64_t> starts = generatorStarts();
        // Silent only when both totals are known and equal: 5 before and 5 after prints nothing,
        // while 5 and 6, or an unknown total, names the seed.
        if (starts && startsBefore_ && *starts == *startsBefore_)
            return;
        std::printf("%s.%s failed with engine seed %u (%s=%u replays it).\n", pTest.test_suite_name(), pTest.name(),
                    seed_, EngineSeedVariable, seed_);
        std::fflush(stdout);
    }

private:
    // The starts of the libraries' generators together; nullopt when one cannot tell.
    std::optional<uint64_t> generatorStarts() const
    {
        uint64_t total = 0;
        for (void* library : libraries_) {
            const std::optional<uint32_t> starts = EngineGeneratorStarts(library);
            if (!starts)
                return std::nullopt;
            total += *starts;
        }
        return total;
    }

    uint32_t seed_ = DefaultEngineSeed;
    std::vector<void*> libraries_;
    std::optional<uint64_t> startsBefore_;
};

}  // namespace

void FixProgramEngineSeed(uint32_t pSeed)
{
    for (const char* name : ProgramEngineLibraries)
        FixInProgramLibrary(name, pSeed);
}

// Returns the largest answer of the libraries, so 4 and 8 give 8; 0 when none is present with the
// hook.
uint32_t UseProgramEngineThreads(uint32_t pThreads, bool pShareAnyWork)
{
    uint32_t widest = 0;
    for (const char* name : ProgramEngineLibraries) {
        if (!QFile::exists(platform::programFile(QLatin1String(name))))
            continue;
        void* library = platform::engineLibrary(QLatin1String(name));
        const auto use =
            library != nullptr
                ? reinterpret_cast<TestHookUseThreadsFunction>(dlsym(library, EngineExports::TestHookUseThreadsName))
                : nullptr;
        // The hook takes its flag as a 16-bit number, -1 for true and 0 for false.
        if (use != nullptr)
            widest = std::max(widest, use(pThreads, pShareAnyWork ? int16_t{-1} : int16_t{0}));
    }
    return widest;
}

// GoogleTest's listener list takes ownership of the appended listener and deletes it.
void UseTestEngineSeed()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new EngineSeedListener);
}

}  // namespace enginetest
