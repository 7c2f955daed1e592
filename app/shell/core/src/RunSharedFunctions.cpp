/*
 * Shared rules on a run's parameters and models: parameter access, the chromosome size limit,
 * resetting of figures, display texts and the check of a custom fitness function. Parameter access
 * goes through a dictionary with a current entry: FindOrdinal selects it, and Value or SetValue
 * then act on it, so a successful find has to come directly before them. The size functions
 * compute a chromosome's length from genes, head, arity and algorithm, and EnforceChromosomeLimit
 * writes reduced sizes back to the run. Arithmetic that leaves the 32-bit range raises a numbered
 * error instead of wrapping.
 */
#include "shell/core/RunSharedFunctions.h"

#include "shell/core/CustomFitnessScript.h"
#include "shell/core/Prompter.h"
#include "shell/core/VariantNumbers.h"

#include <datasets/RoundHalfEven.h>
#include <objectmodel/FunctionSet.h>
#include <objectmodel/Model.h>
#include <objectmodel/Models.h>
#include <objectmodel/Run.h>
#include <utilities/IDictionary.h>
#include <utilities/NumberedError.h>

#include <cmath>
#include <limits>

namespace shell {

namespace {

const QString Genes = QStringLiteral("set_gen#Genes");
const QString Head = QStringLiteral("set_gen#Head");
const QString MaxComplexity = QStringLiteral("set_gen#ACIMaxComplexity");
const QString BasisChanged = QStringLiteral("run_status#EvolutionBasisChanged");

// Callers get a reference and need no null check: a run without parameters raises error 91 here.
IDictionary& parametersOf(Run& run)
{
    const std::shared_ptr<IDictionary> parameters = run.Parameters();
    if (!parameters)
        throw NumberedError(91, QString(), QStringLiteral("Object variable or With block variable not set"));
    return *parameters;
}

[[noreturn]] void raiseOverflow()
{
    throw NumberedError(6, QString(), QStringLiteral("Overflow"));
}

// Callers compute in 64 bits and narrow through this function, so a result outside the 32-bit
// range raises error 6 before it can wrap.
std::int32_t checked(std::int64_t value)
{
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        raiseOverflow();
    return static_cast<std::int32_t>(value);
}

// Floating-point division by zero would quietly give infinity or NaN; this raises error 11
// instead.
double divide(double dividend, double divisor)
{
    if (divisor == 0)
        throw NumberedError(11, QString(), QStringLiteral("Division by zero"));
    return dividend / divisor;
}

std::int32_t wholeNumber(double value)
{
    const std::optional<std::int32_t> whole = roundToLong(value);
    if (!whole)
        raiseOverflow();
    return *whole;
}

bool withConstants(std::int32_t algorithm)
{
    return algorithm == 2 || algorithm == 3;
}

bool knownAlgorithm(std::int32_t algorithm)
{
    return algorithm >= 0 && algorithm <= 3;
}

// The head that fills the limit with this many genes, to the nearest whole number.
std::int32_t headFor(std::int32_t genes, std::int32_t maxArity, std::int32_t algorithm)
{
    // Solves the gene length for the head. A gene takes head * a + 1 symbols, or head * (2a - 1) +
    // 2 with constants. If the limit were 1000, 10 genes of arity 3 would have 100 symbols each: a
    // head of 99 / 3 = 33, or with constants 98 / 5 = 19.6, rounded to 20. Rounding up can
    // overshoot the limit, which ReduceChromosome corrects.
    const double a = maxArity;
    const double perGene = divide(ChromosomeLimit, genes);
    return withConstants(algorithm) ? wholeNumber(divide(perGene - 2, 2 * a - 1)) : wholeNumber(divide(perGene - 1, a));
}

// The most genes of this head that fit the limit.
std::int32_t genesFor(std::int32_t head, std::int32_t maxArity, std::int32_t algorithm)
{
    // Uses the same length formulas as headFor but rounds down, so the genes found do not exceed
    // the limit.
    const double a = maxArity;
    const double geneLength = withConstants(algorithm) ? head * (2 * a - 1) + 2 : head * a + 1;
    const double genes = std::floor(divide(ChromosomeLimit, geneLength));
    // Written as a negated range test so that NaN, which fails every comparison, is rejected too.
    if (!(genes >= std::numeric_limits<std::int32_t>::min() && genes <= std::numeric_limits<std::int32_t>::max()))
        raiseOverflow();
    return static_cast<std::int32_t>(genes);
}

// The set's maximum fitness; never computed when the run cannot tell it.
double maxFitnessOf(Run& run, DataSetEnum set)
{
    // A run that cannot give its maximum is no reason to abandon the update of its models, so the
    // exception turns into NoValue.
    try {
        return run.MaxFitness(set);
    } catch (const std::exception&) {
        return NoValue;
    }
}

bool isPositiveNumber(const QVariant& value)
{
    const std::optional<double> number = numberOf(value);
    return number && *number > 0;
}

}  // namespace

// A missing key gives an invalid QVariant rather than an error, so callers must allow for one.
QVariant GetParameter(const QString& pKey, Run& pRun)
{
    IDictionary& parameters = parametersOf(pRun);
    return parameters.FindOrdinal(pKey) ? parameters.Value().Value : QVariant();
}

// Changes existing parameters only; a missing key is ignored and not added.
void SetParameter(const QString& pKey, const QVariant& pValue, Run& pRun)
{
    IDictionary& parameters = parametersOf(pRun);
    if (!parameters.FindOrdinal(pKey))
        return;
    // Only the value is replaced in the copied quantity, so whatever else the entry holds is
    // written back as it was.
    Quantity quantity = parameters.Value();
    quantity.Value = pValue;
    parameters.SetValue(quantity);
}

void SetTestingFiguresNotComputed(Model& pModel)
{
    pModel.SetTestingFitness(NoValue);
    pModel.SetTestingRSquare(NoValue);
    pModel.SetTestingFitnessMax(NoValue);
}

// Clears fitness and R-square of the models that pReached accepts, stores the set's maximum and
// marks them untested on that set. An empty pReached accepts every model. The training set also
// flags the evolution basis as changed, and does so before the early return, so the flag is set
// even for a run without models. Any set other than the training set is treated as the testing
// set.
void SetFiguresOfNewSet(Run& pRun, DataSetEnum pSet, const ModelsReached& pReached)
{
    // An evolution is scored on the training set alone.
    if (pSet == dsTrainingSet)
        SetEvolutionBasisChanged(pRun, true);
    const std::shared_ptr<Models> models = pRun.RunModels();
    if (!models || models->count() == 0)
        return;
    // The maximum belongs to the set, not to a model, so it is computed once before the loop.
    const double maxFitness = maxFitnessOf(pRun, pSet);
    for (const std::shared_ptr<Model>& model : models->NewEnum()) {
        if (pReached && !pReached(*model))
            continue;
        if (pSet == dsTrainingSet) {
            model->SetTrainingFitness(NoValue);
            model->SetTrainingRSquare(NoValue);
            model->SetTrainingFitnessMax(maxFitness);
        } else {
            model->SetTestingFitness(NoValue);
            model->SetTestingRSquare(NoValue);
            model->SetTestingFitnessMax(maxFitness);
        }
        model->SetUnTested(pSet);
    }
}

// For a change of the maximum alone: fitness, R-square and the tested marks stay valid and are
// left untouched.
void SetMaximumOfSet(Run& pRun, DataSetEnum pSet)
{
    const std::shared_ptr<Models> models = pRun.RunModels();
    if (!models || models->count() == 0)
        return;
    const double maxFitness = maxFitnessOf(pRun, pSet);
    for (const std::shared_ptr<Model>& model : models->NewEnum()) {
        pSet == dsTrainingSet ? model->SetTrainingFitnessMax(maxFitness) : model->SetTestingFitnessMax(maxFitness);
        model->SetIsDirty(true);
    }
}

// Any number other than 0 means changed; a value that yields no number means unchanged.
bool EvolutionBasisChanged(Run& pRun)
{
    const std::optional<double> changed = numberOf(GetParameter(BasisChanged, pRun));
    return changed && *changed != 0;
}

void SetEvolutionBasisChanged(Run& pRun, bool pChanged)
{
    IDictionary& parameters = parametersOf(pRun);
    const Quantity value{pChanged ? 1 : 0, vbLong};
    // The key is added only when there is a change to record, so clearing the flag on a run that
    // never had it leaves the parameters as they are.
    if (parameters.FindOrdinal(BasisChanged))
        parameters.SetValue(value);
    else if (pChanged)
        parameters.Add(parameters.CreateKey(QStringLiteral("run_status"), QStringLiteral("EvolutionBasisChanged")),
                       value);
}

bool MadeByEvolution(const Model& pModel)
{
    return pModel.Generations() != NoGeneration;
}

QString GenerationText(std::int32_t pGeneration)
{
    return pGeneration == NoGeneration ? QStringLiteral("--") : QString::number(pGeneration);
}

// Text that is no number, or that equals NoValue, becomes "--"; other text is returned exactly as
// given, without reformatting.
QString ValueText(const QString& pText)
{
    const std::optional<double> number = numberOf(pText);
    return !number || *number == NoValue ? QStringLiteral("--") : pText;
}

// Text that is not numeric is first turned into "-11111", so it takes the same path to "--" as
// that value itself. The comparisons are made on the text, not on the number.
QString FitnessText(const QString& pText)
{
    const QString text = IsNumeric(pText) ? pText : QStringLiteral("-11111");
    if (text == u"-1")
        return QStringLiteral("UNDEFINED");
    if (text == u"-11111")
        return QStringLiteral("--");
    return text;
}

QString LinkingFunctionName(std::int32_t pCode)
{
    // The four arithmetic codes are character codes, such as 43 for '+', while Evolve is the plain
    // number 4. Any other code gives an empty name.
    switch (pCode) {
    case '+':
        return QStringLiteral("Addition");
    case '-':
        return QStringLiteral("Subtraction");
    case '*':
        return QStringLiteral("Multiplication");
    case '/':
        return QStringLiteral("Division");
    case 4:
        return QStringLiteral("Evolve");
    default:
        return {};
    }
}

// The error type is the index into the table, so entries must keep their positions: 13 gives
// "Custom", the type that ValidateCustomFitness looks for. Several names occur twice, so a name
// does not lead back to one code.
QString ErrorTypeName(std::int32_t pErrorType)
{
    // The spellings are those stored in reports since the first version.
    static const char* const names[] = {
        "Relative with SR",
        "Relative Smple",
        "Absolute with SR",
        "Absolute Simple",
        "R-square",
        "MSE",
        "RMSE",
        "MAE",
        "RSE",
        "RRSE",
        "RAE",
        "Number of Hits",
        "Sensitivity/Specificty",
        "Custom",
        "PPV/NPV",
        "R-square",
        "MSE",
        "RMSE",
        "MAE",
        "RSE",
        "RRSE",
        "RAE",
    };
    // Codes outside the table give an empty name instead of reading past its ends.
    if (pErrorType < 0 || pErrorType >= static_cast<std::int32_t>(std::size(names)))
        return {};
    return QString::fromLatin1(names[pErrorType]);
}

// A gene is a head plus a tail of head * (arity - 1) + 1, and algorithms with constants add a
// second stretch as long as the tail. Head 8 with arity 2 has a tail of 9, so the gene takes 17
// symbols, or 26 with constants. An unknown algorithm gives 0.
std::int32_t GeneLength(std::int32_t pHead, std::int32_t pMaxArity, std::int32_t pAlgorithm)
{
    if (!knownAlgorithm(pAlgorithm))
        return 0;
    // Each intermediate result is checked, not just the sum, so an extreme head or arity raises
    // Overflow at the step where it leaves the range.
    const std::int32_t tail = checked(static_cast<std::int64_t>(pHead) * checked(std::int64_t{pMaxArity} - 1) + 1);
    return checked(std::int64_t{pHead} + (withConstants(pAlgorithm) ? checked(2 * std::int64_t{tail}) : tail));
}

std::int32_t ChromosomeLength(std::int32_t pGenes, std::int32_t pHead, std::int32_t pMaxArity, std::int32_t pAlgorithm)
{
    return checked(static_cast<std::int64_t>(pGenes) * GeneLength(pHead, pMaxArity, pAlgorithm));
}

std::int32_t GetChromosomeLength(Run& pRun)
{
    return ChromosomeLength(toLong(GetParameter(Genes, pRun)), toLong(GetParameter(Head, pRun)),
                            pRun.FunctionSet()->MaxArity(), pRun.Algorithm());
}

bool IsChromosomeLengthValid(Run& pRun)
{
    return GetChromosomeLength(pRun) <= ChromosomeLimit;
}

// Shrinks a chromosome in place. With pByGenes the head is kept and the genes are refitted;
// otherwise the genes are kept and the head is refitted. That first fit is an estimate, and the
// loop below may still change both values.
void ReduceChromosome(std::int32_t& pGenes, std::int32_t& pHead, std::int32_t pMaxArity, bool pByGenes,
                      std::int32_t pAlgorithm)
{
    if (knownAlgorithm(pAlgorithm)) {
        if (pByGenes)
            pGenes = genesFor(pHead, pMaxArity, pAlgorithm);
        else
            pHead = headFor(pGenes, pMaxArity, pAlgorithm);
    }
    // A chromosome keeps at least one gene with a head of at least one.
    pGenes = std::max(pGenes, 1);
    pHead = std::max(pHead, 1);
    // Trims what rounding left over the limit, giving up a gene and refitting the head each time.
    // If the limit were 1000, with arity 3 and constants, 10 genes of head 20 take 1020, 9 of head
    // 22 take 1008, 8 of head 25 take 1016, and 7 of head 28 take 994, which ends the loop.
    while (ChromosomeLength(pGenes, pHead, pMaxArity, pAlgorithm) > ChromosomeLimit) {
        if (pGenes > 1) {
            --pGenes;
            pHead = std::max(headFor(pGenes, pMaxArity, pAlgorithm), 1);
        } else if (pHead > 1) {
            // Taking at most pHead - 1 makes the head shrink on every pass; the refitted head
            // alone could round to the same value and loop forever.
            pHead = std::min(pHead - 1, std::max(headFor(1, pMaxArity, pAlgorithm), 1));
        } else {
            break;  // one gene of head 1 is as short as a chromosome gets
        }
    }
}

void EnforceChromosomeLimit(Run& pRun, bool pByGenes)
{
    std::int32_t genes = toLong(GetParameter(Genes, pRun));
    std::int32_t head = toLong(GetParameter(Head, pRun));
    const std::int32_t maxArity = pRun.FunctionSet()->MaxArity();
    const std::int32_t algorithm = pRun.Algorithm();
    // Sizes within the limit are not rewritten. When they are reduced, the maximum complexity is
    // set to the new gene count, even if it was higher before.
    if (ChromosomeLength(genes, head, maxArity, algorithm) > ChromosomeLimit) {
        ReduceChromosome(genes, head, maxArity, pByGenes, algorithm);
        SetParameter(Genes, genes, pRun);
        SetParameter(Head, head, pRun);
        SetParameter(MaxComplexity, genes, pRun);
    }
    KeepMaxComplexityAboveGenes(pRun);
}

// Raises the maximum complexity to the gene count when it is lower, and never lowers it.
// EnforceChromosomeLimit calls this on every run, reduced or not.
void KeepMaxComplexityAboveGenes(Run& pRun)
{
    const std::int32_t maxComplexity = toLong(GetParameter(MaxComplexity, pRun));
    const std::int32_t genes = toLong(GetParameter(Genes, pRun));
    if (maxComplexity < genes) {
        SetParameter(MaxComplexity, genes, pRun);
        SetParameter(Genes, genes, pRun);
    }
}

// Returns whether the run's fitness settings allow a start. Any error type but the custom one
// passes at once, and a missing error type fails without a message. The checks stop at the first
// failure, so the user sees one message at a time.
bool ValidateCustomFitness(Run& pRun, Prompter& pPrompter)
{
    IDictionary& parameters = parametersOf(pRun);
    const auto fail = [&](const char* message) {
        MsgBox(pPrompter, QString::fromLatin1(message), MsgButtons::OK, MsgIcon::Exclamation);
        return false;
    };
    if (!parameters.FindOrdinal(QStringLiteral("set_ff#ErrorType")))
        return false;
    if (toLong(parameters.Value().Value) != 13)
        return true;
    // The find must stay on the left of the &&, since it selects the entry that Value then reads.
    // A missing key skips this check.
    if (parameters.FindOrdinal(QStringLiteral("set_ff#CustomFitnessFunction")) &&
        parameters.Value().Value.toString().isEmpty())
        return fail("Invalid or empty Custom Fitness Function.");
    // A body that does not compile would score every model 0: the engine is not started on it.
    if (const std::optional<QString> error = RunCustomFitnessCompileError(pRun)) {
        MsgBox(pPrompter, QStringLiteral("Invalid Custom Fitness Function.\r\n\r\n") + *error, MsgButtons::OK,
               MsgIcon::Exclamation);
        return false;
    }
    if (parameters.FindOrdinal(QStringLiteral("set_ff#CFFTrainMaxFitness")) &&
        !isPositiveNumber(parameters.Value().Value))
        return fail("Invalid Max. Training Fitness (must be numeric and greater than zero).");
    // The testing maximum matters only if testing takes place: a time series says so by parameter,
    // other categories by having a testing set.
    const bool tested = pRun.ProblemCategory() == TimeSeries
                            ? toLong(GetParameter(QStringLiteral("set_gen#tsIsTesting"), pRun)) == 1
                            : pRun.GetDataSet(dsTestingSet) != nullptr;
    if (tested && parameters.FindOrdinal(QStringLiteral("set_ff#CFFTestMaxFitness")) &&
        !isPositiveNumber(parameters.Value().Value))
        return fail("Invalid Max. Testing Fitness (must be numeric and greater than zero).");
    return true;
}

}  // namespace shell
