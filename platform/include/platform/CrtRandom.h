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
        state_ = (state_ * Multiplier + Increment) & 0xFFFFFFFFu;
        return static_cast<int>((state_ >> 16) & 0x7FFFu);
    }

    // The next four numbers, as four calls of next() give them, each computed from the state
    // directly (x·aᵏ + c·(aᵏ⁻¹ + … + 1)) so that none waits for the one before.
    void nextFour(int (&out)[4])
    {
        const uint32_t x = static_cast<uint32_t>(state_);
        uint32_t multiplier = 1;
        uint32_t increment = 0;
        uint32_t after = x;
        for (int k = 0; k < 4; ++k) {
            increment = increment * Multiplier + Increment;
            multiplier *= Multiplier;
            after = x * multiplier + increment;
            out[k] = static_cast<int>((after >> 16) & 0x7FFFu);
        }
        state_ = after;
    }

private:
    static constexpr uint32_t Multiplier = 214013u;
    static constexpr uint32_t Increment = 2531011u;

    // 32 bits held in a 64-bit word: no store of a 32-bit integer can alias it, so loops that
    // draw and store keep it in a register.
    uint64_t state_;
};

}  // namespace platform
