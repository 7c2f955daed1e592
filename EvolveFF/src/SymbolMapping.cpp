#include "SymbolMapping.h"

#include "EngineState.h"
#include "SymbolTable.h"

#include <algorithm>

namespace engine {

namespace {

// The entries of the run: functions, user functions, terminals and, with constants, the placeholder
// and the constants. The positions behind them hold no symbol.
size_t UsedEntries()
{
    const size_t entries = static_cast<size_t>(std::max<Long>(SymbolTableEntries(), 0));
    return std::min(entries, state.symbols.symbolTable.size());
}

}  // namespace

Long ExternalToInternal(Long code)
{
    const std::vector<SymbolRecord>& table = state.symbols.symbolTable;
    const size_t used = UsedEntries();
    for (size_t i = 0; i < used; ++i)
        if (table[i].Id == code)
            return table[i].Number;
    return WithConstants ? UnknownSymbolCode : EngineResult::UnknownSymbol;
}

Long InternalToExternal(Long symbol)
{
    // Entry n - 1 holds internal symbol n.
    if (symbol < 1 || static_cast<size_t>(symbol) > UsedEntries())
        return UnknownSymbolCode;
    return state.symbols.symbolTable[static_cast<size_t>(symbol) - 1].Id;
}

}  // namespace engine
