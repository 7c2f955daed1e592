// A seed typed in Karva notation taken as the model's chromosome once the engine has rated it.
#include "objectmodel/Model.h"

#include "objectmodel/FF.h"
#include "objectmodel/FunctionSet.h"
#include "objectmodel/Run.h"

#include "datasets/IDataSet3.h"
#include "platform/TextFile.h"
#include "utilities/NumberedError.h"

#include "EvolveFF/EngineApi.h"

#include "Parameters.h"
#include "Raise.h"

#include <QHash>

using namespace objectmodel;

namespace {

const QString kSeedLinkingFunction = QStringLiteral("set_gen#LinkingFunction");
const QString kSeedGenes = QStringLiteral("set_gen#Genes");

// A refused seed, with the message for the user.
struct SeedRefused {
    // The type is not derived from std::exception, so a handler for that class does not catch a
    // refusal; trySeed and readSymbols name it separately to keep its message.
    QString message;
};

struct SeedLines {
    QStringList genes;
    QString linking;
};

bool isLinkingFunction(const QString& text)
{
    return text == QLatin1String("+") || text == QLatin1String("-") || text == QLatin1String("*") ||
           text == QLatin1String("/");
}

// The gene lines and the linking function of a seed; the linking function starts as the model's.
SeedLines readLines(const QString& seed, const QString& linking)
{
    SeedLines lines{{}, linking};
    const QString text = seed.trimmed();
    const QStringList all = platform::splitLines(text);
    // A seed of one line is a single gene, whatever its length, and is linked by the model's own
    // function.
    if (all.size() <= 1) {
        lines.genes << text;
        return lines;
    }
    for (const QString& line : all) {
        const QString trimmed = line.trimmed();
        // Length tells the lines apart: two characters or more make a gene, a single one names the
        // linking function, and blank lines are skipped.
        if (trimmed.size() >= 2) {
            lines.genes << trimmed;
        } else if (trimmed.size() == 1) {
            // When the model already has a linking function, the seed may only repeat it;
            // otherwise the first one named counts and later ones must agree.
            if (!lines.linking.isEmpty() && lines.linking != trimmed)
                throw SeedRefused{QStringLiteral("Ambiguous linking function.")};
            if (lines.linking.isEmpty())
                lines.linking = trimmed;
            if (!isLinkingFunction(lines.linking))
                throw SeedRefused{QStringLiteral("Invalid linking function.")};
        }
    }
    return lines;
}

// The whole number after the first character of a symbol: decimal digits, after a minus sign for
// a negative number; nullopt for anything else. Numbers beyond the 32-bit range are capped.
std::optional<int64_t> numberAfterLetter(const QString& symbol)
{
    // "d12" gives 12 and "d-3" gives -3, while "d" alone and "d1x" give nullopt. The first
    // character itself is not looked at, so callers check it.
    QStringView digits = QStringView(symbol).mid(1);
    const bool negative = digits.startsWith(QLatin1Char('-'));
    if (negative)
        digits = digits.mid(1);
    if (digits.isEmpty())
        return std::nullopt;
    int64_t value = 0;
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        // The cap of 2^40 keeps the multiplication from overflowing however many digits follow,
        // yet lies above every 32-bit limit, so the callers' range checks still refuse the number.
        value = std::min<int64_t>(value * 10 + (c.unicode() - '0'), int64_t(1) << 40);
    }
    return negative ? -value : value;
}

int32_t trainingTerminals(Run& run)
{
    // The training set decides which terminals a seed may name: d0 up to one less than this count.
    const std::shared_ptr<IDataSet3> training = run.GetDataSet(dsTrainingSet);
    if (!training)
        raiseObjectNotSet();
    return training->TerminalCount();
}

QString where(int32_t gene, int32_t position)
{
    return QStringLiteral(" in gene %1, position %2.").arg(gene).arg(position);
}

// Whether the seed's gene lines, without their Dc domains, have genePositions symbols each.
void requireGeneLengths(const QStringList& genes, int32_t genePositions)
{
    for (qsizetype g = 0; g < genes.size(); ++g) {
        // "+.d0.d1" counts as 3 symbols. Empty symbols between two dots count too, so they pass
        // here and are refused when the symbols are read.
        const qsizetype count = genes[g].split(QLatin1Char('.')).size();
        if (count < genePositions)
            throw SeedRefused{QStringLiteral("Gene number %1 is shorter than expected.").arg(g + 1)};
        if (count > genePositions)
            throw SeedRefused{QStringLiteral("Gene number %1 is larger than expected.").arg(g + 1)};
    }
}

