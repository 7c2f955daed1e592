#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace Pelgrane {

// Kinds of symbol-table entries (the function set's item types, and terminals).
enum EntryType : int32_t { NativeEntry = 0, DefinedEntry = 1, UserEntry = 2, TerminalEntry = 1000 };

struct SymbolEntry {
    QString symbol;
    QString templateText;  // natives only: the code template with x0..x3 for the arguments
    int32_t code = 0;      // the chromosome code that stands for the entry
    int32_t arity = 0;
    int32_t itemType = NativeEntry;
};

// The symbols of one translation, numbered by ordinal from 1 in the order they are added:
// functions first, then user functions, then terminals.
class SymbolTable {
public:
    static constexpr int32_t Capacity = 4096;

    void addFunction(SymbolEntry entry);
    void addUserFunction(int32_t code, const QString& symbol);
    // Terminal k gets the code -1 - k.
    void addTerminals(int32_t count);

    int32_t functionCount() const { return functions_; }
    int32_t userFunctionCount() const { return users_; }
    int32_t size() const { return static_cast<int32_t>(entries_.size()); }
    int32_t maxArity() const { return maxArity_; }

    const SymbolEntry& entry(int32_t ordinal) const { return entries_[static_cast<size_t>(ordinal - 1)]; }
    // The ordinal of the first entry whose code is `code`.
    std::optional<int32_t> ordinalOf(int32_t code) const;

private:
    void add(SymbolEntry entry);

    std::vector<SymbolEntry> entries_;
    std::unordered_map<int32_t, int32_t> ordinals_;
    int32_t functions_ = 0;
    int32_t users_ = 0;
    int32_t maxArity_ = 0;
};

}  // namespace Pelgrane
