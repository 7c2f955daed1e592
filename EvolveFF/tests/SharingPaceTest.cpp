// The threads that an evolution's passes take, on simulated machines: the passes of a machine whose
// cores are free take them all, trying fewer seldom where their threads come late; those of a busy
// machine settle on as many threads as run soonest there; once the other work ends, every core is
// taken again, whatever share of the pass the threads wait.
#include "EngineTest.h"

#include "SharingPace.h"

#include <algorithm>
#include <functional>
#include <vector>

using namespace engine;

namespace {

// A pass of 1 unit of work on a machine: its wall time and its threads' time together.
struct PassTimes {
    double wall;
    double cpu;
};

// The threads of each of `passes` passes on the machine.
std::vector<size_t> ThreadsTaken(SharingPace& pace, size_t passes, const std::function<PassTimes(size_t)>& machine)
{
    std::vector<size_t> taken;
    for (size_t p = 0; p < passes; ++p) {
        const size_t threads = pace.threadsNext();
        const PassTimes t = machine(threads);
        pace.took(threads, t.wall, t.cpu, 1.0);
        taken.push_back(threads);
    }
    return taken;
}

// Eight free cores: n threads finish n times sooner and run throughout.
PassTimes FreeCores(size_t threads)
{
    return {1.0 / static_cast<double>(threads), 1.0};
}

// Eight cores of which other programs keep six busy: two threads run at full speed, more share the
// two free cores and wait for the slowest.
PassTimes TwoFreeCores(size_t threads)
{
    const double n = static_cast<double>(threads);
    if (threads <= 2)
        return {1.0 / n, 1.0};
    return {1.0 / 2.0 * (1.0 + 0.25 * n), 1.0};
}

// Eight free cores whose threads the system wakes late: each waits a fixed time of the pass, a share
// that grows with the threads (0.56 of eight threads' time), yet more threads finish sooner.
PassTimes LateThreads(size_t threads)
{
    return {1.0 / static_cast<double>(threads) + 0.1, 1.0};
}

// The same, waking sooner: the threads wait 29 % of eight threads' time, 17 % of four's.
PassTimes SoonerThreads(size_t threads)
{
    return {1.0 / static_cast<double>(threads) + 0.05, 1.0};
}

// Cores so busy that a shared pass loses against the calling thread alone, the more the more
// threads wait for the system to run them.
PassTimes NoFreeCore(size_t threads)
{
    return {threads == 1 ? 1.0 : 1.0 + 0.1 * static_cast<double>(threads), 1.0};
}

size_t Count(const std::vector<size_t>& taken, size_t from, size_t threads)
{
    return static_cast<size_t>(std::count(taken.begin() + static_cast<long>(from), taken.end(), threads));
}

}  // namespace

TEST(ENGINE_SUITE(SharingPaceTest), FreeCoresAreAllTakenWithoutATry)
{
    SharingPace pace(8);
    const std::vector<size_t> taken = ThreadsTaken(pace, 200, FreeCores);
    EXPECT_EQ(Count(taken, 0, 8), 200u);
}

TEST(ENGINE_SUITE(SharingPaceTest), ThreadsThatComeLateKeepEveryCore)
{
    SharingPace pace(8);
    const std::vector<size_t> taken = ThreadsTaken(pace, 1000, LateThreads);
    // Fewer are tried now and then, ever more seldom, and lose.
    EXPECT_GE(Count(taken, 0, 8), 985u);
    EXPECT_GE(Count(taken, 500, 8), 497u);
}

TEST(ENGINE_SUITE(SharingPaceTest), ABusyMachineSettlesOnTheThreadsThatFinishSoonest)
{
    const struct {
        const char* machine;
        std::function<PassTimes(size_t)> times;
        size_t best;
    } cases[] = {{"two free cores", TwoFreeCores, 2}, {"no free core", NoFreeCore, 1}};
    for (const auto& c : cases) {
        SharingPace pace(8);
        const std::vector<size_t> taken = ThreadsTaken(pace, 1000, c.times);
        // After settling, tries of other counts are rare and ever rarer.
        EXPECT_GE(Count(taken, 500, c.best), 490u) << c.machine;
        EXPECT_EQ(taken.back(), c.best) << c.machine;
    }
}

TEST(ENGINE_SUITE(SharingPaceTest), FreedCoresAreTakenAgain)
{
    // On the last machine, a pass whose threads wait a share of it beside no other work.
    const struct {
        const char* machine;
        std::function<PassTimes(size_t)> times;
    } cases[] = {{"free cores", FreeCores}, {"threads woken late", SoonerThreads}};
    for (const auto& before : {NoFreeCore, TwoFreeCores}) {
        for (const auto& c : cases) {
            SharingPace pace(8);
            ThreadsTaken(pace, 300, before);
            const size_t settled = pace.threadsNext();
            const std::vector<size_t> taken = ThreadsTaken(pace, 2000, c.times);
            EXPECT_EQ(taken.back(), 8u) << c.machine << " after " << settled << " threads";
            EXPECT_GE(Count(taken, 1000, 8), 990u) << c.machine << " after " << settled << " threads";
        }
    }
}
