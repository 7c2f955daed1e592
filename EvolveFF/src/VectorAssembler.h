#pragma once

// Encodes the few x86-64 instructions of the native chromosomes into bytes: AVX arithmetic on
// four doubles in ymm registers (operands in registers or at a general register plus an offset),
// and the loop around it. The bytes run only after ExecutablePages has taken them.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::native {

// Packed-double operations of the 0F map (prefix 66).
enum class VectorOp : uint8_t {
    Or = 0x56,
    Xor = 0x57,
    Add = 0x58,
    Mul = 0x59,
    Sub = 0x5C,
    Div = 0x5E,
};

// The general registers in use: the arguments of the System V calling convention.
enum class Gpr : uint8_t {
    Rcx = 1,
    Rdx = 2,
    Rsi = 6,
    Rdi = 7,
    R8 = 8,
};

// 32 bytes at base + offset.
struct Memory {
    Gpr base;
    int32_t offset = 0;
};

class VectorAssembler {
public:
    static constexpr int Registers = 16;

    // ymm dst = ymm a OP ymm b
    void op(VectorOp op, int dst, int a, int b);
    // ymm dst = ymm a OP [m]
    void op(VectorOp op, int dst, int a, Memory m);
    // ymm dst = [m]
    void load(int dst, Memory m);
    // [m] = ymm src
    void store(Memory m, int src);
    // ymm dst = ymm src
    void copy(int dst, int src);

    // The loop: `here()` before its body, then `repeatWhileDecrementing`, which advances the
    // pointer registers, counts the counter down and jumps back to `start` until it is 0.
    size_t here() const { return size_; }
    void add(Gpr r, int8_t value);
    void decrementAndRepeat(Gpr counter, size_t start);
    void zeroUpperAndReturn();

    // Pads with int3 up to a multiple of `alignment` bytes, a power of 2 up to 16 (for entry
    // points, never executed).
    void align(size_t alignment);

    const uint8_t* code() const { return code_.data(); }
    size_t size() const { return size_; }
    void clear() { size_ = 0; }

private:
    struct Bytes;
    static Bytes Vex(uint8_t opcode, int reg, int source, bool extendedRm);
    static Bytes Rex(Gpr rm);
    static void ModrmRegister(Bytes& bytes, int reg, int rm);
    static void ModrmMemory(Bytes& bytes, int reg, Memory m);
    void put(const Bytes& bytes);

    std::vector<uint8_t> code_;
    size_t size_ = 0;
};

}  // namespace engine::native
