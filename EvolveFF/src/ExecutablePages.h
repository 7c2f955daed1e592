#pragma once

// Pages that hold machine code made at run time: written while they are not executable, then made
// read-only and executable (never writable and executable at once).

#include <cstddef>
#include <cstdint>

namespace engine::native {

class ExecutablePages {
public:
    ExecutablePages() = default;
    ~ExecutablePages();
    ExecutablePages(const ExecutablePages&) = delete;
    ExecutablePages& operator=(const ExecutablePages&) = delete;

    // Holds a copy of `code`, ready to run; false (holding nothing) when the system refuses
    // pages or executable pages.
    bool assign(const uint8_t* code, size_t size);

    const uint8_t* data() const { return pages_; }

private:
    void release();

    uint8_t* pages_ = nullptr;
    size_t capacity_ = 0;
};

}  // namespace engine::native
