// A model's figures, its structure read from the run, and its item list and constants.
#include "objectmodel/Model.h"

#include "objectmodel/FunctionSet.h"
#include "objectmodel/Run.h"

#include "datasets/IDataSet3.h"
#include "utilities/DictionaryRecords.h"
#include "utilities/IDictionary.h"

#include "Parameters.h"
#include "Raise.h"

#include <algorithm>
#include <cmath>

using namespace objectmodel;

namespace {

const QString kHead = QStringLiteral("set_gen#Head");
const QString kGenes = QStringLiteral("set_gen#Genes");
const QString kLinkingFunction = QStringLiteral("set_gen#LinkingFunction");
const QString kConstantsPerGene = QStringLiteral("set_ncs#NCnumconsts");

// NaN and infinities become 0, so a stored fitness is always finite.
double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

}  // namespace

Model::Model() = default;
Model::~Model() = default;

// ---- figures ----

void Model::SetTrainingFitness(double pValue)
{
    trainingFitness_ = finiteOrZero(pValue);
    markDirty();
}

void Model::SetTestingFitness(double pValue)
{
    testingFitness_ = finiteOrZero(pValue);
    markDirty();
}

void Model::SetTrainingFitnessMax(double pValue)
{
    trainingFitnessMax_ = pValue;
    markDirty();
}

void Model::SetTestingFitnessMax(double pValue)
{
    testingFitnessMax_ = pValue;
    markDirty();
}

void Model::SetTrainingRSquare(double pValue)
{
    trainingRSquare_ = pValue;
    markDirty();
}

void Model::SetTestingRSquare(double pValue)
{
    testingRSquare_ = pValue;
    markDirty();
}

void Model::SetGenerations(int32_t pValue)
{
    generations_ = pValue;
    markDirty();
}

bool Model::IsTested(DataSetEnum pDataSet) const
{
    // Every value other than dsTrainingSet stands for the testing flag, here and in the two
    // setters below.
    return pDataSet == dsTrainingSet ? testedTraining_ : testedTesting_;
}

void Model::SetTested(DataSetEnum pDataSet)
{
    (pDataSet == dsTrainingSet ? testedTraining_ : testedTesting_) = true;
}

void Model::SetUnTested(DataSetEnum pDataSet)
{
    (pDataSet == dsTrainingSet ? testedTraining_ : testedTesting_) = false;
}

// ---- structure ----

std::shared_ptr<Run> Model::parent() const
{
    // The model holds its run weakly and does not keep it alive; this raises when the run is gone
    // or was never bound.
    std::shared_ptr<Run> run = parent_.lock();
    if (!run)
        raiseObjectNotSet();
    return run;
}

namespace {

// Reads a whole-number parameter of the run into the remembered value when the run has it.
int32_t remembered(const std::weak_ptr<Run>& parent, const QString& key, int32_t& value)
{
    // The run's value wins on each call and refreshes the remembered one. Without a run, or
    // without the parameter, the last value known is returned, so Head, Genes and
    // RandomConstantsPerGene do not raise for a missing run.
    if (const std::shared_ptr<Run> run = parent.lock())
        if (const std::optional<QVariant> stored = findParameter(requireDictionary(run->Parameters()), key))
            value = requireWholeNumber(*stored, key);
    return value;
}

}  // namespace

int32_t Model::Head() const
{
    return remembered(parent_, kHead, head_);
}
int32_t Model::Genes() const
{
    return remembered(parent_, kGenes, genes_);
}
int32_t Model::RandomConstantsPerGene() const
{
    return remembered(parent_, kConstantsPerGene, constantsPerGene_);
}

int32_t Model::Tail() const
{
    // This is the number of terminals that can complete any tree whose functions all lie in the
    // head. With a head of 7 and functions of at most 2 arguments it is 7 * 1 + 1 = 8. Unlike
    // Head, it needs a live run.
    return Head() * (parent()->FunctionSet()->MaxArity() - 1) + 1;
}

Model::Layout Model::layout() const
{
    Layout shape;
    shape.head = Head();
    shape.tail = Tail();
    shape.genes = Genes();
    // Only atBasicRand gives each gene a Dc domain, which holds references to random constants and
    // is as long as the tail.
    shape.constants = parent()->Algorithm() == atBasicRand;
    // A head of 7 and a tail of 8 give 15 positions, or 23 with the Dc domain.
    shape.geneLength = shape.head + (shape.constants ? 2 : 1) * shape.tail;
    return shape;
}

int32_t Model::GeneLength() const
{
    return layout().geneLength;
}
int32_t Model::ChromosomeLength() const
{
    return layout().length();
}

