#include "ProcessorVectors.h"

#include <algorithm>
#include <atomic>

namespace engine {

namespace {

VectorLevel Detected()
{
#if defined(__x86_64__) && defined(__linux__)
    // The checks include the system's saving of the registers' state. A level's code may use every
    // instruction of the levels below it (code compiled for AVX-512F uses AVX2's), so each level
    // asks for those too; none uses FMA apart from AVX-512F's own.
    __builtin_cpu_init();
    const bool avx = __builtin_cpu_supports("avx") && __builtin_cpu_supports("sse4.1");
    const bool avx2 = avx && __builtin_cpu_supports("avx2");
    if (avx2 && __builtin_cpu_supports("avx512f"))
        return VectorLevel::Avx512;
    if (avx2)
        return VectorLevel::Avx2;
    if (avx)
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

const char* VectorLevelName(VectorLevel level)
{
    switch (level) {
    case VectorLevel::Avx512:
        return "AVX-512F";
    case VectorLevel::Avx2:
        return "AVX2";
    case VectorLevel::Avx:
        return "AVX";
    default:
        return "baseline";
    }
}

namespace testhook {
void CapProcessorVectors(VectorLevel widest)
{
    cap.store(widest, std::memory_order_relaxed);
}
}  // namespace testhook

}  // namespace engine
