// Whether a chromosome reads as K-expressions in the run's layout.
#include "objectmodel/FunctionSet.h"
#include "objectmodel/KarvaTree.h"
#include "objectmodel/Model.h"
#include "objectmodel/Run.h"

#include "Raise.h"

#include <span>
#include <unordered_map>

using namespace objectmodel;

// Returns the first fault as a clause to be built into a message, or nullopt when the chromosome
// can be read. Within each gene an unknown function is reported before a tree that is too large,
// and that before a function in the tail.
std::optional<QString> Model::KExpressionFault(const std::vector<int32_t>& pModel) const
{
    const Layout shape = layout();
    if (shape.length() < 0 || pModel.size() < static_cast<size_t>(shape.length()))
        raiseSubscriptOutOfRange();
    const std::unordered_map<int32_t, int32_t> arities = FunctionArities(*parent()->FunctionSet());

    // The Dc domain is no part of the tree: of a gene of 23 with head 7 and tail 8, only the first
    // 15 codes are read.
    const int32_t positions = shape.head + shape.tail;
    for (int32_t gene = 0; gene < shape.genes; ++gene) {
        const std::span<const int32_t> codes = std::span<const int32_t>(pModel).subspan(
            static_cast<size_t>(gene) * static_cast<size_t>(shape.geneLength), static_cast<size_t>(positions));
        const KarvaTree tree = ReadKarvaTree(codes, arities);
        if (tree.unknownFunction)
            return QStringLiteral("its gene %1 names function %2, which the run lacks.")
                .arg(gene + 1)
                .arg(*tree.unknownFunction);
        const int64_t needed = tree.positions;
        // A tree that runs past the tail would take its arguments from outside the gene's head and
        // tail.
        if (needed > positions)
            return QStringLiteral("the tree of its gene %1 needs %2 positions of the gene's %3.")
                .arg(gene + 1)
                .arg(needed)
                .arg(positions);
        // The whole tail is checked, even positions the tree never reaches.
        for (int32_t offset = shape.head; offset < positions; ++offset)
            if (SymbolCode::typeOf(codes[static_cast<size_t>(offset)]) == 0)
                return QStringLiteral("its gene %1 holds a function in its tail.").arg(gene + 1);
    }
    return std::nullopt;
}
