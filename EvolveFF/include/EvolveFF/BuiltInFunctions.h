#pragma once

// The built-in functions of the engine's calculator: numbered from 0, each reading a fixed number
// of arguments. A function set must give each built-in function this arity.

#include <cstdint>

namespace EngineFunctions {

// Number of built-in functions, numbered 0 to NativeFunctionCount - 1.
inline constexpr int32_t NativeFunctionCount = 70;

// Arguments that built-in function `number` reads; 0 for a number outside the table.
constexpr int32_t NativeFunctionArity(int32_t number)
{
    if (number < 0 || number >= NativeFunctionCount)
        return 0;
    if (number <= 5)
        return 2;
    if (number <= 41)
        return 1;
    if (number <= 57)
        return 2;
    if (number <= 63)
        return 3;
    return 4;
}

}  // namespace EngineFunctions
