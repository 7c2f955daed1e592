#include "ExecutablePages.h"

#include <algorithm>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

namespace engine::native {

ExecutablePages::~ExecutablePages()
{
    release();
}

void ExecutablePages::release()
{
    if (pages_ != nullptr)
        munmap(pages_, capacity_);
    pages_ = nullptr;
    capacity_ = 0;
}

bool ExecutablePages::assign(const uint8_t* code, size_t size)
{
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t pages = (std::max<size_t>(size, 1) + page - 1) / page * page;
    if (pages > capacity_) {
        release();
        void* mapped = mmap(nullptr, pages, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            return false;
        pages_ = static_cast<uint8_t*>(mapped);
        capacity_ = pages;
    } else if (mprotect(pages_, capacity_, PROT_READ | PROT_WRITE) != 0) {
        release();
        return false;
    }
    if (size > 0)
        std::memcpy(pages_, code, size);
    if (mprotect(pages_, capacity_, PROT_READ | PROT_EXEC) != 0) {
        release();
        return false;
    }
    return true;
}

}  // namespace engine::native
