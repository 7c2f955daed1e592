#include "platform/OdbcReaderThread.h"
#include "platform/Odbc.h"
#include "platform/ThreadCalls.h"

#include "odbctest/Threads.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <deque>
#include <thread>

using namespace platform::odbc;
using namespace std::chrono_literals;
using odbctest::threadsNamed;

namespace {

// Lets the application's event loops run again after a test made it quit.
void restartApplication()
{
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

}  // namespace

// Values handed one at a time with room for one: the owner waits with its events going on and
// takes each in order; a stop wakes the read where it waits for room, and the read ends as
// stopped.
TEST(OdbcReaderThread, HandsOverUnderOneLockAndStopsAWaitingRead)
{
    const auto shelf = std::make_shared<std::deque<int>>();
    const auto stoppedAt = std::make_shared<std::atomic<int>>(-1);
    ReaderThread reader(std::make_shared<Interrupt>(), [shelf, stoppedAt](ReaderThread::Link& pLink) {
        for (int value = 0;; ++value) {
            std::unique_lock lock = pLink.lock();
            if (!pLink.waitUntil(lock, [&] { return shelf->empty(); })) {
                *stoppedAt = value;
                throw Cancelled();
            }
            shelf->push_back(value);
            pLink.wakeOwner(lock);
        }
    });
    int rounds = 0;
    for (int expected = 0; expected < 2000; ++expected) {
        ASSERT_TRUE(reader.wait([&] { return !shelf->empty(); }, [&] { ++rounds; }));
        const std::unique_lock lock = reader.lock();
        ASSERT_EQ(shelf->front(), expected);
        shelf->pop_front();
        reader.wakeRead(lock);
    }
    EXPECT_GT(rounds, 0);
    reader.stop();
    EXPECT_TRUE(reader.wait());
    EXPECT_TRUE(reader.done());
    EXPECT_GE(*stoppedAt, 2000);
    const std::exception_ptr failure = reader.join();
    EXPECT_THROW(std::rethrow_exception(failure), Cancelled);
}

// A wait that the application's quit ends is false, the read stopped. Left to end on its own, the
// read outlives its owner with what it holds, and its thread ends when the read does.
TEST(OdbcReaderThread, QuitLeavesTheReadToEndOnItsOwn)
{
    // The calls that other tests left end first, so that this test's own is counted.
    ASSERT_TRUE(odbctest::noThreadCallRunning());
    const auto gate = std::make_shared<std::atomic<bool>>(false);
    const auto ended = std::make_shared<std::atomic<bool>>(false);
    // What the read holds, as a driver's handles.
    const auto held = std::make_shared<int>(0);
    QElapsedTimer clock;
    {
        ReaderThread reader(std::make_shared<Interrupt>(), [gate, ended, held](ReaderThread::Link& pLink) {
            // A driver's call that returns only when the gate opens.
            while (!*gate)
                std::this_thread::sleep_for(5ms);
            const std::unique_lock lock = pLink.lock();
            pLink.wakeOwner(lock);
            *ended = pLink.stopped();
        });
        QTimer::singleShot(100, [] { QCoreApplication::exit(0); });
        clock.start();
        EXPECT_FALSE(reader.wait());
        EXPECT_TRUE(reader.stopped());
        reader.abandon();
    }
    // Never waiting for the read, which would not end before the gate opens.
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(threadsNamed("odbc read"), 1);
    // Until the read has let go of what it holds, a process that ends skips the libraries'
    // exit-time clean-up.
    EXPECT_EQ(threadCallsRunning(), 1);
    *gate = true;
    EXPECT_TRUE(odbctest::noThreadNamed("odbc read"));
    EXPECT_TRUE(*ended);
    EXPECT_EQ(threadCallsRunning(), 0);
    EXPECT_EQ(held.use_count(), 1);
    restartApplication();
}
