#include "WriteRefusal.h"

#include "platform/WholeWrites.h"

#include <QFile>

#include <array>
#include <cerrno>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr off_t kProbeBlock = 4096;

// Whether a block past `size` would pass the file size limit of this process: a write there would
// raise the signal that ends it.
bool passesSizeLimit(off_t size)
{
    rlimit limit{};
    return ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
           static_cast<rlim_t>(size + kProbeBlock) > limit.rlim_cur;
}

// Writes one block of zeros at `at` and syncs it; the errno of the first refusal, 0 where all was taken.
int writeBlockAt(int fd, off_t at)
{
    static constexpr std::array<char, kProbeBlock> zeros{};
    if (const int refused = writeWhole(fd, zeros.data(), zeros.size(), at); refused != 0)
        return refused;
    return ::fdatasync(fd) == 0 ? 0 : errno;
}

}  // namespace

int writeRefusal(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return 0;
    struct stat info {};
    int refusal = 0;
    if (::fstat(fd, &info) == 0) {
        refusal = passesSizeLimit(info.st_size) ? EFBIG : writeBlockAt(fd, info.st_size);
        // The file is the caller's to remove; a length left longer changes nothing of its answer.
        static_cast<void>(::ftruncate(fd, info.st_size));
    }
    static_cast<void>(::close(fd));
    return refusal;
}

int creationRefusal(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return errno == EEXIST ? 0 : errno;
    // Made only to see that it can be: nothing was written.
    static_cast<void>(::close(fd));
    static_cast<void>(::unlink(name.constData()));
    return 0;
}

}  // namespace platform
