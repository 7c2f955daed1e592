#pragma once

#include "EngineDefs.h"

namespace engine {

// The code written for a symbol without an entry in the symbol table.
inline constexpr Long UnknownSymbolCode = -999999;

// The internal symbol of the first entry whose symbol code is `code`; UnknownSymbolCode in the
// constants build and -12001 in the plain build when no entry has it.
Long ExternalToInternal(Long code);

// The symbol code of internal symbol `symbol`; UnknownSymbolCode when no entry has that number.
Long InternalToExternal(Long symbol);

}  // namespace engine
