#pragma once

// Symbol codes of hand-written models for engine tests.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace enginetest {

// Codes of the built-in arithmetic functions as the run-file fixture selects them, and of leaves.
inline constexpr int32_t Plus = 0;
inline constexpr int32_t Minus = 1;
inline constexpr int32_t Times = 2;
inline constexpr int32_t Divide = 3;
inline constexpr int32_t Terminal(int k)
{
    return -1 - k;
}
inline constexpr int32_t Placeholder = -40000;
inline constexpr int32_t ConstantRef(int i)
{
    return -50000 - i;
}

// The gene geometry of a run: head h, tail t = h (maximum arity - 1) + 1, Dc t with constants.
struct ModelShape {
    int genes = 3;
    int head = 7;
    int maxArity = 2;
    bool withConstants = false;

    int tail() const { return head * (maxArity - 1) + 1; }
    int dc() const { return withConstants ? tail() : 0; }
    int geneLength() const { return head + tail() + dc(); }
    int length() const { return genes * geneLength(); }
};

// A valid chromosome: each gene starts with its codes in Karva order; the rest of its head and
// tail holds terminal 0 and its Dc constant 0. Genes without codes are terminal 0 alone.
inline std::vector<int32_t> ModelOf(const ModelShape& shape, const std::vector<std::vector<int32_t>>& genes)
{
    std::vector<int32_t> codes;
    for (int g = 0; g < shape.genes; ++g) {
        std::vector<int32_t> gene(static_cast<size_t>(shape.head + shape.tail()), Terminal(0));
        gene.resize(static_cast<size_t>(shape.geneLength()), ConstantRef(0));
        if (g < static_cast<int>(genes.size()))
            std::copy(genes[static_cast<size_t>(g)].begin(), genes[static_cast<size_t>(g)].end(), gene.begin());
        codes.insert(codes.end(), gene.begin(), gene.end());
    }
    return codes;
}

}  // namespace enginetest
