#include "platform/WorkFileLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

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

WorkFileLock::WorkFileLock(WorkFileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

WorkFileLock& WorkFileLock::operator=(WorkFileLock&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            static_cast<void>(::close(fd_));
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

WorkFileLock createLockedWorkFile(const QString& path)
{
    const QString staging = path + QStringLiteral(".new");
    const QByteArray stagingName = QFile::encodeName(staging);
    const int created = ::open(stagingName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (created < 0)
        return WorkFileLock(QString());
    static_cast<void>(::close(created));
    WorkFileLock lock(staging);
    if (!lock.held() || std::rename(stagingName.constData(), QFile::encodeName(path).constData()) != 0) {
        static_cast<void>(::unlink(stagingName.constData()));
        return WorkFileLock(QString());
    }
    return lock;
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
