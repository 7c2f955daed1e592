#pragma once

#include <QString>
#include <QStringList>

#include <chrono>

namespace odbctest {

// The names of this process's threads, but those of Qt's shared thread pool (which the script
// engine may start and keeps for a while).
QStringList threadNames();
// The ids of the threads of this process that carry the name.
QStringList threadIdsNamed(const QString& pName);
// How many threads of this process carry the name (an ODBC read, "odbc read"; a cancel under way,
// "odbc cancel").
int threadsNamed(const QString& pName);
// Waits up to pLimit, the thread's events left waiting, until no thread carries the name: true;
// false when one still does.
bool noThreadNamed(const QString& pName, std::chrono::milliseconds pLimit = std::chrono::seconds(10));
// Waits up to pLimit, the thread's events left waiting, until no call of an outside database runs
// on a thread of its own (platform::odbc::threadCallsRunning): true; false when one still does.
// The drivers of the calls that other tests gave up on return at their own timeouts.
bool noThreadCallRunning(std::chrono::milliseconds pLimit = std::chrono::seconds(30));

// The threads of the connects, reads and cancels of outside databases ("odbc connect", "odbc read",
// "odbc cancel") that run as it is made, at a test's start: the calls that earlier tests of the
// process gave up on run on until their drivers return (a connect to a server that never answers
// for minutes), so a test that checks that its own calls have ended leaves those out.
class EarlierCallThreads {
public:
    EarlierCallThreads();
    // Waits up to pLimit, the thread's events left waiting, until no thread carries the name but
    // the earlier ones: true; false when one still does.
    bool noNewNamed(const QString& pName, std::chrono::milliseconds pLimit = std::chrono::seconds(10)) const;
    // The same for the three names together.
    bool noNewCall(std::chrono::milliseconds pLimit = std::chrono::seconds(30)) const;

private:
    bool anyNew(const QString& pName) const;

    QStringList ids_;
};

}  // namespace odbctest
