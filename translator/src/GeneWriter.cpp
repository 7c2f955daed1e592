/*
 * Turns genes, given as symbol-table ordinals and constant references, into expression text. For
 * each gene, write has read split the codes into tree levels, gives the leaves their text, and
 * then works from the deepest level up, putting finished child texts into the parent's template or
 * call. The level and text buffers are members that the next gene overwrites, so one writer
 * handles one gene at a time.
 */
#include "GeneWriter.h"

namespace Pelgrane {

// Argument text goes straight into the result and is not scanned again, so an "x1" inside an
// argument stays as it is. In "max(x0,x1)" the x of "max" stands before "(" and is dropped, which
// leaves "ma(".
QString fillTemplate(const QString& templateText, std::span<const QString> arguments)
{
    QString text;
    const qsizetype length = templateText.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar ch = templateText[i];
        if (ch != u'x') {
            text += ch;
            continue;
        }
        if (i + 1 == length)
            break;
        const QChar next = templateText[i + 1];
        if (next >= u'0' && next <= u'3') {
            const size_t argument = static_cast<size_t>(next.unicode() - u'0');
            // A digit beyond the arguments adds nothing, yet both characters are passed over:
            // "f(x0,x2)" with two arguments ends in ",)".
            if (argument < arguments.size())
                text += arguments[argument];
            ++i;
        }
    }
    return text;
}

// Keeps references to the table and the shape, so both must outlive the writer.
GeneWriter::GeneWriter(const SymbolTable& table, const RunShape& shape, Style style)
    : table_(table),
      shape_(shape),
      style_(style),
      levels_(static_cast<size_t>(shape.levelCount)),
      texts_(static_cast<size_t>(shape.levelCount))
{
}

// Fills the levels with the gene's reading frame; answers the number of levels used, 0 when the
// frame does not fit.
int32_t GeneWriter::read(std::span<const int32_t> gene)
{
    const int32_t functions = table_.functionCount();
    size_t position = 0;
    size_t count = 1;
    int32_t used = 0;
    while (count > 0) {
        // Tested before the level is copied: a gene whose functions keep asking for arguments
        // would otherwise run past levels_ or the end of the gene.
        if (used == shape_.levelCount || count > static_cast<size_t>(shape_.levelWidth) ||
            position + count > gene.size())
            return 0;
        std::vector<int32_t>& level = levels_[static_cast<size_t>(used++)];
        level.assign(gene.begin() + static_cast<std::ptrdiff_t>(position),
                     gene.begin() + static_cast<std::ptrdiff_t>(position + count));
        position += count;
        count = 0;
        // Only functions ask for children. A level of one function of arity 2 and one terminal
        // makes the next level two codes wide; a level of leaves ends the loop.
        for (const int32_t value : level)
            if (value >= 1 && value <= functions)
                count += static_cast<size_t>(table_.entry(value).arity);
    }
    return used;
}

QString GeneWriter::leafText(int32_t value, int32_t geneIndex) const
{
    const int32_t functions = table_.functionCount();
    const int32_t users = table_.userFunctionCount();
    if (value < 0) {
        // The reference -50003 gives constant 3.
        const int64_t constant = -50000 - int64_t{value};
        return style_.constantsNamedByGene ? QStringLiteral("g%1c%2").arg(geneIndex + 1).arg(constant)
                                           : QStringLiteral("c%1").arg(constant);
    }
    if (value > functions + users) {
        // Terminals come last in the table: with 3 functions and 1 user function, ordinal 5 is
        // terminal 0.
        const int32_t terminal = value - users - functions - 1;
        return style_.parens == Round ? QStringLiteral("d(%1)").arg(terminal) : QStringLiteral("d[%1]").arg(terminal);
    }
    if (value > functions)
        return table_.entry(value).symbol + QStringLiteral("()");
    // A function stays empty here; write fills it in once its arguments have their text.
    return {};
}

QString GeneWriter::functionText(int32_t ordinal, std::span<const QString> arguments) const
{
    const SymbolEntry& entry = table_.entry(ordinal);
    switch (entry.itemType) {
    case NativeEntry:
        return fillTemplate(entry.templateText, arguments);
    case DefinedEntry: {
        // The name is written as it stands, an "x" in it included.
        QString text = entry.symbol + u'(';
        for (size_t i = 0; i < arguments.size(); ++i) {
            if (i > 0)
                text += u',';
            text += arguments[i];
        }
        return text + u')';
    }
    default:
        return {};
    }
}

std::optional<QString> GeneWriter::write(std::span<const int32_t> gene, int32_t geneIndex)
{
    const int32_t used = read(gene);
    if (used == 0)
        return std::nullopt;

    for (int32_t l = 0; l < used; ++l) {
        const std::vector<int32_t>& level = levels_[static_cast<size_t>(l)];
        std::vector<QString>& texts = texts_[static_cast<size_t>(l)];
        texts.assign(level.size(), QString());
        for (size_t s = 0; s < level.size(); ++s)
            texts[s] = leafText(level[s], geneIndex);
    }

    const int32_t functions = table_.functionCount();
    for (int32_t l = used - 1; l >= 1; --l) {
        std::vector<QString>& children = texts_[static_cast<size_t>(l)];
        const std::vector<int32_t>& parents = levels_[static_cast<size_t>(l - 1)];
        std::vector<QString>& parentTexts = texts_[static_cast<size_t>(l - 1)];
        size_t cursor = 0;
        for (size_t p = 0; p < parents.size(); ++p) {
            const int32_t value = parents[p];
            if (value < 1 || value > functions)
                continue;
            const size_t arity = static_cast<size_t>(table_.entry(value).arity);
            // Children lie in the order of their parents, and read made this level as wide as the
            // sum of the parents' arities, so the slices cover it exactly. A leaf takes no slice
            // and leaves the cursor alone.
            parentTexts[p] = functionText(value, std::span<const QString>(children).subspan(cursor, arity));
            cursor += arity;
        }
    }
    return std::move(texts_[0][0]);
}

}  // namespace Pelgrane
