/*
 * Copies, flushes, locks and renames files so that new content reaches the disk before it takes
 * over a name. copyFile flushes the file it writes and removes it again when a step fails;
 * replaceFile then puts a file in the target's place. The rename flushes the folder but not the
 * content, so the source must have gone through copyFile or syncFile before. Failures are thrown
 * from errno, while TargetLock reports none.
 */
#include "DurableFile.h"

#include "platform/SameFile.h"
#include "platform/WholeWrites.h"
#include "utilities/FileErrors.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstddef>
#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace shell::durable {

Descriptor::~Descriptor()
{
    // A descriptor given up without close() was only read or failed already: nothing to report.
    if (fd_ >= 0)
        static_cast<void>(::close(fd_));
}

void Descriptor::reset(int fd)
{
    if (fd_ >= 0)
        static_cast<void>(::close(fd_));
    fd_ = fd;
}

bool Descriptor::close()
{
    const int fd = fd_;
    // Cleared before the close, so the destructor cannot close the same number again after it has
    // passed to another file.
    fd_ = -1;
    return ::close(fd) == 0;
}

namespace {

QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(path);
}

[[noreturn]] void fail(const QString& path, const QString& errorSource)
{
    // Reads errno, so it has to be called before anything else can change it.
    throw fileError(errno, errorSource, path);
}

void syncFolderOf(const QString& path)
{
    const Descriptor folder(
        ::open(nativePath(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Some file systems cannot flush a folder; the rename itself has been made either way.
    if (folder.get() >= 0)
        static_cast<void>(::fsync(folder.get()));
}

}  // namespace

void copyFile(const QString& source, const QString& target, const QString& permissionsFrom, const QString& errorSource,
              const std::function<void(platform::WorkFileLock&)>& created)
{
    Descriptor in(::open(nativePath(source).constData(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        fail(source, errorSource);
    // Without permissions to keep, those the umask leaves; with them, none for others until the
    // copy is written and takes them.
    const bool keeping = !permissionsFrom.isEmpty() && QFileInfo::exists(permissionsFrom);
    platform::WorkFileLock lock;
    if (created) {
        lock = platform::createLockedWorkFile(target, keeping);
        if (!lock.held())
            fail(target, errorSource);
    }
    // O_EXCL makes an existing target an error instead of overwriting it. With a callback the file
    // was already made by createLockedWorkFile, so it is opened without creating.
    Descriptor out(::open(nativePath(target).constData(),
                          created ? O_WRONLY | O_CLOEXEC : O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                          keeping ? 0600 : 0666));
    if (out.get() < 0) {
        // Removing the file can change errno, so the cause is kept and put back for fail. Without
        // a callback nothing is removed, as the file at target may be someone else's.
        const int error = errno;
        if (created)
            QFile::remove(target);
        errno = error;
        fail(target, errorSource);
    }
    // Covers the callback as well: an exception from it also removes the copy.
    try {
        if (created)
            created(lock);
        char buffer[1 << 16];
        for (;;) {
            const ssize_t got = ::read(in.get(), buffer, sizeof buffer);
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                fail(source, errorSource);
            }
            if (got == 0)
                break;
            if (const int refused = platform::writeWhole(out.get(), buffer, static_cast<std::size_t>(got));
                refused != 0)
                throw fileError(refused, errorSource, target);
        }
        // Done after the last write and before the flush, so the flush covers the permissions too.
        if (keeping)
            platform::keepPermissionsOf(out.get(), permissionsFrom);
        if (::fsync(out.get()) != 0 || !out.close())
            fail(target, errorSource);
    } catch (...) {
        QFile::remove(target);
        throw;
    }
}

void syncFile(const QString& path, const QString& errorSource)
{
    Descriptor file(::open(nativePath(path).constData(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0 || ::fsync(file.get()) != 0)
        fail(path, errorSource);
}

TargetLock::TargetLock(const QString& path)
{
    const QByteArray name = nativePath(path);
    for (;;) {
        // O_NONBLOCK keeps the open from hanging when the path names a pipe without a writer.
        fd_.reset(::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        if (fd_.get() < 0)
            return;
        int locked;
        do
            locked = ::flock(fd_.get(), LOCK_EX);
        while (locked != 0 && errno == EINTR);
        // The file may have been replaced while this waited: then the lock is taken on the new one.
        if (locked == 0 && platform::namesOpenFile(path, fd_.get()))
            return;
        // The lock belongs to the opened file and not to its name, so a replaced file means
        // opening the path again.
        fd_.reset();
        if (locked != 0)
            return;
    }
}

void replaceFile(const QString& from, const QString& to, const QString& errorSource)
{
    // Both paths must lie on one file system, otherwise the rename fails.
    if (std::rename(nativePath(from).constData(), nativePath(to).constData()) != 0)
        fail(to, errorSource);
    syncFolderOf(to);
}

}  // namespace shell::durable
