#pragma once

#include "EngineDefs.h"

#include "EvolveFF/BuiltInFunctions.h"

namespace engine {

using EngineFunctions::NativeFunctionArity;
using EngineFunctions::NativeFunctionCount;

}  // namespace engine
