#include "platform/WorkFileLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {

int openForLock(const QString& path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
}

}  // namespace

WorkFileLock::WorkFileLock(const QString& path) : fd_(openForLock(path))
{
    // The descriptors here are only read: closing one has no write error to report.
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        static_cast<void>(::close(fd_));
        fd_ = -1;
    }
}

WorkFileLock::~WorkFileLock()
{
    if (fd_ >= 0)
        static_cast<void>(::close(fd_));
}

bool isLockedWorkFile(const QString& path)
{
    const int fd = openForLock(path);
    if (fd < 0)
        return false;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    static_cast<void>(::close(fd));
    return locked;
}

QString hiddenWorkFile(const QString& target)
{
    const QFileInfo info(target);
    return info.absoluteDir().filePath(
        QStringLiteral(".%1.%2.tmp").arg(info.fileName(), QUuid::createUuid().toString(QUuid::Id128)));
}

}  // namespace platform
