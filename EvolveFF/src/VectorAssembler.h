#pragma once

// Encodes the few x86-64 instructions of the native chromosomes into bytes: arithmetic on packed
// doubles, four in ymm registers (AVX) or eight in zmm registers (AVX-512F), with operands in
// registers or at a general register plus an offset, and the loop around it. The bytes run only
// after ExecutablePages has taken them.

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace engine::native {

// The width of the vector registers that the code uses.
enum class Width : uint8_t {
    Ymm,  // 32 bytes, four doubles (VEX)
    Zmm,  // 64 bytes, eight doubles (EVEX)
};

constexpr size_t LanesOf(Width width)
{
    return width == Width::Zmm ? 8 : 4;
}

// Packed-double operations of the 0F map (prefix 66). Or and Xor act on bits alone; in zmm
// registers they are encoded as the integer forms of AVX-512F (vporq, vpxorq). The unpacks take
// the low (high) double of each 128-bit lane of a and b, in turn.
enum class VectorOp : uint8_t {
    UnpackLow = 0x14,
    UnpackHigh = 0x15,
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

// A vector's bytes at base + offset.
struct Memory {
    Gpr base;
    int32_t offset = 0;
};

class VectorAssembler {
public:
    // Vector registers of each width: zmm code also has registers 16 … 31.
    static constexpr int Registers = 16;
    static constexpr int ZmmRegisters = 32;

    explicit VectorAssembler(Width width = Width::Ymm) : width_(width) {}

    Width width() const { return width_; }

    // dst = a OP b
    void op(VectorOp op, int dst, int a, int b);
    // dst = a OP [m]
    void op(VectorOp op, int dst, int a, Memory m);
    // dst = [m]
    void load(int dst, Memory m);
    // [m] = src
    void store(Memory m, int src);
    // dst = src
    void copy(int dst, int src);
    // acc = a × b + acc, rounded once (vfmadd231pd; zmm code only).
    void multiplyAdd(int acc, int a, int b);
    // dst = the 128-bit lanes (a.lane[i0], a.lane[i1], b.lane[i2], b.lane[i3]) for
    // lanes = i0 | i1 << 2 | i2 << 4 | i3 << 6 (vshuff64x2; zmm code only).
    void shuffleLanes(int dst, int a, int b, uint8_t lanes);

    // The loop: `here()` before its body; after it `add` advances the pointer registers and
    // `decrementAndRepeat` counts the counter down and jumps back to `start` until it is 0.
    size_t here() const { return size_; }
    void add(Gpr r, int8_t value);
    void add(Gpr r, int32_t value);
    void decrementAndRepeat(Gpr counter, size_t start);
    void zeroUpperAndReturn();

    // Pads with int3 up to a multiple of `alignment` bytes, a power of 2 up to 16 (for entry
    // points, never executed).
    void align(size_t alignment);

    const uint8_t* code() const { return code_.data(); }
    size_t size() const { return size_; }
    void clear() { size_ = 0; }
    // Drops the bytes from `size` on.
    void truncate(size_t size) { size_ = size < size_ ? size : size_; }

private:
    // Room for the longest instruction at the end of the code; the pointer to write it at.
    uint8_t* room();
    void finish(const uint8_t* end) { size_ = static_cast<size_t>(end - code_.data()); }
    // rm: the r/m register, or the base's number for a memory operand (`memory`).
    uint8_t* prefix(uint8_t* p, uint8_t opcode, int reg, int source, int rm, bool memory) const;
    static uint8_t* Vex(uint8_t* p, uint8_t opcode, int reg, int source, int rm);
    static uint8_t* Evex(uint8_t* p, uint8_t map, uint8_t opcode, int reg, int source, int rm, bool memory);
    static uint8_t* Rex(uint8_t* p, Gpr rm);
    static uint8_t* ModrmRegister(uint8_t* p, int reg, int rm);
    uint8_t* modrmMemory(uint8_t* p, int reg, Memory m) const;

    Width width_;
    std::vector<uint8_t> code_;
    size_t size_ = 0;
};

namespace detail {

constexpr uint8_t MovupdLoad = 0x10;
constexpr uint8_t MovupdStore = 0x11;
constexpr uint8_t MovapdLoad = 0x28;
// The integer forms of Or and Xor that AVX-512F has for zmm registers.
constexpr uint8_t Porq = 0xEB;
constexpr uint8_t Pxorq = 0xEF;
// vshuff64x2, of the 0F3A map.
constexpr uint8_t Shuff64x2 = 0x23;
// vfmadd231pd, of the 0F38 map.
constexpr uint8_t Fmadd231pd = 0xB8;

inline int Number(Gpr r)
{
    return static_cast<int>(r);
}

}  // namespace detail

// The bytes of an instruction are written one by one straight into the code, which always has
// room for one more of the longest.
inline uint8_t* VectorAssembler::room()
{
    constexpr size_t Longest = 16;
    if (size_ + Longest > code_.size())
        code_.resize(std::max<size_t>(2 * code_.size(), 4096));
    return code_.data() + size_;
}

namespace detail {
inline uint8_t* Put32(uint8_t* p, int32_t value)
{
    std::memcpy(p, &value, 4);  // little-endian, as the instruction takes it
    return p + 4;
}
}  // namespace detail

// VEX.256.66.0F with W0: the two-byte form when the r/m operand needs no extension bit.
inline uint8_t* VectorAssembler::Vex(uint8_t* p, uint8_t opcode, int reg, int source, int rm)
{
    assert(reg >= 0 && reg < Registers && source >= 0 && source < Registers && rm >= 0 && rm < Registers);
    const uint8_t r = reg < 8 ? 0x80 : 0x00;
    const uint8_t vvvv = static_cast<uint8_t>((~source & 0xF) << 3);
    constexpr uint8_t lengthAndPrefix = 0x04 | 0x01;  // L = 256 bits, pp = 66
    if (rm < 8) {
        *p++ = 0xC5;
        *p++ = static_cast<uint8_t>(r | vvvv | lengthAndPrefix);
    } else {
        *p++ = 0xC4;
        *p++ = static_cast<uint8_t>(r | 0x40 | 0x01);  // X̄ set, B̄ clear, map 0F
        *p++ = static_cast<uint8_t>(vvvv | lengthAndPrefix);
    }
    *p++ = opcode;
    return p;
}

// EVEX.512.66 with W1 and map 0F (1), 0F38 (2) or 0F3A (3), no mask, no broadcast. Registers 16 … 31 take
// the inverted high bits R̄′ (reg), V̄′ (source) and X̄ (a register r/m; a memory operand has no
// index, so X̄ is set).
inline uint8_t* VectorAssembler::Evex(uint8_t* p, uint8_t map, uint8_t opcode, int reg, int source, int rm, bool memory)
{
    assert(reg >= 0 && reg < ZmmRegisters && source >= 0 && source < ZmmRegisters && rm >= 0 &&
           rm < (memory ? Registers : ZmmRegisters));
    const auto clearIf = [](int bits, int mask, uint8_t flag) { return (bits & mask) != 0 ? uint8_t{0} : flag; };
    p[0] = 0x62;
    p[1] = static_cast<uint8_t>(clearIf(reg, 8, 0x80) | clearIf(memory ? 0 : rm, 16, 0x40) | clearIf(rm, 8, 0x20) |
                                clearIf(reg, 16, 0x10) | map);
    p[2] = static_cast<uint8_t>(0x80 | (~source & 0xF) << 3 | 0x04 | 0x01);  // W1, v̄vvv, pp = 66
    p[3] = static_cast<uint8_t>(0x40 | clearIf(source, 16, 0x08));           // L′L = 512 bits, V̄′
    p[4] = opcode;
    return p + 5;
}

inline uint8_t* VectorAssembler::prefix(uint8_t* p, uint8_t opcode, int reg, int source, int rm, bool memory) const
{
    if (width_ == Width::Ymm)
        return Vex(p, opcode, reg, source, rm);
    if (opcode == static_cast<uint8_t>(VectorOp::Or))
        opcode = detail::Porq;
    else if (opcode == static_cast<uint8_t>(VectorOp::Xor))
        opcode = detail::Pxorq;
    return Evex(p, 1, opcode, reg, source, rm, memory);
}

inline uint8_t* VectorAssembler::ModrmRegister(uint8_t* p, int reg, int rm)
{
    *p++ = static_cast<uint8_t>(0xC0 | (reg & 7) << 3 | (rm & 7));
    return p;
}

// [base + offset] with no index: rsp and r12 (which would need an SIB byte) are never bases, and
// rbp and r13 only through the forms with a displacement. EVEX scales a one-byte displacement by
// the vector's size.
inline uint8_t* VectorAssembler::modrmMemory(uint8_t* p, int reg, Memory m) const
{
    const int base = detail::Number(m.base) & 7;
    assert(base != 4);
    const uint8_t regBits = static_cast<uint8_t>((reg & 7) << 3);
    const int32_t scale = width_ == Width::Zmm ? 64 : 1;
    const int32_t scaled = m.offset / scale;
    if (m.offset == 0 && base != 5) {
        *p++ = static_cast<uint8_t>(regBits | base);
    } else if (m.offset % scale == 0 && scaled >= -128 && scaled <= 127) {
        *p++ = static_cast<uint8_t>(0x40 | regBits | base);
        *p++ = static_cast<uint8_t>(static_cast<int8_t>(scaled));
    } else {
        *p++ = static_cast<uint8_t>(0x80 | regBits | base);
        p = detail::Put32(p, m.offset);
    }
    return p;
}

inline void VectorAssembler::op(VectorOp op, int dst, int a, int b)
{
    uint8_t* p = prefix(room(), static_cast<uint8_t>(op), dst, a, b, false);
    finish(ModrmRegister(p, dst, b));
}

inline void VectorAssembler::op(VectorOp op, int dst, int a, Memory m)
{
    uint8_t* p = prefix(room(), static_cast<uint8_t>(op), dst, a, detail::Number(m.base), true);
    finish(modrmMemory(p, dst, m));
}

inline void VectorAssembler::load(int dst, Memory m)
{
    uint8_t* p = prefix(room(), detail::MovupdLoad, dst, 0, detail::Number(m.base), true);
    finish(modrmMemory(p, dst, m));
}

inline void VectorAssembler::store(Memory m, int src)
{
    uint8_t* p = prefix(room(), detail::MovupdStore, src, 0, detail::Number(m.base), true);
    finish(modrmMemory(p, src, m));
}

inline void VectorAssembler::copy(int dst, int src)
{
    uint8_t* p = prefix(room(), detail::MovapdLoad, dst, 0, src, false);
    finish(ModrmRegister(p, dst, src));
}

inline void VectorAssembler::multiplyAdd(int acc, int a, int b)
{
    assert(width_ == Width::Zmm);
    finish(ModrmRegister(Evex(room(), 2, detail::Fmadd231pd, acc, a, b, false), acc, b));
}

inline void VectorAssembler::shuffleLanes(int dst, int a, int b, uint8_t lanes)
{
    assert(width_ == Width::Zmm);
    uint8_t* p = Evex(room(), 3, detail::Shuff64x2, dst, a, b, false);
    p = ModrmRegister(p, dst, b);
    *p++ = lanes;
    finish(p);
}

// REX.W, with REX.B for r8 and above.
inline uint8_t* VectorAssembler::Rex(uint8_t* p, Gpr rm)
{
    *p++ = static_cast<uint8_t>(0x48 | (detail::Number(rm) >= 8 ? 0x01 : 0x00));
    return p;
}

inline void VectorAssembler::add(Gpr r, int8_t value)
{
    uint8_t* p = Rex(room(), r);
    *p++ = 0x83;
    *p++ = static_cast<uint8_t>(0xC0 | (detail::Number(r) & 7));
    *p++ = static_cast<uint8_t>(value);
    finish(p);
}

inline void VectorAssembler::add(Gpr r, int32_t value)
{
    uint8_t* p = Rex(room(), r);
    *p++ = 0x81;
    *p++ = static_cast<uint8_t>(0xC0 | (detail::Number(r) & 7));
    finish(detail::Put32(p, value));
}

inline void VectorAssembler::decrementAndRepeat(Gpr counter, size_t start)
{
    uint8_t* p = Rex(room(), counter);
    *p++ = 0xFF;
    *p++ = static_cast<uint8_t>(0xC8 | (detail::Number(counter) & 7));
    *p++ = 0x0F;  // jnz rel32
    *p++ = 0x85;
    const auto end = static_cast<int64_t>(p - code_.data()) + 4;
    finish(detail::Put32(p, static_cast<int32_t>(static_cast<int64_t>(start) - end)));
}

inline void VectorAssembler::zeroUpperAndReturn()
{
    uint8_t* p = room();
    for (const uint8_t b : {0xC5, 0xF8, 0x77, 0xC3})  // vzeroupper, ret
        *p++ = b;
    finish(p);
}

inline void VectorAssembler::align(size_t alignment)
{
    assert(alignment > 0 && alignment <= 16 && (alignment & (alignment - 1)) == 0);
    uint8_t* p = room();
    while (static_cast<size_t>(p - code_.data()) & (alignment - 1))
        *p++ = 0xCC;
    finish(p);
}

}  // namespace engine::native