QString Model::LinkingFunction() const
{
    // Unlike the counts above, the run is asked only while linking_ is empty; a value once read
    // stays until a setter or Invalidate changes it. The run stores a character code, so 43 is
    // read as "+".
    if (linking_.isEmpty())
        if (const std::shared_ptr<Run> run = parent_.lock())
            if (const std::optional<QVariant> stored =
                    findParameter(requireDictionary(run->Parameters()), kLinkingFunction))
                linking_ = QChar(static_cast<char16_t>(requireWholeNumber(*stored, kLinkingFunction)));
    return linking_;
}

void Model::SetLinkingFunction(const QString& pValue)
{
    if (pValue.isEmpty())
        raiseInvalidArgument();
    // The run gets only the code of the first character, 43 for "+". It is written first, so a
    // raise leaves linking_ as it was.
    putParameter(requireDictionary(parent()->Parameters()), kLinkingFunction,
                 static_cast<int16_t>(pValue.front().unicode()), vbInteger);
    linking_ = pValue;
    markDirty();
}

void Model::SetGenes(int32_t pValue)
{
    // The count goes into the run, so every model of that run that asks for Genes sees it. The
    // item list is not resized here; the caller must bring it into line.
    putParameter(requireDictionary(parent()->Parameters()), kGenes, pValue, vbLong);
    genes_ = pValue;
    markDirty();
}

void Model::SetRandomConstantsPerGene(int32_t pValue)
{
    putParameter(requireDictionary(parent()->Parameters()), kConstantsPerGene, pValue, vbLong);
    constantsPerGene_ = pValue;
    markDirty();
}

bool Model::IsReady() const
{
    // Only the number of items counts, so a list just sized by Init, with no symbols set yet, can
    // already be ready.
    return items_.size() >= 3;
}
bool Model::RandomConstantsReady() const
{
    return constants_.size() >= 3;
}

// ---- binding and sizing ----

void Model::Init(const std::shared_ptr<Run>& pParent)
{
    if (!pParent)
        raiseObjectNotSet();
    // The parent must be set before layout(), which takes the function set and the algorithm from
    // it.
    parent_ = pParent;
    const Layout shape = layout();
    if (shape.length() <= 0)
        raiseParametersNotReady();
    // The old items are dropped for default ones in the new size; SetModel fills in the codes.
    items_.assign(static_cast<size_t>(shape.length()), ModelItem{});
    constants_.clear();
    // Three genes with 2 constants each give 6 records. The lower bound of 0 keeps a negative
    // product from turning into a huge size.
    if (shape.constants)
        constants_.assign(static_cast<size_t>(std::max(shape.genes * RandomConstantsPerGene(), 0)), RndConstant{});
    markDirty();
}

void Model::Init1(const std::shared_ptr<Run>& pParent, const std::vector<int32_t>& pModel)
{
    // Init has to come first, since SetModel works out its layout through the parent that Init
    // binds.
    Init(pParent);
    SetModel(pModel);
}

void Model::Init2(const std::shared_ptr<Run>& pParent, const std::vector<int32_t>& pModel,
                  const std::vector<double>& pRandomConstants)
{
    Init1(pParent, pModel);
    SetRandomConstants(pRandomConstants);
}

void Model::SetSpecialValues(const QString& pLinkingFunction, int32_t pGenes, int32_t pHead)
{
    // The linking function arrives as the text of a character code, "43" for "+", while
    // SetLinkingFunction takes the character itself.
    const QString linking = QChar(static_cast<char16_t>(requireWholeNumber(pLinkingFunction, pLinkingFunction)));
    // Items and constants are laid out for one structure, so a different one empties them.
    if (linking != LinkingFunction() || pHead != Head() || pGenes != Genes())
        Invalidate();
    // These assignments must follow Invalidate, which zeroes the same members. They do not reach
    // the run, whose own parameters, where present, replace head_ and genes_ at the next read.
    head_ = pHead;
    genes_ = pGenes;
    linking_ = linking;
    markDirty();
}

void Model::Invalidate()
{
    // The parent stays bound, so the next read takes the structure from the run again where the
    // run has it.
    linking_.clear();
    head_ = 0;
    genes_ = 0;
    items_.clear();
    constants_.clear();
    markDirty();
}

// ---- item list ----

const ModelItem& Model::itemAt(size_t position) const
{
    if (position >= items_.size())
        raiseSubscriptOutOfRange();
    return items_[position];
}