// Runs the steps of taking a seed: false with the message of a refusal, or "Invalid seed." for
// any other failure.
bool trySeed(QString& error, const std::function<void()>& steps)
{
    try {
        steps();
        return true;
    } catch (const SeedRefused& refused) {
        error = refused.message;
    } catch (const std::exception&) {
        error = QStringLiteral("Invalid seed.");
    }
    return false;
}

// Reads the symbols of a seed; a failure other than a refusal refuses it with the fallback.
template <typename Result>
Result readSymbols(const QString& fallback, const std::function<Result()>& read)
{
    try {
        return read();
    } catch (const SeedRefused&) {
        // A refusal already names the symbol and its place, so it goes on unchanged; only other
        // failures get the general text.
        throw;
    } catch (const std::exception&) {
        throw SeedRefused{fallback};
    }
}

}  // namespace

// ---- FromString ----

std::vector<int32_t> Model::seedChromosome(const QStringList& pGenes) const
{
    const Layout shape = layout();
    Run& run = *parent();
    const std::shared_ptr<::FunctionSet> functions = run.FunctionSet();
    const int32_t terminals = trainingTerminals(run);
    // One symbol per position is assured here, so the codes line up with the layout by gene and
    // offset.
    requireGeneLengths(pGenes, shape.geneLength);

    std::vector<int32_t> codes;
    codes.reserve(static_cast<size_t>(pGenes.size() * shape.geneLength));
    for (qsizetype g = 0; g < pGenes.size(); ++g) {
        const QStringList symbols = pGenes[g].split(QLatin1Char('.'));
        const auto gene = static_cast<int32_t>(g + 1);
        for (qsizetype j = 0; j < symbols.size(); ++j) {
            const QString& symbol = symbols[j];
            const auto position = static_cast<int32_t>(j + 1);
            if (symbol.startsWith(QLatin1Char('d'))) {
                const std::optional<int64_t> terminal = numberAfterLetter(symbol);
                // Negative and capped numbers fail here, so the cast below stays within 32 bits.
                if (!terminal || *terminal < 0 || *terminal >= terminals)
                    throw SeedRefused{QStringLiteral("Invalid terminal ") + symbol + where(gene, position)};
                // d0 becomes -1 and d4 becomes -5, which keeps terminals apart from the index that
                // GetIndex gives for a function.
                codes.push_back(static_cast<int32_t>(-(*terminal + 1)));
            } else if (symbol.trimmed().isEmpty()) {
                throw SeedRefused{QStringLiteral("Empty symbol") + where(gene, position)};
            } else {
                // Only a NumberedError gets the place added to its text; another exception ends in
                // the fallback message of readSymbols.
                try {
                    codes.push_back(functions->GetIndex(symbol));
                } catch (const NumberedError& error) {
                    throw SeedRefused{error.description() +
                                      QStringLiteral(" - Gene %1, position %2.").arg(gene).arg(position)};
                }
            }
        }
    }
    return codes;
}

bool Model::FromString(const QString& pModel, QString& pError, double& pFitness)
{
    return trySeed(pError, [&] {
        if (pModel.isEmpty())
            throw SeedRefused{QStringLiteral("Seed is empty.")};
        // A quick check before parsing: each symbol takes at least one character, so a text
        // shorter than the chromosome cannot be complete.
        if (pModel.size() < ChromosomeLength())
            throw SeedRefused{QStringLiteral("Seed is invalid.")};
        const SeedLines lines = readLines(pModel, LinkingFunction());
        const std::vector<int32_t> chromosome = readSymbols<std::vector<int32_t>>(
            QStringLiteral("Invalid function or terminal"), [&] { return seedChromosome(lines.genes); });

        const std::shared_ptr<Run> run = parent();
        // Only these two algorithms are scored here. For the others the score step returns 0 at
        // once, so the seed is taken with whatever fitness the caller passed in.
        const bool plain = run->Algorithm() == atBasic || run->Algorithm() == atBasicWithDefFunctions;
        // acceptSeed sets the seed's gene count before it calls the last step, so SetModel lays
        // out the chromosome with the new number of genes. Without a save selector, a refusal does
        // not write the run's file.
        acceptSeed(
            lines.linking, static_cast<int32_t>(lines.genes.size()),
            plain ? std::optional<int32_t>(pwModelsAndParams) : std::nullopt,
            [&](double& fitness) {
                if (!plain)
                    return 0;
                run->SetIsDirty(true);
                return FF::ScoreModel(*run, chromosome, fitness);
            },
            [&] { SetModel(chromosome); }, pFitness);
    });
}

