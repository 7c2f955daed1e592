#pragma once

#include "EngineDefs.h"
#include "EngineOutput.h"

#include <cstddef>
#include <initializer_list>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

namespace engine {

// Product of array dimensions; SIZE_MAX (which no allocation can satisfy) for a negative
// dimension or an overflow.
inline size_t ElementCount(std::initializer_list<long long> dimensions)
{
    size_t count = 1;
    for (const long long d : dimensions) {
        if (d < 0)
            return std::numeric_limits<size_t>::max();
        const size_t n = static_cast<size_t>(d);
        if (n != 0 && count > std::numeric_limits<size_t>::max() / n)
            return std::numeric_limits<size_t>::max();
        count *= n;
    }
    return count;
}

// Arrays of at most this many bytes keep their memory when released: the next call reuses it
// instead of asking the system for fresh pages (each first touch of a page is a fault) and giving
// them back. Larger arrays are freed as they are released.
inline constexpr size_t KeptArrayBytes = size_t{1} << 20;

template <typename T, typename A>
bool KeepsMemory(const std::vector<T, A>& array)
{
    return array.capacity() <= KeptArrayBytes / sizeof(T);
}

// Replaces `array` by `count` value-initialised elements; false, with `array` empty, when the
// memory cannot be had.
template <typename T, typename A>
bool TryAllocate(std::vector<T, A>& array, size_t count)
{
    try {
        if (count <= array.capacity() && KeepsMemory(array)) {
            array.assign(count, T{});
            return true;
        }
        std::vector<T, A>(count).swap(array);
        return true;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {  // more elements than an array can hold
    }
    std::vector<T, A>().swap(array);
    return false;
}

// TryAllocate that reports a failure as "Error! No memory for <name>!!" on the error stream (and on
// standard error when asked).
template <typename T, typename A>
bool AllocateNamed(std::vector<T, A>& array, size_t count, const char* name, bool alsoStandardError = false)
{
    if (TryAllocate(array, count))
        return true;
    ReportNoMemory(name, alsoStandardError);
    return false;
}

// AllocateNamed for scratch kept from one call to the next: allocates only when the element count
// changes; the elements then hold whatever the last use left.
template <typename T, typename A>
bool KeepNamed(std::vector<T, A>& array, size_t count, const char* name)
{
    return array.size() == count || AllocateNamed(array, count, name);
}

// Empties `array`; its memory is freed unless it is small enough to keep (KeptArrayBytes).
template <typename T, typename A>
void Release(std::vector<T, A>& array)
{
    if (KeepsMemory(array))
        array.clear();
    else
        std::vector<T, A>().swap(array);
}

}  // namespace engine
