/*
 * Each assign replaces the whole code: reserve finds room, the bytes are copied through writable_,
 * and they run at executable_. reserve tries the two views first and falls back to private pages,
 * whose protection assign has to switch before and after the copy. With pages held, a negative
 * file_ is what marks them as private. The mapping helpers add to one counter shared by the whole
 * process.
 */
#include "ExecutablePages.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

namespace engine::native {

namespace {

// The least the pages grow to: the code of a population of a few hundred chromosomes.
constexpr size_t LeastCapacity = 256 * 1024;

// Relaxed order is enough, since the count guards no other memory. Calls that the system refuses
// count too, because the helpers add before they call.
std::atomic<uint64_t> changes{0};

void* Map(size_t bytes, int protection, int flags, int file)
{
    changes.fetch_add(1, std::memory_order_relaxed);
    return mmap(nullptr, bytes, protection, flags, file, 0);
}

void Unmap(const void* pages, size_t bytes)
{
    changes.fetch_add(1, std::memory_order_relaxed);
    munmap(const_cast<void*>(pages), bytes);
}

bool Protect(void* pages, size_t bytes, int protection)
{
    changes.fetch_add(1, std::memory_order_relaxed);
    return mprotect(pages, bytes, protection) == 0;
}

}  // namespace

ExecutablePages::~ExecutablePages()
{
    release();
}

uint64_t ExecutablePages::mappingChanges()
{
    return changes.load(std::memory_order_relaxed);
}

void ExecutablePages::release()
{
    if (writable_ != nullptr)
        Unmap(writable_, capacity_);
    // Private pages have both pointers equal and must be unmapped only once.
    if (executable_ != nullptr && executable_ != writable_)
        Unmap(executable_, capacity_);
    if (file_ >= 0)
        close(file_);
    file_ = -1;
    writable_ = nullptr;
    executable_ = nullptr;
    capacity_ = 0;
}

// Pages for `bytes` of code: the ones held while they are large enough, else new ones of at least
// twice their size.
bool ExecutablePages::reserve(size_t bytes)
{
    if (bytes <= capacity_)
        return true;
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // With 262,144 bytes held, a request for 300,000 gives max(300,000, 524,288, 262,144) =
    // 524,288.
    const size_t wanted = std::max({bytes, 2 * capacity_, LeastCapacity});
    const size_t pages = (wanted + page - 1) / page * page;
    // The old code is dropped, not moved, so pointers taken from data() end here.
    release();
    if (!viewsRefused_ && mapViews(pages))
        return true;
    viewsRefused_ = true;
    return mapPrivate(pages);
}

bool ExecutablePages::mapViews(size_t bytes)
{
    file_ = memfd_create("solvenar-code", MFD_CLOEXEC);
    if (file_ < 0)
        return false;
    void* writable = MAP_FAILED;
    void* executable = MAP_FAILED;
    if (ftruncate(file_, static_cast<off_t>(bytes)) == 0) {
        writable = Map(bytes, PROT_READ | PROT_WRITE, MAP_SHARED, file_);
        executable = Map(bytes, PROT_READ | PROT_EXEC, MAP_SHARED, file_);
    }
    if (writable != MAP_FAILED)
        writable_ = static_cast<uint8_t*>(writable);
    if (executable != MAP_FAILED)
        executable_ = static_cast<const uint8_t*>(executable);
    // Set before the check: if only one view was mapped, release needs the size to unmap it.
    capacity_ = bytes;
    if (writable_ == nullptr || executable_ == nullptr) {
        release();
        return false;
    }
    return true;
}

bool ExecutablePages::mapPrivate(size_t bytes)
{
    void* mapped = Map(bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1);
    if (mapped == MAP_FAILED)
        return false;
    writable_ = static_cast<uint8_t*>(mapped);
    executable_ = writable_;
    capacity_ = bytes;
    return true;
}

// Code larger than the private pages skips the first switch, since reserve replaces them with new
// writable ones.
bool ExecutablePages::assign(const uint8_t* code, size_t size)
{
    // Private pages that are held are executable until they are made writable again.
    if (file_ < 0 && writable_ != nullptr && size <= capacity_ &&
        !Protect(writable_, capacity_, PROT_READ | PROT_WRITE)) {
        release();
        return false;
    }
    // Asking for at least one byte gives empty code pages too, so data() is not null after
    // success.
    if (!reserve(std::max<size_t>(size, 1)))
        return false;
    if (size > 0)
        std::memcpy(writable_, code, size);
    if (file_ < 0 && !Protect(writable_, capacity_, PROT_READ | PROT_EXEC)) {
        release();
        return false;
    }
    return true;
}

}  // namespace engine::native