void Model::SetModel(const std::vector<int32_t>& pModel)
{
    const Layout shape = layout();
    // A longer vector is accepted and its surplus ignored; a shorter one raises before anything
    // changes.
    if (shape.length() < 0 || pModel.size() < static_cast<size_t>(shape.length()))
        raiseSubscriptOutOfRange();
    // The list is built aside and moved in at the end, so a failure on the way leaves the old
    // items whole.
    std::vector<ModelItem> items;
    items.reserve(static_cast<size_t>(shape.length()));
    for (int32_t gene = 0; gene < shape.genes; ++gene)
        for (int32_t offset = 0; offset < shape.geneLength; ++offset) {
            // Genes and positions count from 0: with 15 positions per gene, offset 4 of gene 1 is
            // position 19.
            const int32_t position = gene * shape.geneLength + offset;
            const int32_t code = pModel[static_cast<size_t>(position)];
            items.push_back(ModelItem{position, SymbolCode::typeOf(code), gene, shape.region(offset), code});
        }
    items_ = std::move(items);
    markDirty();
}

void Model::GetModel(std::vector<int32_t>& pModel) const
{
    pModel.clear();
    for (const ModelItem& item : items_)
        pModel.push_back(item.Code);
}

std::vector<int32_t> Model::transposed(bool keepDc) const
{
    // Copies the codes with each constant placeholder replaced by its reference from the Dc
    // domain: the first placeholder of a gene takes the first Dc entry, the second the next, and
    // so on. itemAt raises when the list is shorter than the layout.
    const Layout shape = layout();
    std::vector<int32_t> codes;
    for (int32_t gene = 0; gene < shape.genes; ++gene) {
        int32_t placeholders = 0;
        for (int32_t offset = 0; offset < shape.geneLength; ++offset) {
            const ModelItem& item = itemAt(static_cast<size_t>(gene * shape.geneLength + offset));
            // Region 2 is the Dc domain, whose entries are left out unless the caller wants to
            // keep them.
            if (!keepDc && item.Region == 2)
                continue;
            int32_t code = item.Code;
            if (item.SymbolType == 2) {
                // The Dc domain is the last part of the gene: with genes of 23 positions and a
                // tail of 8 it starts at 15 in gene 0 and at 38 in gene 1.
                const int32_t dcStart = (gene + 1) * shape.geneLength - shape.tail;
                // The Dc domain has only as many entries as the tail, so placeholders beyond that
                // number all take the first entry.
                const int32_t entry = placeholders < shape.tail ? placeholders : 0;
                code = itemAt(static_cast<size_t>(dcStart + entry)).Code;
                ++placeholders;
            }
            codes.push_back(code);
        }
    }
    return codes;
}

void Model::GetModelDCTransposedAndRemoved(std::vector<int32_t>& pModel) const
{
    pModel = transposed(false);
}

void Model::GetModelDCTransposed(std::vector<int32_t>& pModel, int32_t /*pSize*/) const
{
    pModel = transposed(true);
}

bool Model::Contains(int32_t pFunctionIndex) const
{
    // The raw codes are compared, so placeholders and Dc references are searched as well as
    // functions.
    return std::any_of(items_.begin(), items_.end(),
                       [&](const ModelItem& item) { return item.Code == pFunctionIndex; });
}

// ---- constants ----

void Model::SetRandomConstantValue(int32_t pGene, int32_t pIndex, double pValue)
{
    // pIndex is the constant's code as SetRandomConstants stores it, FirstConstant minus its
    // number, not the number itself. A pair that matches no record is ignored.
    for (RndConstant& constant : constants_)
        if (constant.Gene == pGene && constant.Index == pIndex) {
            constant.Value = pValue;
            return;
        }
}

double Model::GetRandomConstantValue(int32_t pGene, int32_t pIndex) const
{
    for (const RndConstant& constant : constants_)
        if (constant.Gene == pGene && constant.Index == pIndex)
            return constant.Value;
    // A missing record reads as 0, which callers cannot tell from a constant whose value is 0.
    return 0.0;
}

void Model::SetRandomConstants(const std::vector<double>& pRandomConstants)
{
    const int32_t perGene = RandomConstantsPerGene();
    const int32_t records = std::max(Genes() * perGene, 0);
    // With no constants per gene there are no records, so any value raises here and the division
    // by perGene below is never reached.
    if (pRandomConstants.size() > static_cast<size_t>(records))
        raiseSubscriptOutOfRange();
    std::vector<RndConstant> constants(static_cast<size_t>(records));
    for (size_t k = 0; k < pRandomConstants.size(); ++k) {
        // Values come gene by gene: with 2 per gene, value 3 is constant 1 of gene 1, gets the
        // index FirstConstant - 1 and is named c1. Records beyond the values given stay at their
        // defaults.
        const int32_t gene = static_cast<int32_t>(k) / perGene;
        const int32_t i = static_cast<int32_t>(k) % perGene;
        constants[k] =
            RndConstant{gene, SymbolCode::FirstConstant - i, pRandomConstants[k], QStringLiteral("c%1").arg(i)};
    }
    constants_ = std::move(constants);
    markDirty();
}

