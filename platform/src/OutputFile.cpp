#include "platform/OutputFile.h"

#include "platform/WorkFileLock.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <cerrno>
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

// Unbuffered writes to a descriptor that remember the first failure's errno.
class OutputFile::Device : public QIODevice {
public:
    explicit Device(int fd) : fd_(fd) { QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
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
        return fd_ >= 0 && ::fstat(fd_, &info) == 0 ? info.st_size : 0;
    }
    bool seek(qint64 pos) override
    {
        if (error_ != 0 || fd_ < 0 || ::lseek(fd_, pos, SEEK_SET) < 0) {
            note(errno);
            return false;
        }
        return QIODevice::seek(pos);
    }

    int error() const { return error_; }

    // Closes a device or pipe written as it is; false with error() on a failure.
    bool closeDirect()
    {
        const int fd = std::exchange(fd_, -1);
        if (::close(fd) != 0)
            note(errno);
        QIODevice::close();
        return error_ == 0;
    }

    // Writes the file to the disk, gives it the permissions of original and closes it; false with
    // error() on a failure.
    bool finish(const QString& original)
    {
        if (error_ != 0)
            return false;
        platform::keepPermissionsOf(fd_, original);
        const int fd = fd_;
        fd_ = -1;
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
        if (error_ != 0)
            return -1;
        qint64 left = size;
        while (left > 0) {
            const ssize_t written = ::write(fd_, data, static_cast<size_t>(left));
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                note(errno);
                return -1;
            }
            data += written;
            left -= written;
        }
        return size;
    }

private:
    void note(int error)
    {
        if (error_ == 0)
            error_ = error != 0 ? error : EIO;
    }

    int fd_;
    int error_ = 0;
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
    // Until it is written, a file that takes another's permissions is its owner's alone.
    const QString beside = hiddenWorkFile(target_);
    const int fd = ::open(QFile::encodeName(beside).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                          replacing ? 0600 : 0666);
    if (fd < 0)
        return fail(errno);
    beside_ = beside;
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
}

bool mayReplaceFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    if (::faccessat(AT_FDCWD, name.constData(), F_OK, AT_EACCESS) != 0)
        return true;
    return ::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) == 0;
}

}  // namespace platform
