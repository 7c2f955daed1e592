#pragma once

#include "EngineDefs.h"

#include "runreaders/FunctionSetXml.h"

#include <array>
#include <string>
#include <vector>

namespace engine {

// Item types kept in the symbol table: the FunctionType values and the placeholder's own.
using platform::ftDDF;
using platform::ftNative;
using platform::ftTerminal;
using platform::ftTerminalDc;
using platform::ftUDF;
inline constexpr Long ftPlaceholder = 2000;

// Symbol codes of the leaves that are not functions.
inline constexpr Long PlaceholderCode = -40000;
inline constexpr Long FirstConstantCode = -50000;

// One entry of the symbol table; entry n - 1 gives internal symbol number n its meaning.
struct SymbolRecord {
    std::string Symbol;
    std::string Script;
    Long Id = 0;  // external symbol code
    Long Arity = 0;
    Long Number = 0;  // internal symbol number: position + 1
    Long ItemType = 0;
};

// The symbol table with its function columns and counts.
struct SymbolTables {
    // SymbolTableSize entries while built, empty otherwise.
    std::vector<SymbolRecord> symbolTable;
    std::array<Long, SymbolTableSize> functionArity{};
    std::array<Long, SymbolTableSize> functionNumber{};
    Long nFunctions = 0;
    Long nUDFs = 0;
    Long maxArity = 0;
    Long minArity = 0;
};

// Builds the function entries from the function-set XML. 0; -1 when the text is not well-formed
// (nothing changes); -5 when an item lacks an attribute it needs or breaks a limit of the tables.
Long ReadFunctionSetXml(const std::string& xml);

// Appends the selected user functions from position `firstPosition`. 0; also 0, with no entries,
// when the text is not well-formed; -5 without a function table, for an item lacking an attribute,
// or beyond the limits of the tables.
Long ReadUdfXml(const std::string& xml, Long firstPosition);

// Computes the target statistics and appends the terminals (and, with constants, the placeholder
// and the constants). 0, or -5 when the entries do not fit the table.
Long BuildSymbolTable();

// Number of entries the run's symbol table needs: functions, user functions, terminals and, with
// constants, the placeholder and the constants.
Long SymbolTableEntries();

// Whole number at the start of an attribute text ("2x" -> 2), 0 when there is none.
Long LeadingWholeNumber(const char* text);

}  // namespace engine
