#pragma once

#include <cstdint>

namespace platform {

// 15-bit linear congruential generator: x = x * 214013 + 2531011, result (x >> 16) & 0x7FFF.
class CrtRandom {
public:
    static constexpr int Max = 0x7FFF;

    explicit CrtRandom(uint32_t seed = 1) : state_(seed) {}
    void seed(uint32_t s) { state_ = s; }
    int next()
    {
        state_ = (state_ * 214013u + 2531011u) & 0xFFFFFFFFu;
        return static_cast<int>((state_ >> 16) & 0x7FFFu);
    }

private:
    // 32 bits held in a 64-bit word: no store of a 32-bit integer can alias it, so loops that
    // draw and store keep it in a register.
    uint64_t state_;
};

}  // namespace platform
