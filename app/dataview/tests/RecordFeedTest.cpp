// The scoring form's feed of records stopped at any moment, on every server: the records taken are
// whole, a read that was not stopped gave every record, and nothing fails.
#include "dataview/RecordFeed.h"

#include "odbctest/TestSources.h"
#include "odbctest/Threads.h"
#include "platform/Odbc.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <random>
#include <thread>

using dataview::RecordFeed;

namespace {

class FeedOnServer : public ::testing::TestWithParam<std::string> {};

// Rounds of a soak: SOLVENAR_CANCEL_SOAK_ROUNDS when set, else a number that keeps the case short.
int feedRounds()
{
    bool ok = false;
    const int rounds = qEnvironmentVariableIntValue("SOLVENAR_CANCEL_SOAK_ROUNDS", &ok);
    return ok && rounds > 0 ? rounds : 100;
}

constexpr int Records = 5000;

}  // namespace

// Each round reads the first 5,000 records of a table through a feed, stopped from another thread
// after a random time between none and a little more than a whole read takes.
TEST_P(FeedOnServer, StoppedAtRandomMoments)
{
    TEST_SOURCE_OR_SKIP(source, GetParam());
    const odbctest::EarlierCallThreads earlier;
    QString error;
    const QString connection = source->largeTable(100'000, &error);
    ASSERT_FALSE(connection.isEmpty()) << error.toStdString();
    const auto query = [](const platform::odbc::Connection& pDb) {
        return pDb.select({"x", "y"}, {QString(), QString(), "large"}, Records);
    };
    const auto texts = [](int64_t, const QVariantList& pValues) {
        return QStringList{pValues.value(0).toString(), pValues.value(1).toString()};
    };
    // Takes the records until the end or the stop: how many, each checked whole.
    const auto take = [&](RecordFeed& pFeed) {
        int taken = 0;
        if (!pFeed.opened())
            return taken;
        for (QStringList record; pFeed.next(record); ++taken) {
            const double x = record.value(0).toDouble();
            if (record.size() != 2 || x < 1 || record.value(1).toDouble() != 2 * x) {
                ADD_FAILURE() << "record " << record.join(';').toStdString();
                break;
            }
        }
        return taken;
    };
    QElapsedTimer clock;
    clock.start();
    {
        RecordFeed whole(connection, query, texts);
        ASSERT_EQ(take(whole), Records);
    }
    const qint64 wholeRead = std::max<qint64>(clock.nsecsElapsed() / 1000, 1);
    constexpr std::uint32_t Seed = 4711;
    std::mt19937 random(Seed);
    int complete = 0;
    int stopped = 0;
    const int rounds = feedRounds();
    for (int round = 0; round < rounds && !HasFailure(); ++round) {
        SCOPED_TRACE(::testing::Message() << "seed " << Seed << ", round " << round);
        const auto delay =
            std::chrono::microseconds(std::uniform_int_distribution<qint64>(0, wholeRead * 6 / 5)(random));
        int taken = 0;
        bool wasStopped = false;
        try {
            RecordFeed feed(connection, query, texts);
            std::jthread stopper([&feed, delay] {
                std::this_thread::sleep_for(delay);
                feed.stop();
            });
            taken = take(feed);
            wasStopped = feed.stopped();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the read failed: " << e.what();
        }
        EXPECT_LE(taken, Records);
        if (!wasStopped) {
            EXPECT_EQ(taken, Records);
            ++complete;
        } else {
            ++stopped;
        }
    }
    // The reads and the cancels sent for them all end with the server's answers, and so their
    // calls, which the program's end waits for: the process is not to end under them.
    EXPECT_TRUE(earlier.noNewCall());
    std::cout << GetParam() << ": seed " << Seed << ", " << rounds << " reads of " << Records
              << " records (a whole read " << wholeRead / 1000.0 << " ms): " << complete << " complete, " << stopped
              << " stopped" << std::endl;
}

INSTANTIATE_TEST_SUITE_P(Each, FeedOnServer, ::testing::ValuesIn(odbctest::testSourceNames()),
                         odbctest::SourceCaseName());
