/*
 * Shows tests which threads of this process are running, read from /proc/self/task, and waits for
 * some of them to end. The waiting functions share one polling loop and differ in the condition
 * they pass to it. EarlierCallThreads remembers the call threads present when it is made, so that
 * its questions concern only later ones.
 */
#include "odbctest/Threads.h"

#include "platform/ThreadCalls.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <thread>
#include <utility>
#include <vector>

namespace odbctest {

namespace {

// The threads of this process, by id, with their names.
std::vector<std::pair<QString, QString>> threads()
{
    std::vector<std::pair<QString, QString>> found;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        // A thread may end between the listing and this read; its id then stands in for the name.
        found.emplace_back(task, comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll()).trimmed() : task);
    }
    return found;
}

}  // namespace

QStringList threadNames()
{
    QStringList names;
    // Pool threads are left out, so threadsNamed() gives 0 for this name, while threadIdsNamed()
    // still finds them.
    for (const auto& [id, name] : threads())
        if (name != u"Thread (pooled)")
            names << name;
    return names;
}

QStringList threadIdsNamed(const QString& pName)
{
    QStringList ids;
    for (const auto& [id, name] : threads())
        if (name == pName)
            ids << id;
    return ids;
}

int threadsNamed(const QString& pName)
{
    return static_cast<int>(threadNames().count(pName));
}

namespace {

template <class Running>
bool noneRunningWithin(std::chrono::milliseconds pLimit, Running pRunning)
{
    const auto end = std::chrono::steady_clock::now() + pLimit;
    // The condition is asked before the clock, so even a limit of zero checks once.
    while (pRunning()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace

bool noThreadNamed(const QString& pName, std::chrono::milliseconds pLimit)
{
    return noneRunningWithin(pLimit, [&] { return threadsNamed(pName) > 0; });
}

bool noThreadCallRunning(std::chrono::milliseconds pLimit)
{
    return noneRunningWithin(pLimit, [] { return platform::odbc::threadCallsRunning() > 0; });
}

namespace {

// Linux keeps at most 15 characters of a thread's name, so longer entries would never match.
const QStringList CallThreadNames{QStringLiteral("odbc connect"), QStringLiteral("odbc read"),
                                  QStringLiteral("odbc cancel")};

}  // namespace

EarlierCallThreads::EarlierCallThreads()
{
    // Make the object before the call under test, or that call's threads count as earlier ones.
    for (const QString& name : CallThreadNames)
        ids_ << threadIdsNamed(name);
}

bool EarlierCallThreads::anyNew(const QString& pName) const
{
    const QStringList ids = threadIdsNamed(pName);
    return std::any_of(ids.begin(), ids.end(), [this](const QString& pId) { return !ids_.contains(pId); });
}

bool EarlierCallThreads::noNewNamed(const QString& pName, std::chrono::milliseconds pLimit) const
{
    return noneRunningWithin(pLimit, [&] { return anyNew(pName); });
}

bool EarlierCallThreads::noNewCall(std::chrono::milliseconds pLimit) const
{
    return noneRunningWithin(pLimit, [this] {
        return std::any_of(CallThreadNames.begin(), CallThreadNames.end(),
                           [this](const QString& pName) { return anyNew(pName); });
    });
}

}  // namespace odbctest
