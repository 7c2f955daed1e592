#pragma once

#include "GrammarRun.h"

#include "utilities/DictionaryRecords.h"

#include <cstdint>
#include <vector>

// Models of the small run (head 6, tail 7, the functions + - * /, inputs x and y) for the tree
// drawing: genes written as their head, the tail filled with x.
class TreeRun : public GrammarRun {
protected:
    static constexpr int32_t plus = 0;
    static constexpr int32_t minus = 1;
    static constexpr int32_t times = 2;
    static constexpr int32_t divide = 3;
    static constexpr int32_t x = -1;
    static constexpr int32_t y = -2;
    static constexpr int32_t constant = -40000;

    // The run's gene count, saved into its file.
    void setGenes(int32_t genes)
    {
        putValue(*run, "set_gen", "Genes", genes, vbLong);
        save();
    }

    // A current model of these genes; in a run with constants each gene's Dc domain refers to its
    // constants 0, 1, 2 in turn, and the constants are 1.5, 2.5, ...
    void setGenesOf(const std::vector<std::vector<int32_t>>& heads)
    {
        setGenes(static_cast<int32_t>(heads.size()));
        std::vector<int32_t> codes;
        std::vector<double> values;
        for (const std::vector<int32_t>& head : heads) {
            std::vector<int32_t> gene = head;
            gene.resize(13, x);
            if (constants())
                for (int32_t i = 0; i < 7; ++i)
                    gene.push_back(-50000 - i % 3);
            codes.insert(codes.end(), gene.begin(), gene.end());
            if (constants())
                for (int32_t i = 0; i < 3; ++i)
                    values.push_back(static_cast<double>(values.size()) + 1.5);
        }
        setModel(codes, values);
    }

    // Three genes: depth 3, depth 1 (with a constant in a run with constants), one terminal.
    void setThreeGenes() { setGenesOf({{plus, times, x, minus, y, x, y}, {plus, x, constants() ? constant : y}, {y}}); }
};

class TreeRunWithConstants : public TreeRun {
protected:
    bool constants() const override { return true; }
};