bool Model::FromString(const QString& pModel, QString& pError)
{
    double fitness = 0.0;
    return FromString(pModel, pError, fitness);
}

// ---- FromStringRand ----

std::vector<ModelItem> Model::seedItems(const QStringList& pGenes) const
{
    const Layout shape = layout();
    Run& run = *parent();
    const std::shared_ptr<::FunctionSet> functions = run.FunctionSet();
    const int32_t terminals = trainingTerminals(run);
    const int32_t perGene = RandomConstantsPerGene();
    // The lines hold only head and tail symbols, because a seed does not spell out its Dc domain.
    requireGeneLengths(pGenes, shape.head + shape.tail);

    // Each gene line is followed by the empty symbols of its Dc domain.
    QStringList symbols;
    for (const QString& gene : pGenes) {
        symbols << gene.split(QLatin1Char('.'));
        // The padding makes symbol k belong to item k: with head 7 and tail 8, 15 symbols and 8
        // empty ones fill the 23 positions of a gene.
        for (int32_t i = 0; i < shape.tail; ++i)
            symbols << QString();
    }
    // The work is done on a copy, which brings along each item's gene, region and position; a
    // refusal leaves the model's list alone.
    std::vector<ModelItem> items = items_;
    // Since the present items are the template, a seed must have as many genes as the model has
    // now.
    if (static_cast<size_t>(symbols.size()) > items.size())
        throw SeedRefused{QStringLiteral("The seed is too long.")};
    if (static_cast<size_t>(symbols.size()) < items.size())
        throw SeedRefused{QStringLiteral("The seed is too short.")};

    QHash<int32_t, int32_t> placeholders;  // typed constants so far, by gene
    for (size_t k = 0; k < items.size(); ++k) {
        ModelItem& item = items[k];
        // Dc entries are not read from the seed; they are filled when a typed constant refers to
        // them. Entries beyond the constants typed keep the model's earlier references.
        if (item.Region == 2)
            continue;
        const QString& symbol = symbols[static_cast<qsizetype>(k)];
        const int32_t gene = item.Gene;
        // For messages the position counts from 1 within the gene.
        const int32_t position = item.Position - gene * shape.geneLength + 1;
        const std::optional<int64_t> number = numberAfterLetter(symbol);
        // Functions are looked up first, so one whose name looks like "d1" or "c1" is read as the
        // function.
        if (functions->ExistsSymbol(symbol)) {
            item.SymbolType = 0;
            item.Code = functions->GetIndex(symbol);
        } else if (symbol.startsWith(QLatin1Char('d')) && number) {
            if (*number < 0 || *number >= terminals)
                throw SeedRefused{QStringLiteral("Invalid terminal ") + symbol + where(gene, position)};
            item.SymbolType = 1;
            item.Code = static_cast<int32_t>(-(*number + 1));
        } else if (symbol.startsWith(QLatin1Char('c')) && number) {
            // With 2 constants per gene only c0 and c1 are allowed.
            if (*number < 0 || *number >= perGene)
                throw SeedRefused{QStringLiteral("Invalid random constant ") + symbol + where(gene, position)};
            item.SymbolType = 2;
            // All constants share one code in the head and tail; which constant is meant stands
            // only in the Dc domain, in the order that transposed reads it back.
            item.Code = SymbolCode::Placeholder;
            // The gene's Dc domain has room for Tail references; a constant after those has none.
            const int32_t offset = placeholders[gene]++;
            if (offset < shape.tail) {
                ModelItem& reference =
                    items.at(static_cast<size_t>(gene * shape.geneLength + shape.head + shape.tail + offset));
                // If c3 is the second constant in gene 1, with genes of 23, head 7 and tail 8, its
                // reference goes to item 23 + 15 + 1 = 39 with the code FirstConstant - 3.
                reference.SymbolType = 3;
                reference.Code = SymbolCode::FirstConstant - static_cast<int32_t>(*number);
            }
        } else {
            throw SeedRefused{QStringLiteral("Invalid symbol ") + symbol + where(gene, position)};
        }
    }
    return items;
}