void Model::GetRandomConstants(std::vector<double>& pRandomConstants) const
{
    pRandomConstants.clear();
    // The order is that of the records, so the result can be handed back to SetRandomConstants.
    for (const RndConstant& constant : constants_)
        pRandomConstants.push_back(constant.Value);
}

// ---- neutral gene ----

int32_t Model::terminalWithoutZero() const
{
    const std::shared_ptr<IDataSet3> training = parent()->GetDataSet(dsTrainingSet);
    if (!training)
        return -1;
    const int32_t rows = training->Rows();
    // Finds the first terminal that is nonzero in every training row, counted from 0, or -1 when
    // there is none. Each scan stops at the first zero; with no rows the first terminal qualifies.
    for (int32_t terminal = 0; terminal < training->TerminalCount(); ++terminal) {
        bool zero = false;
        for (int32_t row = 0; row < rows && !zero; ++row)
            zero = training->GetItem(terminal, row) == 0.0;
        if (!zero)
            return terminal;
    }
    return -1;
}

bool Model::AddNeutralGene()
{
    // Nothing is changed until all checks have passed and both new lists are built; an exception
    // on the way only turns into false.
    try {
        if (!IsReady())
            return false;
        const QString linking = LinkingFunction();
        // The new gene must leave the result as it is: a gene worth 0 does so under "+" and "-", a
        // gene worth 1 under "*" and "/".
        QString neutral;
        if (linking == QLatin1String("+") || linking == QLatin1String("-"))
            neutral = QStringLiteral("-");
        else if (linking == QLatin1String("*") || linking == QLatin1String("/"))
            neutral = QStringLiteral("/");
        else
            return false;
        const std::shared_ptr<::FunctionSet> functions = parent()->FunctionSet();
        if (!functions->ExistsSymbol(neutral))
            return false;
        const int32_t function = functions->GetIndex(neutral);
        // The engine knows only the selected functions.
        if (!functions->IsSelected(function))
            return false;
        // x - x is 0 everywhere; x / x is 1 only where x is not 0.
        const int32_t terminal = neutral == QLatin1String("-") ? 0 : terminalWithoutZero();
        if (terminal < 0)
            return false;

        const Layout shape = layout();
        const int32_t perGene = RandomConstantsPerGene();
        // The function and its two arguments need three positions, and the list must match the
        // layout, because gene 0 is copied whole below.
        if (shape.head + shape.tail < 3 || items_.size() != static_cast<size_t>(shape.length()))
            return false;
        // When there are constants, the new gene needs a full set to copy from gene 0.
        if (!constants_.empty() && (perGene <= 0 || constants_.size() < static_cast<size_t>(perGene)))
            return false;

        const int32_t newGene = shape.genes;
        std::vector<ModelItem> items = items_;
        // Copying gene 0 fills every region of the new gene with valid symbols. The tree ends
        // after its first three positions, which are overwritten below, so the rest does not
        // affect the value.
        for (int32_t offset = 0; offset < shape.geneLength; ++offset) {
            ModelItem item = items_[static_cast<size_t>(offset)];
            item.Gene = newGene;
            item.Position = newGene * shape.geneLength + offset;
            items.push_back(item);
        }
        // With 3 genes of 15 positions the new gene is number 3 and starts at 45.
        const size_t first = static_cast<size_t>(newGene * shape.geneLength);
        items[first].SymbolType = 0;
        items[first].Code = function;
        for (size_t argument : {first + 1, first + 2}) {
            items[argument].SymbolType = 1;
            // Terminals have negative codes: terminal 0 is -1 and terminal 2 is -3.
            items[argument].Code = -1 - terminal;
        }
        std::vector<RndConstant> constants = constants_;
        if (!constants_.empty())
            for (int32_t i = 0; i < perGene; ++i) {
                RndConstant constant = constants_[static_cast<size_t>(i)];
                constant.Gene = newGene;
                constants.push_back(constant);
            }

        // SetGenes writes to the run and may raise, so it comes before the lists are moved in; a
        // raise there leaves the old items and constants in place.
        SetGenes(newGene + 1);
        items_ = std::move(items);
        constants_ = std::move(constants);
        markDirty();
        return true;
    } catch (...) {
        return false;
    }
}
