#pragma once

#include <sys/types.h>

#include <cstddef>

namespace platform {

// Writes all `size` bytes of data to the descriptor fd, at its offset or, with `at` not negative,
// at that offset (the descriptor's own offset then stays), over short writes and interruptions
// (EINTR). 0 where all was written; else the errno of the write that failed, EIO for a write that
// took nothing.
int writeWhole(int fd, const char* data, std::size_t size, off_t at = -1);

}  // namespace platform
