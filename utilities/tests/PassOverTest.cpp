// What a debug build logs, whatever the build of the suite: this file is compiled on its own
// (not in a batch) without NDEBUG.
#undef NDEBUG
#include "utilities/PassOver.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A message handler is a plain function pointer and carries no state of its own, so the lines it
// collects live in this static list, made on first use.
QStringList& passOverLog()
{
    static QStringList lines;
    return lines;
}

void keepPassOverLine(QtMsgType, const QMessageLogContext&, const QString& text)
{
    passOverLog() << text;
}

// The log lines written while the given calls run.
template <class Calls>
QStringList loggedBy(Calls&& calls)
{
    // Emptied first, so the returned copy holds the lines of this run alone.
    passOverLog().clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepPassOverLine);
    calls();
    qInstallMessageHandler(previous);
    return passOverLog();
}

}  // namespace

TEST(PassOverTest, AFailingStepIsLoggedWithItsReasonAndTheCallerGoesOn)
{
    bool ranThrough = true;
    bool refused = true;
    const QStringList log = loggedBy([&] {
        ranThrough = passOver("saving a file that may be locked", [] { throw std::runtime_error("locked"); });
        // An int has no what() to quote, so the logged line carries a fixed text where the reason
        // would stand.
        refused = passOver("asking a panel that may be gone", [] { throw 42; });
    });
    EXPECT_FALSE(ranThrough);
    EXPECT_FALSE(refused);
    EXPECT_EQ(log,
              QStringList({"Passed over (saving a file that may be locked): locked",
                           "Passed over (asking a panel that may be gone): a failure that is no exception object"}));
}

TEST(PassOverTest, AStepThatRunsThroughGivesItsValueAndLogsNothing)
{
    int steps = 0;
    bool ranThrough = false;
    // Both numbers start at 0, which is neither the 7 of the step nor the -1 of the fallback, so
    // the checks below show that passOver supplied them.
    int value = 0;
    int otherwise = 0;
    const QStringList log = loggedBy([&] {
        ranThrough = passOver("counting", [&] { ++steps; });
        value = passOver("reading a number", -1, [] { return 7; });
        // The return type is spelled out because a body that only throws would be deduced as void,
        // while this form of passOver has to give back a value.
        otherwise = passOver("reading a number", -1, []() -> int { throw std::runtime_error("unreadable"); });
    });
    EXPECT_TRUE(ranThrough);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(otherwise, -1);
    EXPECT_EQ(log, QStringList({"Passed over (reading a number): unreadable"}));
}
