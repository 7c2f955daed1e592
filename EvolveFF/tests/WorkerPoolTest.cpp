// The threads that share an evolution's passes: each part of a pass runs once, a failure on any
// thread reaches the caller, a thread that the system refuses leaves the pass to those made, the
// threads end with the pool and with every evolution, however it ends; the cores the process may
// use, and the count of the passes' threads.
#include "EngineCallbackRecorder.h"
#include "EngineTest.h"

#include "Evolution.h"
#include "FastEvaluator.h"
#include "UsableCores.h"
#include "WorkerPool.h"

#include <QDir>
#include <QFile>

#include <sched.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace engine;
using namespace enginetest;

namespace {

// The pools' threads of this process, by the name they carry.
size_t ProcessThreads()
{
    size_t workers = 0;
    const QDir tasks("/proc/self/task");
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + "/comm"));
        if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "engine worker")
            ++workers;
    }
    return workers;
}

// Waits on the calling thread, for at most a minute, until `count` reaches `expected`: a thread of
// the pool joins a pass only while the caller's part runs.
void AwaitOthers(const std::atomic<int>& count, int expected)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (count.load() < expected && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
}

}  // namespace

TEST(ENGINE_SUITE(WorkerPoolTest), EveryParticipantRunsOncePerPassOnThreadsOfItsOwn)
{
    WorkerPool pool;
    // The pool grows from 2 to 6 threads between passes.
    for (const size_t participants : {size_t{1}, size_t{2}, size_t{4}, size_t{3}, size_t{6}}) {
        std::vector<std::atomic<int>> runs(6);
        std::vector<std::thread::id> ids(6);
        std::atomic<int> others{0};
        EXPECT_EQ(pool.run(participants,
                           [&](size_t k) {
                               ++runs[k];
                               ids[k] = std::this_thread::get_id();
                               if (k == 0)
                                   AwaitOthers(others, static_cast<int>(participants) - 1);
                               else
                                   ++others;
                           }),
                  participants);
        for (size_t k = 0; k < 6; ++k)
            EXPECT_EQ(runs[k].load(), k < participants ? 1 : 0) << participants << " participants, k " << k;
        EXPECT_EQ(ids[0], std::this_thread::get_id());
        for (size_t k = 1; k < participants; ++k)
            EXPECT_NE(ids[k], std::this_thread::get_id()) << k;
    }
}

TEST(ENGINE_SUITE(WorkerPoolTest), AFailureOnAnyThreadReachesTheCallerOnceAllHaveReturned)
{
    WorkerPool pool;
    for (const size_t failing : {size_t{0}, size_t{2}}) {
        std::atomic<int> returned{0};
        std::atomic<int> others{0};
        EXPECT_THROW(pool.run(3,
                              [&](size_t k) {
                                  if (k == 0)
                                      AwaitOthers(others, 2);
                                  else
                                      ++others;
                                  if (k == failing)
                                      throw std::runtime_error("part failed");
                                  ++returned;
                              }),
                     std::runtime_error)
            << failing;
        EXPECT_EQ(returned.load(), 2) << failing;
    }
    // The pool serves the next pass.
    std::atomic<int> runs{0};
    pool.run(3, [&](size_t k) {
        if (k == 0)
            AwaitOthers(runs, 2);
        ++runs;
    });
    EXPECT_EQ(runs.load(), 3);
}

TEST(ENGINE_SUITE(WorkerPoolTest), ARefusedThreadLeavesThePassToTheThreadsMade)
{
    for (const size_t allowed : {size_t{0}, size_t{2}}) {
        WorkerPool pool;
        testhook::RefuseThreadsBeyond(allowed);
        std::vector<std::atomic<int>> runs(5);
        std::atomic<int> others{0};
        const size_t threads = pool.run(5, [&](size_t k) {
            ++runs[k];
            if (k == 0)
                AwaitOthers(others, static_cast<int>(allowed));
            else
                ++others;
        });
        testhook::RefuseThreadsBeyond(std::nullopt);
        EXPECT_EQ(threads, allowed + 1) << allowed;
        for (size_t k = 0; k < 5; ++k)
            EXPECT_EQ(runs[k].load(), k <= allowed ? 1 : 0) << allowed << " allowed, k " << k;
        // Once the system gives threads again, a pass that asks makes them.
        EXPECT_EQ(pool.run(5, [](size_t) {}), 5u) << allowed;
    }
}