bool Model::FromStringRand(const QString& pModel, QString& pError, double& pFitness)
{
    return trySeed(pError, [&] {
        if (pModel.isEmpty())
            throw SeedRefused{QStringLiteral("Seed is empty.")};
        const SeedLines lines = readLines(pModel, LinkingFunction());
        std::vector<ModelItem> items = readSymbols<std::vector<ModelItem>>(QStringLiteral("Invalid symbol."),
                                                                           [&] { return seedItems(lines.genes); });

        const std::shared_ptr<Run> run = parent();
        // Both steps share items: the score step copies its codes, and the last step moves the
        // list away. That works because acceptSeed scores first and takes at most once.
        acceptSeed(
            lines.linking, static_cast<int32_t>(lines.genes.size()), pwAllMinusSets,
            [&](double& fitness) {
                // By now acceptSeed has put the seed's linking function and gene count into the
                // run, so the save comes after those changes and before the scoring.
                run->Save(run->Path(), pwAllMinusSets);
                std::vector<int32_t> codes;
                for (const ModelItem& item : items)
                    codes.push_back(item.Code);
                std::vector<double> constants;
                // A seed brings only references, no values, so it is rated with the constants the
                // model holds now.
                GetRandomConstants(constants);
                return FF::ScoreModelRand(*run, codes, constants, fitness);
            },
            [&] { items_ = std::move(items); }, pFitness);
    });
}

bool Model::FromStringRand(const QString& pModel, QString& pError)
{
    double fitness = 0.0;
    return FromStringRand(pModel, pError, fitness);
}

// ---- rating and taking a seed ----

void Model::acceptSeed(const QString& pLinking, int32_t pGenes, std::optional<int32_t> pSaveSelector,
                       const std::function<int32_t(double&)>& score, const std::function<void()>& take,
                       double& pFitness)
{
    // This happens when neither the model nor the seed names a linking function.
    if (pLinking.isEmpty())
        throw SeedRefused{QStringLiteral("Error. Remove extra returns from the seed and try again.")};
    const std::shared_ptr<Run> run = parent();
    IDictionary& dict = requireDictionary(run->Parameters());
    // The old state must be read before the setters below overwrite it in both the run and the
    // model.
    const std::optional<Quantity> storedLinking = storedQuantity(dict, kSeedLinkingFunction);
    const std::optional<Quantity> storedGenes = storedQuantity(dict, kSeedGenes);
    const QString linking = linking_;
    const int32_t genes = genes_;
    const bool dirty = dirty_;
    // A refused seed leaves the run, and its file, with the structure of its models.
    const auto putBack = [&] {
        // The parameters go back before the save, so that the file is written with the old
        // structure.
        restoreQuantity(dict, kSeedLinkingFunction, storedLinking);
        restoreQuantity(dict, kSeedGenes, storedGenes);
        linking_ = linking;
        genes_ = genes;
        // The setters mark the model as changed; after a refusal it is as clean or dirty as
        // before.
        dirty_ = dirty;
        if (pSaveSelector) {
            // A failed save must not replace the reason for the refusal that the caller is about
            // to throw.
            try {
                run->Save(run->Path(), *pSaveSelector);
            } catch (const std::exception&) {
                // The seed is refused all the same.
            }
        }
    };

    int32_t code = 0;
    try {
        // The structure is set before scoring because the steps passed in work with the run, which
        // must already describe the seed.
        SetLinkingFunction(pLinking);
        SetGenes(pGenes);
        code = score(pFitness);
        if (code == 0) {
            // putBack does not restore the item list, so this step may change it only when it can
            // no longer fail; SetModel, for one, builds its list aside first.
            take();
            // The remaining figures and both tested flags belonged to the old chromosome, so they
            // are reset along with the new fitness.
            SetTrainingFitness(pFitness);
            SetTrainingRSquare(0.0);
            SetTestingFitness(0.0);
            SetTestingRSquare(0.0);
            SetUnTested(dsTrainingSet);
            SetUnTested(dsTestingSet);
            markDirty();
            return;
        }
    } catch (const std::exception&) {
        // An exception from the setters, the scoring or the taking undoes the structure too, and
        // its own text gives way to the general message.
        putBack();
        throw SeedRefused{QStringLiteral("Invalid seed.")};
    }
    // Reached when scoring returned a code other than 0; nothing was taken, and the code supplies
    // the message for the user.
    putBack();
    throw SeedRefused{FF::RefusalText(code)};
}
