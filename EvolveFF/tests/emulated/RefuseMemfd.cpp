// Preloaded (LD_PRELOAD) into the engine's tests on emulated processors: memfd_create fails, as on a
// system without it, so that the engine keeps its code pages on one mapping, written and then made
// executable. User-mode emulation does not see code written through the second, writable view of a
// memory file and would run what the executable view held before.
#include <sys/mman.h>

#include <cerrno>

// Exported in spite of the build's hidden visibility, so that it stands in for the C library's.
extern "C" [[gnu::visibility("default")]] int memfd_create(const char*, unsigned int) noexcept
{
    errno = ENOSYS;
    return -1;
}
