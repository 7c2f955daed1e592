#include "odbctest/Threads.h"

#include <QDir>
#include <QFile>

#include <thread>

namespace odbctest {

QStringList threadNames()
{
    QStringList names;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        const QString name = comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll()).trimmed() : task;
        if (name != u"Thread (pooled)")
            names << name;
    }
    return names;
}

int threadsNamed(const QString& pName)
{
    return static_cast<int>(threadNames().count(pName));
}

bool noThreadNamed(const QString& pName, std::chrono::milliseconds pLimit)
{
    const auto end = std::chrono::steady_clock::now() + pLimit;
    while (threadsNamed(pName) > 0) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace odbctest