TEST(ENGINE_SUITE(WorkerPoolTest), TheThreadsEndWithThePool)
{
    const size_t before = ProcessThreads();
    {
        WorkerPool pool;
        EXPECT_EQ(ProcessThreads(), before);  // none before the first pass
        pool.run(5, [](size_t) {});           // made, whether or not they come in time
        EXPECT_EQ(ProcessThreads(), before + 4);
    }
    EXPECT_EQ(ProcessThreads(), before);
}

TEST(ENGINE_SUITE(WorkerPoolTest), TheCoresOfTheAffinityMaskAndTheQuota)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    EXPECT_GE(UsableCores(), 1u);
    EXPECT_LE(UsableCores(), static_cast<size_t>(CPU_COUNT(&set)));

    const struct {
        const char* cpuMax;
        std::optional<size_t> cores;
    } texts[] = {
        {"max 100000\n", std::nullopt}, {"200000 100000\n", 2},        {"150000 100000", 2},
        {"50000 100000\n", 1},          {"100000 100000 7\n", 1},      {"", std::nullopt},
        {"abc 100000\n", std::nullopt}, {"-1 100000\n", std::nullopt}, {"100000 0\n", std::nullopt},
    };
    for (const auto& t : texts)
        EXPECT_EQ(QuotaCores(t.cpuMax), t.cores) << t.cpuMax;
    EXPECT_EQ(QuotaCores(-1, 100000), std::nullopt);
    EXPECT_EQ(QuotaCores(350000, 100000), 4u);
}

TEST(ENGINE_SUITE(WorkerPoolTest), TheThreadsOfMostPasses)
{
    const struct {
        std::vector<size_t> passesByThreads;
        size_t usual;
    } counts[] = {
        {{}, 1}, {{0, 4}, 1}, {{0, 5, 0, 0, 3}, 1}, {{0, 1, 0, 0, 9, 2, 0, 0, 8}, 4}, {{0, 3, 0, 0, 3}, 4},
    };
    for (const auto& c : counts) {
        testhook::PassThreads threads;
        threads.passesByThreads = c.passesByThreads;
        EXPECT_EQ(threads.usual(), c.usual) << ::testing::PrintToString(c.passesByThreads);
    }
}

using ENGINE_SUITE(EvolutionThreadsTest) = EngineTest;

TEST_F(ENGINE_SUITE(EvolutionThreadsTest), TheThreadsOfAnEvolutionEndWithItHoweverItEnds)
{
    testhook::UseThreads(4, true);
    const size_t before = ProcessThreads();
    const struct {
        const char* name;
        Long stopType;
        bool hostStops;
        bool unwritableFile;
        Long result;
    } cases[] = {
        {"the stop condition", StopType::Generations, false, false, EngineResult::Done},
        {"the host's stop", -1, true, false, EngineResult::HostStopped},
        {"a best-models file that cannot be written", StopType::Generations, false, true, -12009},
    };
    // y = d0 d1 + d0³ − 7 d1 scored by MSE: no early generation reaches the maximum.
    SampleRows rows;
    for (int i = 0; i < 30; ++i) {
        const double d0 = i % 10 + 1;
        const double d1 = 0.5 * i;
        rows.push_back({d0, d1, d0 * d1 + d0 * d0 * d0 - 7 * d1});
    }
    const RunFileFixture run =
        RunFileFixture().set("set_gen#Chromosomes", 40).set("set_ff#ErrorType", 5, 2).setSamples(1, rows);
    for (const auto& c : cases) {
        Reset();
        testhook::FixSeed(20261218u);
        size_t during = 0;
        Recorder().stopGeneration = [&](const ProgressCall& call) {
            during = std::max(during, ProcessThreads());
            return c.hostStops && call.generation == 3;
        };
        const QByteArray runPath = write(run);
        const QByteArray bestPath =
            (c.unwritableFile ? dir.filePath("no such folder/best.bin") : dir.filePath("best.bin")).toUtf8();
        EvolutionRequest r;
        r.callbacks.generationProgress = RecordGeneration;
        r.stopType = c.stopType;
        r.stopValue = 5;
        r.runPath = runPath.constData();
        r.bestModelsPath = bestPath.constData();
        int32_t models = 0;
        EXPECT_EQ(Evolve(r, &models), c.result) << c.name;
        EXPECT_EQ(during, before + 3) << c.name;
        EXPECT_EQ(ProcessThreads(), before) << c.name;
    }
}
