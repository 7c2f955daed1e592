#pragma once

#include "RunShape.h"
#include "SymbolTable.h"

#include "translator/FFBasic.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Pelgrane {

// The text of a function's template with its arguments in place: "x" and a digit 0 to 3 stands for
// that argument (empty beyond the arguments given); an "x" before anything else is dropped.
QString fillTemplate(const QString& templateText, std::span<const QString> arguments);

// Writes the genes of an ordinal chromosome: each value an ordinal of the symbol table or a
// constant reference (-50000 - i). The gene is read level by level in Karva order and its text
// built from the deepest level up.
class GeneWriter {
public:
    struct Style {
        ParensEnum parens = Round;
        bool constantsNamedByGene = true;  // g<gene>c<i> rather than c<i>
    };

    GeneWriter(const SymbolTable& table, const RunShape& shape, Style style);

    // The text of gene `geneIndex` (from 0); nullopt when its reading frame does not fit the shape.
    std::optional<QString> write(std::span<const int32_t> gene, int32_t geneIndex);

private:
    int32_t read(std::span<const int32_t> gene);
    QString leafText(int32_t value, int32_t geneIndex) const;
    QString functionText(int32_t ordinal, std::span<const QString> arguments) const;

    const SymbolTable& table_;
    const RunShape& shape_;
    Style style_;
    std::vector<std::vector<int32_t>> levels_;
    std::vector<std::vector<QString>> texts_;
};

}  // namespace Pelgrane
