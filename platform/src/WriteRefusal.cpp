#include "WriteRefusal.h"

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

// Writes one block of zeros at `at`; the errno of the first refused write, 0 where all was taken.
int writeBlockAt(int fd, off_t at)
{
    static constexpr std::array<char, kProbeBlock> zeros{};
    off_t written = 0;
    while (written < kProbeBlock) {
        const ssize_t n =
            ::pwrite(fd, zeros.data() + written, static_cast<size_t>(kProbeBlock - written), at + written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : 0;
        written += n;
    }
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

}  // namespace platform
