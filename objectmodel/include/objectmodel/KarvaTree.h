#pragma once

#include "objectmodel/FunctionSet.h"
#include "objectmodel/Model.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>

// How much of a gene its expression tree takes, read in Karva order.
namespace objectmodel {

// The arity of each function of the set, by its index (a negative arity as none).
inline std::unordered_map<std::int32_t, std::int32_t> FunctionArities(const FunctionSet& pSet)
{
    std::unordered_map<std::int32_t, std::int32_t> arities;
    for (const FunctionItem& item : pSet.FunctionItems())
        arities.emplace(item.Index, std::max(item.Arity, 0));
    return arities;
}

struct KarvaTree {
    // The positions the tree needs from the gene's start; more than the gene has when it does not fit.
    std::int64_t positions = 1;
    // The first function of the tree that the set lacks, where the reading stopped.
    std::optional<std::int32_t> unknownFunction;
};

// Reads the tree of pGene: each function takes as many of the positions that follow those read so
// far as its arity.
inline KarvaTree ReadKarvaTree(std::span<const std::int32_t> pGene,
                               const std::unordered_map<std::int32_t, std::int32_t>& pArities)
{
    KarvaTree tree;
    for (std::size_t offset = 0; static_cast<std::int64_t>(offset) < tree.positions && offset < pGene.size();
         ++offset) {
        const std::int32_t code = pGene[offset];
        if (SymbolCode::typeOf(code) != 0)
            continue;
        const auto arity = pArities.find(code);
        if (arity == pArities.end()) {
            tree.unknownFunction = code;
            break;
        }
        tree.positions += arity->second;
    }
    return tree;
}

}  // namespace objectmodel
