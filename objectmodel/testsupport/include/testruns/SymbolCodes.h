#pragma once

#include "objectmodel/Model.h"

#include <cstdint>

// The symbols the tests write chromosomes with: the placeholder, random constant i and input k.
constexpr int32_t P = SymbolCode::Placeholder;
constexpr int32_t c(int32_t i)
{
    return SymbolCode::FirstConstant - i;
}
constexpr int32_t d(int32_t k)
{
    return -1 - k;
}
