#include "ProcessorVectors.h"

#include <algorithm>
#include <atomic>

namespace engine {

namespace {

VectorLevel Detected()
{
#if defined(__x86_64__) && defined(__linux__)
    // The checks include the system's saving of the registers' state.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f"))
        return VectorLevel::Avx512;
    if (__builtin_cpu_supports("avx2"))
        return VectorLevel::Avx2;
    if (__builtin_cpu_supports("avx"))
        return VectorLevel::Avx;
#endif
    return VectorLevel::Baseline;
}

// Set by the engine's tests and benchmarks.
std::atomic<VectorLevel> cap{VectorLevel::Avx512};

}  // namespace

VectorLevel ProcessorVectors()
{
    static const VectorLevel detected = Detected();
    return std::min(detected, cap.load(std::memory_order_relaxed));
}

namespace testhook {
void CapProcessorVectors(VectorLevel widest)
{
    cap.store(widest, std::memory_order_relaxed);
}
}  // namespace testhook

}  // namespace engine
