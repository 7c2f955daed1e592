/*
 * Builds x86-64 machine code by appending bytes at size_ in code_. A vector instruction is a VEX
 * prefix and opcode from vex, then a ModRM byte for a register or memory operand; the
 * general-register arithmetic starts with rex instead. Both prefix writers call room, and the
 * bytes that follow rely on the space it secured. Register numbers are split: the low three bits
 * go into ModRM, the fourth into the prefix.
 */
#include "VectorAssembler.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace engine::native {

namespace {

constexpr uint8_t MovupdLoad = 0x10;
constexpr uint8_t MovupdStore = 0x11;
constexpr uint8_t MovapdLoad = 0x28;

int Number(Gpr r)
{
    return static_cast<int>(r);
}

}  // namespace

// VEX.256.66.0F with W0: the two-byte form when the r/m operand needs no extension bit.
void VectorAssembler::room()
{
    constexpr size_t Longest = 16;
    if (size_ + Longest > code_.size())
        code_.resize(std::max<size_t>(2 * code_.size(), 4096));
}

void VectorAssembler::vex(uint8_t opcode, int reg, int source, bool extendedRm)
{
    assert(reg >= 0 && reg < Registers && source >= 0 && source < Registers);
    room();
    const uint8_t r = reg < 8 ? 0x80 : 0x00;
    // Stored inverted: source 2 gives 0xD << 3 = 0x68. Loads, stores and copies have no second
    // source and pass 0, which gives the 1111 that the encoding demands there.
    const uint8_t vvvv = static_cast<uint8_t>((~source & 0xF) << 3);
    constexpr uint8_t lengthAndPrefix = 0x04 | 0x01;  // L = 256 bits, pp = 66
    if (!extendedRm) {
        byte(0xC5);
        byte(static_cast<uint8_t>(r | vvvv | lengthAndPrefix));
    } else {
        byte(0xC4);
        byte(static_cast<uint8_t>(r | 0x40 | 0x01));  // X̄ set, B̄ clear, map 0F
        byte(static_cast<uint8_t>(vvvv | lengthAndPrefix));
    }
    byte(opcode);
}

void VectorAssembler::modrmRegister(int reg, int rm)
{
    byte(static_cast<uint8_t>(0xC0 | (reg & 7) << 3 | (rm & 7)));
}

// [base + offset] with no index: rsp and r12 (which would need an SIB byte) are never bases, and
// rbp and r13 only through the forms with a displacement.
void VectorAssembler::modrmMemory(int reg, Memory m)
{
    const int base = Number(m.base) & 7;
    assert(base != 4);
    const uint8_t regBits = static_cast<uint8_t>((reg & 7) << 3);
    // Without a displacement, r/m 5 would mean an address relative to rip, so such a base gets an
    // explicit zero byte.
    if (m.offset == 0 && base != 5) {
        byte(static_cast<uint8_t>(regBits | base));
    } else if (m.offset >= -128 && m.offset <= 127) {
        byte(static_cast<uint8_t>(0x40 | regBits | base));
        byte(static_cast<uint8_t>(static_cast<int8_t>(m.offset)));
    } else {
        byte(static_cast<uint8_t>(0x80 | regBits | base));
        int32(m.offset);
    }
}

void VectorAssembler::op(VectorOp op, int dst, int a, int b)
{
    vex(static_cast<uint8_t>(op), dst, a, b >= 8);
    modrmRegister(dst, b);
}

void VectorAssembler::op(VectorOp op, int dst, int a, Memory m)
{
    vex(static_cast<uint8_t>(op), dst, a, Number(m.base) >= 8);
    modrmMemory(dst, m);
}

void VectorAssembler::load(int dst, Memory m)
{
    vex(MovupdLoad, dst, 0, Number(m.base) >= 8);
    modrmMemory(dst, m);
}

void VectorAssembler::store(Memory m, int src)
{
    vex(MovupdStore, src, 0, Number(m.base) >= 8);
    modrmMemory(src, m);
}

void VectorAssembler::copy(int dst, int src)
{
    vex(MovapdLoad, dst, 0, src >= 8);
    modrmRegister(dst, src);
}

void VectorAssembler::rex(Gpr rm)
{
    room();
    byte(static_cast<uint8_t>(0x48 | (Number(rm) >= 8 ? 0x01 : 0x00)));  // REX.W, REX.B
}

void VectorAssembler::add(Gpr r, int8_t value)
{
    rex(r);
    byte(0x83);
    byte(static_cast<uint8_t>(0xC0 | (Number(r) & 7)));
    byte(static_cast<uint8_t>(value));
}

// The test comes after the loop's body, so the counter must be at least 1 on entry: 0 would wrap
// around and keep looping.
void VectorAssembler::decrementAndRepeat(Gpr counter, size_t start)
{
    rex(counter);
    byte(0xFF);
    byte(static_cast<uint8_t>(0xC8 | (Number(counter) & 7)));
    byte(0x0F);  // jnz rel32
    byte(0x85);
    // The jump counts from the end of its four displacement bytes: with start 0 and size_ 25 here,
    // end is 29 and the displacement -29.
    const auto end = static_cast<int64_t>(size_) + 4;
    int32(static_cast<int32_t>(static_cast<int64_t>(start) - end));
}

// Clearing the upper register halves spares SSE code in the caller a slowdown; full 256-bit
// results must be stored before this point.
void VectorAssembler::zeroUpperAndReturn()
{
    room();
    byte(0xC5);  // vzeroupper
    byte(0xF8);
    byte(0x77);
    byte(0xC3);  // ret
}

void VectorAssembler::align(size_t alignment)
{
    while (size_ % alignment != 0) {
        room();
        byte(0xCC);
    }
}

void VectorAssembler::int32(int32_t value)
{
    std::memcpy(code_.data() + size_, &value, 4);
    size_ += 4;
}

}  // namespace engine::native
