/*
 * Loops over partial writes until the whole buffer is taken, at the descriptor's own position when
 * `at` is negative.
 */
#include "platform/WholeWrites.h"

#include <cerrno>

#include <unistd.h>

namespace platform {

int writeWhole(int fd, const char* data, std::size_t size, off_t at)
{
    while (size > 0) {
        const ssize_t written = at < 0 ? ::write(fd, data, size) : ::pwrite(fd, data, size, at);
        if (written < 0 && errno == EINTR)
            continue;
        // A write that takes nothing sets no errno, and retrying it could loop forever.
        if (written <= 0)
            return written < 0 ? errno : EIO;
        data += written;
        size -= static_cast<std::size_t>(written);
        if (at >= 0)
            at += written;
    }
    return 0;
}

}  // namespace platform
