#include "platform/WorkFileLock.h"

#include "platform/SameFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QUuid>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

namespace platform {

namespace {

constexpr int kCreateAttempts = 8;

int openForLock(const QString& path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
}

// Waits for the lock: another process holds a free work file's lock only to remove it.
bool lockWaiting(int fd)
{
    int locked;
    do
        locked = ::flock(fd, LOCK_EX);
    while (locked != 0 && errno == EINTR);
    return locked == 0;
}

// Whether a lock's failure says that the file system has no locks (an NFS mount without its lock
// daemon, some FUSE file systems).
bool meansNoLocks(int error)
{
    return error == ENOLCK || error == EOPNOTSUPP;
}

}  // namespace

WorkFileLock::WorkFileLock(const QString& path) : fd_(openForLock(path))
{
    // The descriptors here are only read: closing one has no write error to report.
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        static_cast<void>(::close(fd_));
        fd_ = -1;
    }
    locked_ = fd_ >= 0;
}

WorkFileLock::~WorkFileLock()
{
    if (fd_ >= 0)
        static_cast<void>(::close(fd_));
}

WorkFileLock::WorkFileLock(WorkFileLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), locked_(std::exchange(other.locked_, false))
{
}

WorkFileLock& WorkFileLock::operator=(WorkFileLock&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            static_cast<void>(::close(fd_));
        fd_ = std::exchange(other.fd_, -1);
        locked_ = std::exchange(other.locked_, false);
    }
    return *this;
}

void keepPermissionsOf(int fd, const QString& original)
{
    struct stat kept {};
    if (original.isEmpty() || ::stat(QFile::encodeName(original).constData(), &kept) != 0)
        return;
    // The group first: a change of group may clear mode bits. A group this process may not give
    // leaves the file the group it was made with, which may hold other users: then it gets no
    // group bits. A file system without permissions refuses both, which is no failure of the save.
    static_cast<void>(::fchown(fd, static_cast<uid_t>(-1), kept.st_gid));
    mode_t mode = kept.st_mode & 0777;
    struct stat now {};
    if (::fstat(fd, &now) != 0 || now.st_gid != kept.st_gid)
        mode &= ~mode_t{S_IRWXG};
    static_cast<void>(::fchmod(fd, mode));
}

void WorkFileLock::keepPermissionsOf(const QString& original) const
{
    if (held())
        platform::keepPermissionsOf(fd_, original);
}

WorkFileLock createLockedWorkFile(const QString& path, bool ownerOnly)
{
    const QString staging = path + QStringLiteral(".new");
    const QByteArray stagingName = QFile::encodeName(staging);
    // Why the file was not made, for errno at the end: the clean-up must not overwrite it.
    int cause = 0;
    // A search for leftovers removes an unlocked staging file, holding its lock while it does: a
    // file removed before this took its lock is made again.
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        WorkFileLock lock;
        lock.fd_ = ::open(stagingName.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                          ownerOnly ? 0600 : 0666);
        if (!lock.held())
            return lock;
        lock.locked_ = lockWaiting(lock.fd_);
        // Where the file system has no locks, the file is written without one: no sweep removes a
        // file that it cannot lock.
        if (!lock.locked_ && !meansNoLocks(errno)) {
            cause = errno;
            break;
        }
        if (!namesOpenFile(staging, lock.fd_, Links::Keep)) {
            cause = EBUSY;  // the name was taken from it every time
            continue;
        }
        if (std::rename(stagingName.constData(), QFile::encodeName(path).constData()) != 0) {
            cause = errno;
            break;
        }
        return lock;
    }
    static_cast<void>(::unlink(stagingName.constData()));
    errno = cause;
    return WorkFileLock();
}

bool refusesLocks(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    // A shared lock, let go at once with its descriptor: a lock held elsewhere answers EWOULDBLOCK.
    const bool refused = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && meansNoLocks(errno);
    static_cast<void>(::close(fd));
    return refused;
}

bool removeUnlockedWorkFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    WorkFileLock lock(path);
    // Removed under its lock, and only while the name is still the file locked.
    return lock.held() && namesOpenFile(path, lock.fd_, Links::Keep) && ::unlink(name.constData()) == 0;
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

namespace {

// The longest file name, in bytes, and what a hidden work file's users add to it ("-journal").
constexpr qsizetype kNameBytes = 255;
constexpr qsizetype kLongestAddition = 8;
// What a hidden work file adds to the name it is made from: ".", "." + 32 digits + ".tmp".
constexpr qsizetype kHiddenAddition = 1 + 1 + 32 + 4;
// The most of a name that a hidden work file keeps; one made from such a file keeps at least the
// first kKeptTwice bytes of the first name.
constexpr qsizetype kKept = kNameBytes - kLongestAddition - kHiddenAddition;
constexpr qsizetype kKeptTwice = kKept - kHiddenAddition;

// The longest start of name that takes at most `bytes` bytes in the file system's encoding.
QString cutToBytes(const QString& name, qsizetype bytes)
{
    qsizetype used = 0;
    qsizetype end = 0;
    while (end < name.size()) {
        const qsizetype next = end + (name.at(end).isHighSurrogate() && end + 1 < name.size() ? 2 : 1);
        used += QFile::encodeName(name.mid(end, next - end)).size();
        if (used > bytes)
            break;
        end = next;
    }
    return name.left(end);
}

}  // namespace

QString hiddenWorkFile(const QString& target)
{
    const QFileInfo info(target);
    return info.absoluteDir().filePath(
        QStringLiteral(".%1.%2.tmp")
            .arg(cutToBytes(info.fileName(), kKept), QUuid::createUuid().toString(QUuid::Id128)));
}

bool isHiddenWorkFileOf(const QString& name, const QString& fileName)
{
    const QString kept = cutToBytes(fileName, kKeptTwice);
    // A name kept whole is followed by the dot of the random part.
    const QString start = kept.size() == fileName.size() ? fileName + QLatin1Char('.') : kept;
    return (name.startsWith(QLatin1Char('.') + start) || name.startsWith(QStringLiteral("..") + start)) &&
           (name.endsWith(QLatin1String(".tmp")) || name.endsWith(QLatin1String(".tmp.new")));
}

bool isHiddenWorkFile(const QString& name)
{
    static const QRegularExpression form(QStringLiteral("^\\..+\\.[0-9a-f]{32}\\.tmp(\\.new)?$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    return form.match(name).hasMatch();
}

void removeLeftoverWorkFiles(const QString& folder, const std::function<bool(const QString&)>& isWorkFile)
{
    const QDir dir(folder);
    const QString journal = QStringLiteral("-journal");
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const bool isJournal = name.endsWith(journal);
        const QString main = isJournal ? name.chopped(journal.size()) : name;
        if (!isWorkFile(main))
            continue;
        // A leftover that will not go is tried again at the next sweep.
        if (!isJournal)
            static_cast<void>(removeUnlockedWorkFile(dir.filePath(name)));
        else if (!isLockedWorkFile(dir.filePath(main)))
            static_cast<void>(QFile::remove(dir.filePath(name)));
    }
}

}  // namespace platform
