#pragma once

// Build switch, number types and fixed limits of the engine. ENGINE_RNC is 1 in the build with
// random numerical constants (libOstrelnc.so) and 0 in the plain build (libOstrel.so).

#include "EvolveFF/EngineApi.h"

#include <cstdint>

#ifndef ENGINE_RNC
#error "ENGINE_RNC must be defined as 0 or 1"
#endif

namespace engine {

using Long = int32_t;

inline constexpr bool WithConstants = ENGINE_RNC != 0;

// Limits of the working arrays and tables.
inline constexpr Long MaxChromosomeLength = 2049;
inline constexpr Long MaxGenes = 64;
inline constexpr Long MaxChromosomes = 8192;
inline constexpr Long MaxConstantsPerGene = 100;
inline constexpr Long MaxUserFunctions = 100;
inline constexpr Long SymbolTableSize = 1524;
inline constexpr Long MaxArity = 4;
inline constexpr Long ParseTreeWidth = 1539;     // slots per level of the evaluation rows
inline constexpr Long LayoutGridWidth = 1639;    // slots per level of the layout grid
inline constexpr Long LayoutExtraLevels = 100;   // levels of the layout grid beyond nLevels
inline constexpr Long UserFunctionStride = 100;  // user-function values per sample

// Codes used inside the engine only.
inline constexpr Long SampleMatrixOutOfMemory = -12003;

}  // namespace engine
