#include "platform/OutputFile.h"

#include "platform/WholeWrites.h"
#include "platform/WorkFileLock.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The file a path names, through any links; the path itself where it names no link.
QString linkedFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    return info.exists() ? info.canonicalFilePath() : info.symLinkTarget();
}

// Flushes the folder of path, so that a rename in it survives a crash. Some file systems cannot
// flush a folder; the rename has been made either way.
void syncFolderOfOutput(const QString& path)
{
    const int folder =
        ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    static_cast<void>(::fsync(folder));
    static_cast<void>(::close(folder));
}

}  // namespace

// Writes to a descriptor in blocks and remembers the first failure's errno.
class OutputFile::Device : public QIODevice {
public:
    static constexpr qsizetype BlockSize = 64 * 1024;

    explicit Device(int fd) : fd_(fd)
    {
        block_.reserve(BlockSize);
        QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    ~Device() override
    {
        // A descriptor not closed by finish() belongs to a file that is being discarded.
        if (fd_ >= 0)
            static_cast<void>(::close(fd_));
    }

    bool isSequential() const override { return false; }
    qint64 size() const override
    {
        struct stat info {};
        if (fd_ < 0 || ::fstat(fd_, &info) != 0)
            return 0;
        const off_t at = ::lseek(fd_, 0, SEEK_CUR);
        return std::max<qint64>(info.st_size, at < 0 ? 0 : at + block_.size());
    }
    bool seek(qint64 pos) override
    {
        if (!writeBlock())
            return false;
        if (::lseek(fd_, pos, SEEK_SET) < 0) {
            note(errno);
            return false;
        }
        return QIODevice::seek(pos);
    }

    int error() const { return error_; }

    // Closes a device or pipe written as it is; false with error() on a failure.
    bool closeDirect()
    {
        const bool written = writeBlock();
        const int fd = std::exchange(fd_, -1);
        if (::close(fd) != 0 && written)
            note(errno);
        QIODevice::close();
        return error_ == 0;
    }

    // Writes the file to the disk, gives it the permissions of original and closes it; false with
    // error() on a failure.
    bool finish(const QString& original)
    {
        if (!writeBlock())
            return false;
        platform::keepPermissionsOf(fd_, original);
        const int fd = std::exchange(fd_, -1);
        const bool synced = ::fsync(fd) == 0;
        if (!synced)
            note(errno);
        if (::close(fd) != 0 && synced)
            note(errno);
        QIODevice::close();
        return error_ == 0;
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (block_.size() + size > BlockSize && !writeBlock())
            return -1;
        if (size >= BlockSize)
            return writeAll(data, size) ? size : -1;
        if (!failed())
            block_.append(data, size);
        return failed() ? -1 : size;
    }

private:
    // Whether a write failed; errno is then its cause, for callers that look there.
    bool failed() const
    {
        if (error_ != 0)
            errno = error_;
        return error_ != 0;
    }

    bool writeBlock()
    {
        const bool written = writeAll(block_.constData(), block_.size());
        block_.clear();
        return written;
    }

    bool writeAll(const char* data, qint64 size)
    {
        if (failed())
            return false;
        if (fd_ < 0)
            note(EBADF);
        else if (const int refused = writeWhole(fd_, data, static_cast<std::size_t>(size)); refused != 0)
            note(refused);
        return !failed();
    }

    void note(int error)
    {
        if (error_ == 0)
            error_ = error != 0 ? error : EIO;
    }

    int fd_;
    int error_ = 0;
    QByteArray block_;
};

OutputFile::OutputFile(const QString& path) : path_(path), target_(linkedFile(path)) {}

OutputFile::~OutputFile()
{
    discard();
}

bool OutputFile::open()
{
    discard();
    error_ = 0;
    readOnly_ = !mayReplaceFile(target_);
    if (readOnly_)
        return false;
    struct stat existing {};
    const QByteArray target = QFile::encodeName(target_);
    const bool replacing = ::stat(target.constData(), &existing) == 0;
    if (replacing && !S_ISREG(existing.st_mode)) {
        // A device or a pipe is written as it is: it cannot be replaced, and a folder fails here.
        const int fd = ::open(target.constData(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return fail(errno);
        device_ = std::make_unique<Device>(fd);
        return true;
    }
    // What killed writes of this file left beside it goes; a live writer's file stays.
    const QString fileName = QFileInfo(target_).fileName();
    removeLeftoverWorkFiles(QFileInfo(target_).absolutePath(), [&](const QString& name) {
        return isHiddenWorkFile(name) && isHiddenWorkFileOf(name, fileName);
    });
    // Locked while it is written, so that no sweep takes it for a leftover. Until it is written, a
    // file that takes another's permissions is its owner's alone.
    const QString beside = hiddenWorkFile(target_);
    WorkFileLock live = createLockedWorkFile(beside, replacing);
    if (!live.held())
        return fail(errno);
    const int fd = ::fcntl(live.descriptor(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        const int cause = errno;
        static_cast<void>(::unlink(QFile::encodeName(beside).constData()));
        return fail(cause);
    }
    beside_ = beside;
    live_ = std::move(live);
    device_ = std::make_unique<Device>(fd);
    return true;
}

QIODevice& OutputFile::device()
{
    if (!device_)
        device_ = std::make_unique<Device>(-1);
    return *device_;
}

bool OutputFile::commit()
{
    if (!device_ || !device_->isOpen())
        return false;
    if (beside_.isEmpty()) {
        const bool written = device_->closeDirect();
        return written || fail(device_->error());
    }
    if (!device_->finish(target_))
        return fail(device_->error());
    if (std::rename(QFile::encodeName(beside_).constData(), QFile::encodeName(target_).constData()) != 0)
        return fail(errno);
    beside_.clear();
    device_.reset();
    live_ = WorkFileLock();
    syncFolderOfOutput(target_);
    return true;
}

int OutputFile::error() const
{
    return error_ != 0 ? error_ : device_ ? device_->error() : 0;
}

bool OutputFile::readOnly() const
{
    return readOnly_;
}

const QString& OutputFile::path() const
{
    return path_;
}

bool OutputFile::fail(int error)
{
    if (error_ == 0)
        error_ = error != 0 ? error : EIO;
    discard();
    return false;
}

void OutputFile::discard()
{
    device_.reset();
    if (!beside_.isEmpty())
        static_cast<void>(::unlink(QFile::encodeName(beside_).constData()));
    beside_.clear();
    live_ = WorkFileLock();
}

bool mayReplaceFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    if (::faccessat(AT_FDCWD, name.constData(), F_OK, AT_EACCESS) != 0)
        return true;
    return ::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) == 0;
}

}  // namespace platform
