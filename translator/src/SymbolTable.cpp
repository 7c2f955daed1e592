/*
 * Stores symbols in the order they are added and maps chromosome codes to their ordinals.
 */
#include "SymbolTable.h"

#include <algorithm>

namespace Pelgrane {

void SymbolTable::add(SymbolEntry entry)
{
    // The ordinal is taken before the entry is stored, hence size() + 1. When a code comes twice,
    // emplace keeps the earlier ordinal, though the later entry still takes up one of its own.
    ordinals_.emplace(entry.code, size() + 1);
    entries_.push_back(std::move(entry));
}

void SymbolTable::addFunction(SymbolEntry entry)
{
    maxArity_ = std::max(maxArity_, entry.arity);
    ++functions_;
    add(std::move(entry));
}

void SymbolTable::addUserFunction(int32_t code, const QString& symbol)
{
    ++users_;
    add(SymbolEntry{symbol, QString(), code, 0, UserEntry});
}

void SymbolTable::addTerminals(int32_t count)
{
    entries_.reserve(entries_.size() + static_cast<size_t>(count));
    for (int32_t k = 0; k < count; ++k)
        add(SymbolEntry{QString(), QString(), -1 - k, 0, TerminalEntry});
}

std::optional<int32_t> SymbolTable::ordinalOf(int32_t code) const
{
    const auto found = ordinals_.find(code);
    if (found == ordinals_.end())
        return std::nullopt;
    return found->second;
}

}  // namespace Pelgrane
