// Connects to local stand-ins of a server that never answers: one that takes the connection and
// never says a word, one that never takes it up.
#include "platform/Odbc.h"
#include "platform/ThreadCalls.h"

#include "odbctest/OdbcSandbox.h"
#include "odbctest/SilentServers.h"
#include "odbctest/ThisTestAgain.h"
#include "odbctest/Threads.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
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

// Triggers pInterrupt once a connect has reached its driver: a thread "odbc connect" that is not
// among pGiven (the connects that other calls left) runs; after 20 s all the same.
void triggerOnceConnecting(odbc::Interrupt& pInterrupt, const QStringList& pGiven)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const auto connecting = [&] {
        const QStringList now = odbctest::threadIdsNamed(QStringLiteral("odbc connect"));
        return std::any_of(now.begin(), now.end(), [&](const QString& pId) { return !pGiven.contains(pId); });
    };
    while (!connecting() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    pInterrupt.trigger();
}

// Set in the environment of a process that the test runs again: "left" or "none", the connects
// that it leaves when it ends.
constexpr char kEndingProcess[] = "SOLVENAR_ENDING_PROCESS";
constexpr int kEndingCode = 7;

// The process's side: leaves a connect to the stand-in that takes it and never answers when
// pLeft, then ends by endProcess. An exit handler of its own says whether the exit-time clean-up
// ran.
[[noreturn]] void endTheProcess(bool pLeft)
{
    std::atexit([] { std::printf("exit-time clean-up\n"); });
    if (QString why; pLeft && !odbctest::silentSourceReady(QStringLiteral("qelpghung"), &why)) {
        std::printf("%s\n", qPrintable(why));
        (void)std::fflush(stdout);
        std::_Exit(2);
    }
    if (pLeft) {
        const auto interrupt = std::make_shared<odbc::Interrupt>();
        std::jthread trigger([interrupt] { triggerOnceConnecting(*interrupt, {}); });
        try {
            odbc::Connection::open(silentConnection(QStringLiteral("qelpghung")), odbc::LoginTimeoutSeconds, interrupt);
        } catch (const odbc::Cancelled&) {
            std::printf("left %d\n", odbc::threadCallsRunning());
        }
    }
    (void)std::fflush(stdout);
    odbc::endProcess(kEndingCode);
}

}  // namespace

// The connect ends at the login timeout, whatever the driver does with its own, naming the data
// source; a triggered interrupt ends it at once, long before its login timeout.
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
        EXPECT_EQ(timedOut.notice(), QString::fromUtf8(timedOut.what()));
    }
    EXPECT_GE(clock.elapsed(), 1900);
    EXPECT_LT(clock.elapsed(), 10000);

    const auto interrupt = std::make_shared<odbc::Interrupt>();
    std::atomic<qint64> triggeredAt = -1;
    clock.restart();
    std::jthread trigger([&, given = odbctest::threadIdsNamed(QStringLiteral("odbc connect"))] {
        triggerOnceConnecting(*interrupt, given);
        triggeredAt = clock.elapsed();
    });
    try {
        odbc::Connection::open(silentConnection(source), odbc::LoginTimeoutSeconds, interrupt);
        ADD_FAILURE() << "connected";
    } catch (const odbc::Cancelled& cancelled) {
        EXPECT_EQ(cancelled.notice(), QString());
    }
    trigger.join();
    EXPECT_GE(triggeredAt, 0);
    EXPECT_LT(clock.elapsed() - triggeredAt, 5000);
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
    ASSERT_TRUE(odbctest::noThreadCallRunning());
    EXPECT_THROW(odbc::Connection::open(silentConnection(QStringLiteral("qelmahung")), 1), odbc::TimedOut);
    EXPECT_EQ(odbctest::threadsNamed(QStringLiteral("odbc connect")), 1);
    // Until then a process that ends skips the libraries' exit-time clean-up.
    EXPECT_EQ(odbc::threadCallsRunning(), 1);
    odbctest::SilentServers::hangUp();
    EXPECT_TRUE(odbctest::noThreadNamed(QStringLiteral("odbc connect"), std::chrono::seconds(20)));
    EXPECT_EQ(odbc::threadCallsRunning(), 0);
}

// A process that ends while a connect is left in its driver ends at once with its exit code,
// without the libraries' exit-time clean-up, which would pull what the driver uses from under it;
// with no call left it ends with that clean-up.
TEST(SilentConnectGivenUp, TheProcessEndsWithoutTheExitTimeCleanUpWhileOneIsLeft)
{
    if (const QString ending = qEnvironmentVariable(kEndingProcess); !ending.isEmpty())
        endTheProcess(ending == u"left");
    SILENT_SOURCE_OR_SKIP(QStringLiteral("qelpghung"));
    for (const char* left : {"left", "none"}) {
        SCOPED_TRACE(left);
        // The process's own sandbox goes with this folder.
        QTemporaryDir temp;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kEndingProcess), QString::fromLatin1(left));
        environment.insert(QStringLiteral("TMPDIR"), temp.path());
        QProcess process;
        odbctest::startThisTestAgain(process, environment);
        ASSERT_TRUE(process.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(process.readAllStandardOutput());
        const std::string errors = process.readAllStandardError().toStdString();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << errors;
        EXPECT_EQ(process.exitCode(), kEndingCode) << output.toStdString() << errors;
        const bool isLeft = std::string_view(left) == "left";
        EXPECT_EQ(output.contains(QStringLiteral("left 1\n")), isLeft) << output.toStdString() << errors;
        EXPECT_EQ(output.contains(QStringLiteral("exit-time clean-up")), !isLeft) << output.toStdString() << errors;
    }
}
