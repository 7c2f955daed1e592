// Connects to local stand-ins of a server that never answers: one that takes the connection and
// never says a word, one that never takes it up.
#include "platform/Odbc.h"

#include "odbctest/OdbcSandbox.h"
#include "odbctest/SilentServers.h"
#include "odbctest/Threads.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <chrono>
#include <thread>

namespace odbc = platform::odbc;

namespace {

class SilentConnect : public ::testing::TestWithParam<std::string> {};

QString silentConnection(const QString& pSource)
{
    return odbc::connectionString({{QStringLiteral("DSN"), pSource},
                                   {QStringLiteral("UID"), QStringLiteral("qel")},
                                   {QStringLiteral("PWD"), QStringLiteral("never-sent")}});
}

}  // namespace

// The connect ends at the login timeout, whatever the driver does with its own, naming the data
// source; a triggered interrupt ends it at once.
TEST_P(SilentConnect, EndsAtTheLoginTimeoutOrTheInterrupt)
{
    const QString source = QString::fromStdString(GetParam());
    SILENT_SOURCE_OR_SKIP(source);
    QElapsedTimer clock;
    clock.start();
    try {
        odbc::Connection::open(silentConnection(source), 2);
        ADD_FAILURE() << "connected";
    } catch (const odbc::TimedOut& timedOut) {
        EXPECT_EQ(QString::fromUtf8(timedOut.what()),
                  QStringLiteral("The data source '%1' did not answer within 2 seconds.").arg(source));
        EXPECT_EQ(timedOut.sqlState(), "HYT00");
    }
    EXPECT_GE(clock.elapsed(), 1900);
    EXPECT_LT(clock.elapsed(), 2500);

    const auto interrupt = std::make_shared<odbc::Interrupt>();
    std::jthread trigger([interrupt] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        interrupt->trigger();
    });
    clock.restart();
    EXPECT_THROW(odbc::Connection::open(silentConnection(source), 15, interrupt), odbc::Cancelled);
    EXPECT_LT(clock.elapsed(), 800);
    odbctest::SilentServers::hangUp();
}

INSTANTIATE_TEST_SUITE_P(StandIns, SilentConnect, ::testing::Values("qelmahung", "qelmadeaf", "qelpghung", "qelpgdeaf"),
                         [](const ::testing::TestParamInfo<std::string>& pInfo) { return pInfo.param; });

// A connect given up on holds its handles until its driver returns (the stand-in hangs up), then
// frees them and its thread ends.
TEST(SilentConnectGivenUp, EndsWhenItsDriverReturns)
{
    SILENT_SOURCE_OR_SKIP(QStringLiteral("qelmahung"));
    // Connects given up on by other tests end at their drivers' own timeouts.
    odbctest::SilentServers::hangUp();
    ASSERT_TRUE(odbctest::noThreadNamed(QStringLiteral("odbc connect"), std::chrono::seconds(20)));
    EXPECT_THROW(odbc::Connection::open(silentConnection(QStringLiteral("qelmahung")), 1), odbc::TimedOut);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(odbctest::threadsNamed(QStringLiteral("odbc connect")), 1);
    // Until then a process that ends skips the libraries' exit-time clean-up.
    EXPECT_EQ(odbc::threadCallsRunning(), 1);
    odbctest::SilentServers::hangUp();
    EXPECT_TRUE(odbctest::noThreadNamed(QStringLiteral("odbc connect"), std::chrono::seconds(5)));
    EXPECT_EQ(odbc::threadCallsRunning(), 0);
}
