// The text forms of a model: Karva notation, with its constants, and an HTML page.
#include "objectmodel/Model.h"

#include "objectmodel/FunctionSet.h"
#include "objectmodel/Run.h"

#include "datasets/LocaleNumber.h"

#include "Raise.h"

using namespace objectmodel;

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kBlue = QStringLiteral("<font face='courier' size='2' color='Blue'>");
const QString kBlack = QStringLiteral("<font face='courier' size='2' color='Black'>");
const QString kClose = QStringLiteral("</font>");

QString numberText(double value)
{
    return LocaleNumber().write(value);
}

}  // namespace

QString Model::TerminalToString(int32_t pIndex) const
{
    // Terminals are coded as negative numbers counting down from -1: -1 becomes d0 and -5 becomes
    // d4.
    return QStringLiteral("d%1").arg(-1 - static_cast<int64_t>(pIndex));
}

// Gene and index are both compared because the same index can occur in several genes. Without a
// match the result is an empty string, not an error.
QString Model::TerminalDcToString(int32_t pGene, int32_t pIndex) const
{
    for (const RndConstant& constant : constants_)
        if (constant.Gene == pGene && constant.Index == pIndex)
            return constant.Char;
    return {};
}

QString Model::RandomConstantsToString() const
{
    if (constants_.empty())
        raiseSubscriptOutOfRange();
    QString text;
    // Genes count from 0 inside and from 1 in the text, so constant c2 of gene 0 starts its line
    // with g1c2.
    for (const RndConstant& constant : constants_)
        text += QStringLiteral("g%1").arg(static_cast<int64_t>(constant.Gene) + 1) + constant.Char +
                QStringLiteral(" = ") + numberText(constant.Value) + kCrLf;
    return text;
}

QString Model::linkingForText() const
{
    const QString linking = LinkingFunction();
    // The text forms call this before building anything, so a model without a linking function
    // raises an error even when the chosen form would not print it.
    if (linking.isEmpty())
        raiseParametersNotReady(QStringLiteral("Model not ready for translation."));
    return linking;
}

// Finds the constant for the n-th placeholder of a gene. The items after head and tail hold
// constant indices; the n-th of them is read, wrapping round after tail entries. With head 7, tail
// 8, gene length 23, gene 1 and n = 9, the entry is 23 + 7 + 8 + 1 = 39. The check on tail also
// keeps the remainder from dividing by zero.
QString Model::placeholderName(const Layout& shape, int32_t gene, int32_t n) const
{
    if (!shape.constants || shape.tail <= 0)
        return {};
    const int64_t entry = static_cast<int64_t>(gene) * shape.geneLength + shape.head + shape.tail + n % shape.tail;
    if (entry < 0)
        raiseSubscriptOutOfRange();
    return TerminalDcToString(gene, itemAt(static_cast<size_t>(entry)).Code);
}

QString Model::symbolText(const Layout& shape, int32_t gene, const ModelItem& item, int32_t& placeholders) const
{
    switch (item.SymbolType) {
    case 0:
        return parent()->FunctionSet()->GetSymbol(item.Code);
    case 1:
        return TerminalToString(item.Code);
    case 2:
        // The counter advances with each placeholder met, so callers must start it at 0 for every
        // gene and pass the items in ascending offset. Otherwise placeholders pick up the wrong
        // constants.
        return placeholderName(shape, gene, placeholders++);
    default:
        return {};
    }
}

QString Model::ToKarva(ParserOptions pParserOptions) const
{
    if (!IsReady())
        return {};
    const QString linking = linkingForText();
    const Layout shape = layout();
    QString text;
    for (int32_t gene = 0; gene < shape.genes; ++gene) {
        int32_t placeholders = 0;
        for (int32_t offset = 0; offset < shape.geneLength; ++offset) {
            const ModelItem& item = itemAt(static_cast<size_t>(gene * shape.geneLength + offset));
            // Region 2 is not printed as symbols; its codes are read through placeholderName when
            // a placeholder in the head or tail needs its constant.
            if (shape.region(offset) == 2)
                continue;
            text += symbolText(shape, gene, item, placeholders);
            // Dots stand between symbols, none after the last: head 3 and tail 4 give seven
            // symbols and six dots.
            if (offset < shape.head + shape.tail - 1)
                text += QLatin1Char('.');
        }
        // The linking function goes on its own line between two genes and not after the last one.
        // With another option the genes follow each other without it.
        if (gene < shape.genes - 1 && pParserOptions == BreakGenes)
            text += kCrLf + linking + kCrLf;
    }
    return text;
}

QString Model::ToKarvaWithRcs(ParserOptions pParserOptions) const
{
    if (!IsReady())
        return {};
    QString text = ToKarva(pParserOptions);
    if (!RandomConstantsReady())
        return text;
    text += kCrLf + kCrLf + QStringLiteral("Numerical Constants:") + kCrLf;
    // Starting at -1 gives the first constant a gene heading too. A heading is written whenever
    // the gene changes, so constants_ must be grouped by gene for each to appear once.
    int32_t gene = -1;
    for (const RndConstant& constant : constants_) {
        if (constant.Gene != gene) {
            gene = constant.Gene;
            text += kCrLf + QStringLiteral("Gene %1").arg(static_cast<int64_t>(gene) + 1) + kCrLf;
        }
        text += constant.Char + QStringLiteral(" = ") + numberText(constant.Value) + kCrLf;
    }
    return text;
}

QString Model::ToHtml() const
{
    if (!IsReady())
        return {};
    const QString linking = linkingForText();
    const Layout shape = layout();
    QString html = QStringLiteral("<html><body>");
    for (int32_t gene = 0; gene < shape.genes; ++gene) {
        int32_t placeholders = 0;
        for (int32_t offset = 0; offset < shape.geneLength; ++offset) {
            const ModelItem& item = itemAt(static_cast<size_t>(gene * shape.geneLength + offset));
            const int32_t region = shape.region(offset);
            // Head symbols are shown in blue and tail symbols in black.
            if (region == 0)
                html += kBlue;
            else if (region == 1)
                html += kBlack;
            if (region != 2) {
                // Function symbols may contain characters such as < or &, which would otherwise be
                // taken as markup.
                html += symbolText(shape, gene, item, placeholders).toHtmlEscaped();
                if (item.SymbolType == 2)
                    html += kClose;
            }
            html += offset < shape.head + shape.tail - 1 ? QStringLiteral(".") + kClose : kClose;
        }
        // Unlike ToKarva, the page takes no option and puts the linking function between genes
        // whenever there is more than one.
        if (gene < shape.genes - 1)
            html += QStringLiteral("<br>") + kBlack + kCrLf + linking.toHtmlEscaped() + kCrLf + kClose +
                    QStringLiteral("<br>");
    }
    if (RandomConstantsReady()) {
        html += QStringLiteral("<p>") + kBlack + QStringLiteral("Numerical Constants:") + QStringLiteral("<br>");
        int32_t gene = -1;
        for (const RndConstant& constant : constants_) {
            if (constant.Gene != gene) {
                gene = constant.Gene;
                html += QStringLiteral("<br>") + kBlack +
                        QStringLiteral("<strong>Gene %1</strong>").arg(static_cast<int64_t>(gene) + 1) +
                        QStringLiteral("<br>");
            }
            html += constant.Char.toHtmlEscaped() + QStringLiteral(" = ") + numberText(constant.Value) +
                    QStringLiteral("<br>");
        }
        html += kClose + QStringLiteral("</p>");
    }
    return html + QStringLiteral("</body></html>");
}
