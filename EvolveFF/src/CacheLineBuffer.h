#pragma once

// Storage that starts on a cache line: vector loops never split a load or store, and rows padded
// to whole lines can be written a line at a time.

#include <cstddef>
#include <new>
#include <vector>

namespace engine {

// Doubles per cache line.
constexpr size_t LineDoubles = 8;

// n rounded up to whole cache lines of doubles.
constexpr size_t WholeLines(size_t n)
{
    return (n + LineDoubles - 1) / LineDoubles * LineDoubles;
}

template <typename T>
struct CacheLineAllocator {
    using value_type = T;
    static constexpr std::align_val_t Alignment{64};

    CacheLineAllocator() = default;
    template <typename U>
    CacheLineAllocator(const CacheLineAllocator<U>&)
    {
    }
    T* allocate(size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), Alignment)); }
    void deallocate(T* p, size_t n) { ::operator delete(p, n * sizeof(T), Alignment); }
    template <typename U>
    bool operator==(const CacheLineAllocator<U>&) const
    {
        return true;
    }
};

using LineBuffer = std::vector<double, CacheLineAllocator<double>>;

}  // namespace engine
