// Preloaded (LD_PRELOAD) into a test run again by filetest::FaultyFolder: the calls on the files of
// one folder fail as a file system's that a test cannot make otherwise.
//   SOLVENAR_TEST_NO_LOCKS_FOLDER: flock and fcntl's record locks fail with the errno
//     SOLVENAR_TEST_NO_LOCKS_ERRNO, as on an NFS mount without its lock daemon (ENOLCK) or a file
//     system that has no locks (EOPNOTSUPP).
//   SOLVENAR_TEST_FAILING_WRITES_FOLDER: the files whose names end in ".tmp" are written up to
//     their first kGoodBytes; from the first write past that on, every write to them fails with
//     EIO, as on a device that fails while it is written. Other files there (journals) are written.
// Other files and other calls go to the C library.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The path of the open file fd; false where it has none.
bool pathOf(int fd, char (&path)[4096])
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t size = ::readlink(link, path, sizeof path - 1);
    if (size <= 0)
        return false;
    path[size] = '\0';
    return true;
}

// Whether the open file fd lies in the folder that the variable `folder` names, with a name that
// ends in `suffix`.
bool inFaultyFolder(const char* variable, int fd, const char* suffix = "")
{
    const char* folder = std::getenv(variable);
    char path[4096];
    if (folder == nullptr || *folder == '\0' || !pathOf(fd, path))
        return false;
    const std::size_t length = std::strlen(folder);
    const std::size_t size = std::strlen(path);
    const std::size_t ending = std::strlen(suffix);
    return std::strncmp(path, folder, length) == 0 && path[length] == '/' && size >= ending &&
           std::strcmp(path + size - ending, suffix) == 0;
}

bool withoutLocks(int fd)
{
    return inFaultyFolder("SOLVENAR_TEST_NO_LOCKS_FOLDER", fd);
}

constexpr off_t kGoodBytes = 8192;

// Set by the first write that fails.
bool deviceFailed = false;

// Whether the write of `size` bytes to fd at `at` (its offset where negative) fails.
bool failsWrite(int fd, size_t size, off_t at)
{
    if (!inFaultyFolder("SOLVENAR_TEST_FAILING_WRITES_FOLDER", fd, ".tmp"))
        return false;
    if (at < 0)
        at = ::lseek(fd, 0, SEEK_CUR);
    if (at + static_cast<off_t>(size) > kGoodBytes)
        deviceFailed = true;
    return deviceFailed;
}

int refused(int error)
{
    errno = error;
    return -1;
}

int refusedLock()
{
    const char* given = std::getenv("SOLVENAR_TEST_NO_LOCKS_ERRNO");
    return refused(given != nullptr ? std::atoi(given) : ENOLCK);
}

bool isLockCommand(int command)
{
    switch (command) {
    case F_GETLK:
    case F_SETLK:
    case F_SETLKW:
    case F_OFD_GETLK:
    case F_OFD_SETLK:
    case F_OFD_SETLKW:
        return true;
    default:
        return false;
    }
}

template <typename Function>
Function next(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

using Fcntl = int (*)(int, int, ...);

int lockOrForward(Fcntl real, int fd, int command, void* argument)
{
    if (isLockCommand(command) && withoutLocks(fd))
        return refusedLock();
    return real(fd, command, argument);
}

}  // namespace

// Exported in spite of the build's hidden visibility, so that they stand in for the C library's.
extern "C" {

// Tells the test that it runs with this library.
[[gnu::visibility("default")]] int solvenar_file_faults_preloaded = 1;

[[gnu::visibility("default")]] int flock(int fd, int operation) noexcept
{
    static const auto real = next<int (*)(int, int)>("flock");
    return withoutLocks(fd) ? refusedLock() : real(fd, operation);
}

// Every command's third argument, where it has one, is an int or a pointer: it is passed on as a
// pointer-sized value, as the C library reads it.
[[gnu::visibility("default")]] int fcntl(int fd, int command, ...)
{
    static const auto real = next<Fcntl>("fcntl");
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    return lockOrForward(real, fd, command, argument);
}

[[gnu::visibility("default")]] int fcntl64(int fd, int command, ...)
{
    static const auto real = next<Fcntl>("fcntl64");
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    return lockOrForward(real, fd, command, argument);
}

[[gnu::visibility("default")]] ssize_t write(int fd, const void* data, size_t size)
{
    static const auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
    return failsWrite(fd, size, -1) ? refused(EIO) : real(fd, data, size);
}

[[gnu::visibility("default")]] ssize_t pwrite(int fd, const void* data, size_t size, off_t at)
{
    static const auto real = next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    return failsWrite(fd, size, at) ? refused(EIO) : real(fd, data, size, at);
}

[[gnu::visibility("default")]] ssize_t pwrite64(int fd, const void* data, size_t size, off64_t at)
{
    static const auto real = next<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    return failsWrite(fd, size, static_cast<off_t>(at)) ? refused(EIO) : real(fd, data, size, at);
}
}
