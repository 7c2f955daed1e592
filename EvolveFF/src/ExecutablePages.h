#pragma once

// Pages that hold machine code made at run time, never writable and executable at once. Where the
// system allows, the pages are one memory file mapped twice, a writable view and an executable
// view: new code is copied through the one and runs from the other, so that code made again and
// again costs no system call until it outgrows the pages (they grow to at least twice their size).
// Elsewhere they are written while not executable and then made read-only and executable.

#include <cstddef>
#include <cstdint>

namespace engine::native {

class ExecutablePages {
public:
    ExecutablePages() = default;
    ~ExecutablePages();
    ExecutablePages(const ExecutablePages&) = delete;
    ExecutablePages& operator=(const ExecutablePages&) = delete;

    // Holds a copy of `code`, ready to run, in place of what it held; false (holding nothing) when
    // the system refuses pages or executable pages.
    bool assign(const uint8_t* code, size_t size);

    const uint8_t* data() const { return executable_; }

    // How many times the pages of every ExecutablePages of the process were mapped, unmapped or
    // had their protection changed.
    static uint64_t mappingChanges();

private:
    bool reserve(size_t bytes);
    bool mapViews(size_t bytes);
    bool mapPrivate(size_t bytes);
    void release();

    int file_ = -1;                // the memory file of the two views; -1 for private pages
    uint8_t* writable_ = nullptr;  // the writable view; private pages: the pages themselves
    const uint8_t* executable_ = nullptr;
    size_t capacity_ = 0;
    bool viewsRefused_ = false;  // the system refused two views once: private pages from then on
};

}  // namespace engine::native
