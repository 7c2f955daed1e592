#pragma once

// The built-in functions applied to blocks of samples at once: one choice of function per block,
// then a plain loop over the samples. Every value is the one calculadora gives for the same
// arguments, bit for bit.

#include "EngineDefs.h"
#include "ProcessorVectors.h"

#include <cstddef>
#include <cstdint>

namespace engine {

// The four arithmetic functions (0 +, 1 −, 2 ×, 3 ÷) compute in place the arithmetic children
// that they take in: whether built-in function `number` is one of them.
inline bool IsArithmetic(Long number)
{
    return number >= 0 && number <= 3;
}

// Whether a non-finite value as argument `position` of built-in function `number` always gives a
// non-finite value, whatever the other arguments: then the argument needs no check of its own,
// the function's value shows it.
inline bool PassesOnNonFinite(Long number, Long position)
{
    switch (number) {
    case 0:  // x + y
    case 1:  // x − y
    case 2:  // x × y: ∞ × 0 is NaN
        return true;
    case 3:  // x / y: only the dividend; x / ∞ is 0
    case 4:  // fmod(x, y): fmod(x, ∞) is x
        return position == 0;
    case 6:   // √x
    case 9:   // ln x
    case 10:  // log x
    case 12:  // floor
    case 13:  // ceil
    case 14:  // |x|
    case 16:  // x
    case 17:  // −x
    case 18:  // sin
    case 19:  // cos
    case 20:  // tan
        return true;
    default:
        return false;
    }
}

// One step of linking() with the value v of the next gene, for the linking characters '+', '-',
// '*' and '/'.
template <char Op>
inline double LinkStep(double output, double v)
{
    if constexpr (Op == '+')
        return v + output;
    else if constexpr (Op == '-')
        return output - v;
    else if constexpr (Op == '*')
        return v * output;
    else
        return output / v;
}

// The built-in functions over blocks, compiled for one vector level: each level gives the same
// values bit for bit.
struct BlockKernels {
    // out[k] = calculadora(number, args[0][k], …, args[arity - 1][k]) for k < n, for a number of
    // the table (0 … 69). `out` overlaps no argument.
    void (*function)(Long number, const double* const* args, double* out, size_t n);
    // `function` that also tells whether some value it gave is infinite or NaN.
    bool (*functionChecked)(Long number, const double* const* args, double* out, size_t n);
    // An arithmetic node with its arithmetic children computed in place, over a block: `left` and
    // `right` are the functions of the children taken in (-1 for an argument read as it stands).
    // `inputs` holds the arguments in order: the left child's two (or the left argument), then the
    // right child's two (or the right argument). Whether a value that is checked (the left child's
    // when `checkLeft`, the right child's when `checkRight`, the node's when `check`) is infinite
    // or NaN.
    bool (*arithmetic)(Long number, Long left, Long right, const double* const* inputs, double* out, size_t n,
                       bool checkLeft, bool checkRight, bool check);
    // out[k] = the linked value of genes[0][k] … genes[count − 1][k] for k < n (count ≥ 2), by
    // linking character `linking` (one of the four): whether some value it gave is infinite or NaN.
    // A linked value is non-finite when some step of it is, as long as every gene value is finite.
    // `out` overlaps no gene.
    bool (*link)(char linking, const double* const* genes, size_t count, double* out, size_t n);
};

// The kernels of the widest level up to `level` and up to ProcessorVectors() that the build has:
// never a table that the processor, or its cap, does not run. The engine's evaluations take those
// of ProcessorVectors(); a test that compares levels asks for each level that it runs.
const BlockKernels& KernelsOf(VectorLevel level);

// Whether some of the n values is infinite or NaN.
bool AnyNonFinite(const double* values, size_t n);

// Sets flags[k] to 1 where values[k] is infinite or NaN, leaves it otherwise.
void MarkNonFinite(const double* values, size_t n, uint8_t* flags);

}  // namespace engine
