#pragma once

#include <cstdint>
#include <optional>

namespace Pelgrane {

// The shape of a run's chromosomes, within the translator's capacities.
struct RunShape {
    static constexpr int64_t MaxChromosomeLength = 229504;
    static constexpr int32_t MaxLevelWidth = 1539;
    static constexpr int32_t MaxArityCapacity = 4;

    int32_t genes = 0;
    int32_t head = 0;
    int32_t tail = 0;
    int32_t chromosomeLength = 0;  // (Head + Tail) x Genes
    int32_t levelCount = 0;        // the deepest tree of a gene has Head + 1 levels
    int32_t levelWidth = 0;        // no level of a tree holds more than Tail + 1 symbols

    int32_t geneLength() const { return head + tail; }

    // Nullopt for negative genes or head, an arity outside 1 to 4, a smallest arity other than 1
    // (the level count would not reach the deepest tree), and shapes beyond the capacities.
    static std::optional<RunShape> make(int32_t genes, int32_t head, int32_t maxArity, int32_t minArity = 1);
};

}  // namespace Pelgrane
