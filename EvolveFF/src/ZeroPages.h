#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// Memory for arrays sized by a count that a run file states before its rows are read (the samples,
// the user functions' values): zero pages of the system, which cost nothing until written. A file
// that claims millions of samples and holds ten thus costs ten rows, not the claim.
template <typename T>
struct ZeroPageAllocator {
    static_assert(std::is_trivial_v<T>, "elements start as all-zero bytes");
    using value_type = T;

    ZeroPageAllocator() = default;
    template <typename U>
    ZeroPageAllocator(const ZeroPageAllocator<U>&)
    {
    }
    T* allocate(size_t n)
    {
        void* memory = std::calloc(n, sizeof(T));
        if (memory == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(memory);
    }
    void deallocate(T* p, size_t) { std::free(p); }
    // Value-initialisation writes nothing: calloc's zeros are the elements' values.
    template <typename U>
    void construct(U*) noexcept
    {
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <typename U>
    bool operator==(const ZeroPageAllocator<U>&) const
    {
        return true;
    }
};

using ZeroedDoubles = std::vector<double, ZeroPageAllocator<double>>;

}  // namespace engine
