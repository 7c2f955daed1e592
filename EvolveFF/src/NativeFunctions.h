#pragma once

#include "EngineDefs.h"

namespace engine {

// Number of built-in functions of the calculator, numbered 0 to NativeFunctionCount - 1.
inline constexpr Long NativeFunctionCount = 70;

// Arguments that built-in function `number` reads; 0 for a number outside the table.
constexpr Long NativeFunctionArity(Long number)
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

}  // namespace engine
