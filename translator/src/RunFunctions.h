#pragma once

#include "Flavor.h"
#include "SymbolTable.h"

#include <QString>

#include <cstdint>

namespace Pelgrane {

// What a translation reads of a run file and a grammar file: the run's shape settings and its
// symbol table (selected functions with their templates, selected user functions, terminals).
struct RunFunctions {
    int32_t genes = 0;
    int32_t head = 0;
    int32_t terminalCount = 0;
    SymbolTable table;
};

// Reads through the run-settings reader, in its order of calls, and the functions part of the
// grammar. Throws the class's NumberedError: a failing reader call, a function set that does not
// parse, a missing template or attribute are unspecified failures; a grammar that does not load
// is an invalid run file; an arity outside 1 to 4, no selected function, more entries than the
// table holds or a negative terminal count make an invalid model.
RunFunctions readRunFunctions(const Flavor& flavor, const QString& runPath, const QString& grammarPath);

}  // namespace Pelgrane
