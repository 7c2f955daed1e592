/*
 * Moves the settings, data and best model of an old run, held in a clsRun, into a current Run.
 * PrepareDataSets writes the old rows to temporary files and reads them once, which yields the
 * count of inputs for checking the best model; ConvertDataSets later reads the same files into the
 * run. ConvertFunctionSet rebuilds the functions from one-character symbols, and ConvertParameters
 * walks a table of keys. ConvertBestModel must follow both, because it lays the old chromosome out
 * by the run's head, tail and function arities.
 */
#include "RunFilling.h"

#include "ConverterErrors.h"
#include "V3Helpers.h"
#include "clsRun.h"

#include "objectmodel/FunctionSet.h"
#include "objectmodel/KarvaTree.h"
#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"

#include "datasets/DataFileText.h"
#include "datasets/DataSetErrors.h"
#include "datasets/IDataSet3.h"
#include "datasets/InMemorySet.h"
#include "datasets/SharedFunctions.h"
#include "utilities/IDictionary.h"
#include "utilities/NumberedError.h"

#include <pugixml.hpp>

#include <algorithm>
#include <exception>
#include <limits>
#include <span>
#include <unordered_map>

namespace v2adapter {

namespace {

constexpr std::int32_t kMaxGenes = 64;
constexpr std::int64_t kMaxChromosomeLength = 2049;

const QString kFillingCrLf = QStringLiteral("\r\n");

// One run parameter of the old settings and results.
struct ParameterRow {
    // Group and name joined by "#", the form that SetParameter looks up and, for a new entry,
    // splits.
    const char* key;
    std::int32_t type;
    QVariant (*value)(const clsRun&);
};

// Fitness functions of old runs (relative, absolute, R-square, hits) as TypeOfErrorEnum.
std::int16_t currentErrorType(std::int32_t oldType)
{
    // The old number is the index into this table, so it must lie in 0 to 3; hits, 3, becomes 11.
    constexpr std::int16_t kCurrent[] = {0, 2, 4, 11};
    return kCurrent[oldType];
}

std::int32_t stopConditionAfter(std::int32_t index)
{
    // The current numbers are one higher than the old indexes. The largest value is refused first,
    // since adding 1 to it would overflow a signed integer.
    if (index == std::numeric_limits<std::int32_t>::max())
        hollowmere::raiseOverflow();
    return index + 1;
}

// Each row names a parameter, the type stored with it and how its value is taken from the old run.
// Some old values fill two parameters: the one separator and the one terminal count serve both
// data sets, and the training fitness and R-square are stored as the run's and as the best of
// run's.
const ParameterRow kParameters[] = {
    {"run_status#Generation", vbLong, [](const clsRun& r) { return QVariant(r.Geracoes()); }},
    {"set_gen#Chromosomes", vbLong, [](const clsRun& r) { return QVariant(r.Cromossomas()); }},
    {"set_gen#Genes", vbLong, [](const clsRun& r) { return QVariant(r.Genes()); }},
    {"set_gen#Head", vbLong, [](const clsRun& r) { return QVariant(r.Head()); }},
    {"set_gen#LinkingFunction", vbInteger,
     [](const clsRun& r) {
         // The linking function is stored as the code of its first character, "+" as 43, so the
         // old text must not be empty.
         return QVariant::fromValue(static_cast<std::int16_t>(r.LinkingFunction().front().unicode()));
     }},
    {"set_gen#ProblemCategory", vbLong, [](const clsRun& r) { return QVariant(r.Category() != 0 ? 1 : 0); }},
    {"set_ff#ErrorType", vbInteger,
     [](const clsRun& r) { return QVariant::fromValue(currentErrorType(r.ErrorType())); }},
    {"set_ff#Precision", vbDouble, [](const clsRun& r) { return QVariant(r.Precision()); }},
    {"set_ff#SelectionRange", vbDouble, [](const clsRun& r) { return QVariant(r.SelectionRange()); }},
    {"set_ff#Threshold", vbDouble, [](const clsRun& r) { return QVariant(r.ClassThreshold()); }},
    {"set_gop#Mutation", vbDouble, [](const clsRun& r) { return QVariant(r.Mutation()); }},
    {"set_gop#OnePointRec", vbDouble, [](const clsRun& r) { return QVariant(r.OnePointRec()); }},
    {"set_gop#TwoPointRec", vbDouble, [](const clsRun& r) { return QVariant(r.TwoPointRec()); }},
    {"set_gop#GeneRec", vbDouble, [](const clsRun& r) { return QVariant(r.GeneRec()); }},
    {"set_gop#GeneTransp", vbDouble, [](const clsRun& r) { return QVariant(r.GeneTransp()); }},
    {"set_gop#IS", vbDouble, [](const clsRun& r) { return QVariant(r.ISTranspRate()); }},
    {"set_gop#RIS", vbDouble, [](const clsRun& r) { return QVariant(r.RISTranspRate()); }},
    {"data#train_Separator", vbLong,
     [](const clsRun& r) {
         return QVariant(static_cast<std::int32_t>(V3Helpers::SeparatorCodeToEnum(r.Separador())));
     }},
    {"data#test_Separator", vbLong,
     [](const clsRun& r) {
         return QVariant(static_cast<std::int32_t>(V3Helpers::SeparatorCodeToEnum(r.Separador())));
     }},
    {"data#train_Samples", vbLong, [](const clsRun& r) { return QVariant(r.NumeroResultadosExp()); }},
    {"data#test_Samples", vbLong, [](const clsRun& r) { return QVariant(r.NumeroResultadosValidar()); }},
    {"data#train_TerminalCount", vbLong, [](const clsRun& r) { return QVariant(r.NumeroTerminais()); }},
    {"data#test_TerminalCount", vbLong, [](const clsRun& r) { return QVariant(r.NumeroTerminais()); }},
    {"data#train_Path", vbString, [](const clsRun& r) { return QVariant(r.TrainPathFile()); }},
    {"data#test_Path", vbString, [](const clsRun& r) { return QVariant(r.ValPathFile()); }},
    {"run_status#BestFitness", vbDouble, [](const clsRun& r) { return QVariant(r.BestFitnessRun()); }},
    {"run_status#BestOfRunTrainFitness", vbDouble, [](const clsRun& r) { return QVariant(r.BestFitnessRun()); }},
    {"run_status#RSquare", vbDouble, [](const clsRun& r) { return QVariant(r.rsQuareRun()); }},
    {"run_status#BestOfRunTrainRsquare", vbDouble, [](const clsRun& r) { return QVariant(r.rsQuareRun()); }},
    {"run_status#BestOfRunTrainMaxFit", vbDouble, [](const clsRun& r) { return QVariant(r.MaxFitnessRun()); }},
    {"run_status#BestOfRunTestFitness", vbDouble, [](const clsRun& r) { return QVariant(r.BestFitnessVal()); }},
    {"run_status#BestOfRunTestRsquare", vbDouble, [](const clsRun& r) { return QVariant(r.RsquareVal()); }},
    {"run_status#BestOfRunTestMaxFit", vbDouble, [](const clsRun& r) { return QVariant(r.MaxFitnessVal()); }},
    {"run_status#EvolveUntil", vbLong,
     [](const clsRun& r) { return QVariant(stopConditionAfter(r.StopConditionIndex())); }},
    {"run_status#StopValue", vbDouble, [](const clsRun& r) { return QVariant(r.StopConditionValue()); }},
};

// The rows a data set would refuse that an in-memory set takes: none at all, or rows of another
// width than the first.
void checkSampleRows(const QString& path, SeparatorEnum separator, bool hasLabels)
{
    const QString separatorText = SeparatorToString(separator);
    const std::optional<QString> text = datafile::readText(path);
    // A file that cannot be read counts as one without rows and ends in the failure for no
    // samples.
    const QList<QStringView> rows =
        text ? datafile::dataRows(*text, separatorText, hasLabels).rows : QList<QStringView>();
    if (rows.isEmpty())
        throw NumberedError(InvalidParameter, QStringLiteral("Parse"), QStringLiteral("The old run holds no samples."));
    const qsizetype columns = datafile::columnCount(rows, separatorText);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const qsizetype values = datafile::sampleValues(rows[r], separatorText, columns).size();
        if (values != columns)
            throw NumberedError(
                InvalidParameter, QStringLiteral("Parse"),
                QStringLiteral("Row %1 holds %2 values; the first row holds %3.").arg(r + 1).arg(values).arg(columns));
    }
}

// The rows written to a temporary file and read as a data set, whose count of independent
// variables goes to terminalCount; raises what the reading raises.
TempFile readableDataFile(const QString& text, SeparatorEnum separator, bool hasLabels, DataSetEnum type,
                          std::int32_t& terminalCount)
{
    // The added line end closes the last row, as the old rows are joined without one after them.
    // The caller has to keep the returned TempFile for as long as its path is to be read.
    TempFile file = TempFile::withText(text + kFillingCrLf);
    InMemorySet set;
    set.Parse(file.path(), separator, hasLabels, type);
    checkSampleRows(file.path(), separator, hasLabels);
    terminalCount = set.TerminalCount();
    return file;
}

void putChromosomeCode(std::vector<std::int32_t>& chromosome, std::size_t& position, std::int32_t code)
{
    // An expression with more symbols than the chromosome has positions ends here.
    if (position >= chromosome.size())
        hollowmere::raiseSubscriptOutOfRange();
    chromosome[position++] = code;
}

// The chromosome length of the old run when it lies within the engine's limits; 5003 otherwise.
std::int32_t checkedChromosomeLength(const clsRun& oldRun)
{
    // Widened to 64 bits and bounded one by one, so that the product below cannot overflow before
    // it is compared.
    const std::int64_t head = oldRun.Head();
    const std::int64_t genes = oldRun.Genes();
    if (genes < 1 || genes > kMaxGenes || head < 0 || head > kMaxChromosomeLength)
        hollowmere::raiseV2Error(v2InvalidFile);
    // A gene takes head x factor + 1 positions: head 8, factor 2 and 3 genes make 3 x 17 = 51.
    // Values within their own limits can still be too many together, as 64 genes of head 16 make
    // 64 x 33 = 2112, beyond 2049.
    const std::int64_t length = genes * (head + head * (oldRun.FactorLargura() - 1) + 1);
    if (length < 1 || length > kMaxChromosomeLength)
        hollowmere::raiseV2Error(v2InvalidFile);
    return oldRun.TamanhoCromossoma();
}

// The old chromosome laid out in the run's genes. An old gene has the positions of
// TamanhoCromossoma / Genes (2 x head + 1 for any function set) and ends in a tail of terminals as
// long as the run's tail, from the set's largest arity. The run's gene keeps the old gene's
// expressed part and, of the rest, what its own head and tail take: a function that falls into its
// tail, never expressed, becomes the first input. Raises 5003 for a function in an old tail and for
// an expressed part that the run's gene cannot hold.
std::vector<std::int32_t> inRunLayout(const std::vector<std::int32_t>& oldCodes, const clsRun& oldRun,
                                      const Model& model, const std::unordered_map<std::int32_t, std::int32_t>& arities)
{
    // At least 1, because BuildChromosome, which made oldCodes, has refused a smaller count; the
    // division below relies on it.
    const std::size_t genes = static_cast<std::size_t>(oldRun.Genes());
    const std::size_t oldGeneLength = oldCodes.size() / genes;
    const std::int64_t head = model.Head();
    const std::int64_t tail = model.Tail();
    const std::int64_t geneLength = model.GeneLength();
    if (model.Genes() != oldRun.Genes() || head < 0 || head + tail < 1 || head + tail > geneLength)
        hollowmere::raiseV2Error(v2InvalidFile);
    // Without functions (a tail below one position) there is no tail to check.
    const std::size_t oldHead = static_cast<std::size_t>(std::clamp<std::int64_t>(
        static_cast<std::int64_t>(oldGeneLength) - tail, 0, static_cast<std::int64_t>(oldGeneLength)));
    const std::size_t coding = static_cast<std::size_t>(head + tail);
    // Positions of a gene after its head and tail are not written below and stay 0.
    std::vector<std::int32_t> codes(genes * static_cast<std::size_t>(geneLength), 0);
    for (std::size_t gene = 0; gene < genes; ++gene) {
        const std::span<const std::int32_t> oldGene(oldCodes.data() + gene * oldGeneLength, oldGeneLength);
        // Type 0 marks a function, which has no place among the terminals of a tail.
        for (std::size_t offset = oldHead; offset < oldGeneLength; ++offset)
            if (SymbolCode::typeOf(oldGene[offset]) == 0)
                hollowmere::raiseV2Error(v2InvalidFile);
        // Reads the gene as a tree to learn how many leading positions are expressed. Those carry
        // the model's meaning, so a gene is refused when they do not fit the run's head and tail,
        // rather than cut short.
        const objectmodel::KarvaTree tree = objectmodel::ReadKarvaTree(oldGene, arities);
        if (tree.unknownFunction || tree.positions > static_cast<std::int64_t>(coding))
            hollowmere::raiseV2Error(v2InvalidFile);
        const auto expressed = static_cast<std::size_t>(tree.positions);
        const auto newGene = codes.begin() + static_cast<std::ptrdiff_t>(gene) * geneLength;
        for (std::size_t offset = 0; offset < coding; ++offset) {
            // With a run head of 8, a run tail of 1 and an old gene of 17, the old tail starts at
            // 16 and 9 positions are copied. A function at offset 8 becomes -1, the first input,
            // unless it is expressed; offsets 9 to 16 are dropped. Positions beyond a shorter old
            // gene are filled with -1 as well.
            const std::int32_t code = offset < oldGeneLength ? oldGene[offset] : -1;
            const bool fits = offset < static_cast<std::size_t>(head) || SymbolCode::typeOf(code) != 0;
            newGene[static_cast<std::ptrdiff_t>(offset)] = fits || offset < expressed ? code : -1;
        }
    }
    return codes;
}

}  // namespace

// pItems and pOldSymbols run in parallel: the symbol at a place in one belongs to the function at
// the same place in the other. The first match wins, upper and lower case are different symbols,
// and a symbol without a match raises 5006.
FunctionItem FindNativeFunction(const QString& pSymbol, const std::vector<FunctionItem>& pItems,
                                const QStringList& pOldSymbols)
{
    for (std::size_t i = 0; i < pItems.size() && i < static_cast<std::size_t>(pOldSymbols.size()); ++i)
        if (pOldSymbols[static_cast<qsizetype>(i)] == pSymbol)
            return pItems[i];
    hollowmere::raiseV2Error(v2InvalidCharInFunctionSet, pSymbol);
}

std::shared_ptr<FunctionSet> ConvertFunctionSet(const QString& pOldFunctionSet)
{
    auto functionSet = std::make_shared<FunctionSet>();
    std::vector<FunctionItem> natives;
    QStringList oldSymbols;
    V3Helpers::GetNativeFunctions(natives, oldSymbols);

    pugi::xml_document document;
    // A skeleton without functions, so that Init starts the set empty and the loop below alone
    // decides what it holds.
    document.load_string("<Run><FunctionSet><Dynamic></Dynamic><Static/></FunctionSet></Run>");
    functionSet->Init(document);
    // Each character is one function, and its repetition is its weight: "++-" gives "+" with
    // weight 2 and "-" with weight 1.
    for (const QChar symbol : pOldFunctionSet) {
        FunctionItem item = FindNativeFunction(symbol, natives, oldSymbols);
        item.Checked = true;
        item.Weight = 1;
        if (functionSet->ExistsSymbol(item.Symbol)) {
            // A copy of the item in the set, so the raised weight counts only once UpdateFunction
            // has written it back.
            FunctionItem present = functionSet->GetItemFromSymbol(item.Symbol);
            present.Weight += 1;
            functionSet->UpdateFunction(present);
        } else {
            functionSet->AddFunction(item, ftNative);
        }
    }
    return functionSet;
}

// Overwrites the parameter when the dictionary has it and adds it otherwise, so a run whose
// template lacks a key still receives the value.
void SetParameter(const QString& pKey, const Quantity& pValue, Run& pRun)
{
    const std::shared_ptr<IDictionary> dictionary = pRun.Parameters();
    if (!dictionary)
        hollowmere::raiseObjectNotSet();
    // FindOrdinal also makes the found entry the current one, and SetValue, which takes no key,
    // writes there; no other lookup may come between them.
    if (dictionary->FindOrdinal(pKey)) {
        dictionary->SetValue(pValue);
        return;
    }
    // "set_gen#Head" becomes the group "set_gen" and the name "Head". A key without "#" cannot be
    // added and raises 9.
    const QStringList pieces = pKey.split(u'#');
    if (pieces.size() < 2)
        hollowmere::raiseSubscriptOutOfRange();
    dictionary->Add(Key{pieces[0], pieces[1]}, pValue);
}

void ConvertParameters(const clsRun& pOldRun, Run& pRun)
{
    pRun.SetName(pOldRun.Key());
    pRun.SetComments(pOldRun.Comments());
    pRun.SetAuthor(pOldRun.Author());
    for (const ParameterRow& row : kParameters)
        SetParameter(QLatin1String(row.key), Quantity{row.value(pOldRun), row.type}, pRun);
}

DataSetFiles PrepareDataSets(const clsRun& pOldRun)
{
    // Holds the temporary files as well as how to read them, so it must outlive the call of
    // ConvertDataSets.
    DataSetFiles files;
    files.separator = V3Helpers::SeparatorCodeToEnum(pOldRun.Separador());
    files.hasLabels = !pOldRun.FieldNames().isEmpty();

    // The old run keeps its labels separated by blanks; the new files separate them like the data.
    const QString labelsRow = QString(pOldRun.FieldNames()).replace(u' ', SeparatorToString(files.separator));
    const QString trainingText =
        files.hasLabels ? labelsRow + kFillingCrLf + pOldRun.TrainValues() : pOldRun.TrainValues();
    // Not guarded, unlike the testing rows below: a run without readable training data is not
    // converted, and the failure goes to the caller.
    files.training.emplace(
        readableDataFile(trainingText, files.separator, files.hasLabels, dsTrainingSet, files.terminalCount));

    if (!pOldRun.ValidationValues().isEmpty()) {
        const QString testingText =
            files.hasLabels ? labelsRow + kFillingCrLf + pOldRun.ValidationValues() : pOldRun.ValidationValues();
        // Testing rows that do not read leave the run without a testing set.
        try {
            // Received only because the reading needs a place for it; the count that the model is
            // checked against remains that of the training set.
            std::int32_t testingTerminals = 0;
            files.testing.emplace(
                readableDataFile(testingText, files.separator, files.hasLabels, dsTestingSet, testingTerminals));
        } catch (const std::exception&) {
            files.testing.reset();
        }
    }
    return files;
}

// Reads the prepared files into the run's own data sets. A testing file that fails here is not
// passed over as in PrepareDataSets; the failure leaves this function and the caller undoes the
// change.
void ConvertDataSets(const QString& /*pOldPath*/, const clsRun& /*pOldRun*/, Run& pRun, const DataSetFiles& pFiles)
{
    pRun.InitDataSet(dsTrainingSet);
    pRun.GetDataSet(dsTrainingSet)->Parse(pFiles.training->path(), pFiles.separator, pFiles.hasLabels, dsTrainingSet);
    if (!pFiles.testing)
        return;
    // Set only when there is a testing set; otherwise the parameter keeps the value it had.
    SetParameter(QStringLiteral("data#UseTestSet"), Quantity{1, vbLong}, pRun);
    pRun.InitDataSet(dsTestingSet);
    pRun.GetDataSet(dsTestingSet)->Parse(pFiles.testing->path(), pFiles.separator, pFiles.hasLabels, dsTestingSet);
}

// Turns the K-expression into one code per position: a terminal dN becomes -1 - N, a function its
// index. "+d0d12" gives the index of "+", then -1 and -13, and so needs a chromosome of exactly 3
// positions and at least 13 inputs.
std::vector<std::int32_t> BuildChromosome(const clsRun& pOldRun, std::int32_t pTerminalCount)
{
    std::vector<std::int32_t> chromosome(static_cast<std::size_t>(checkedChromosomeLength(pOldRun)), 0);
    std::vector<FunctionItem> natives;
    QStringList oldSymbols;
    V3Helpers::GetNativeFunctions(natives, oldSymbols);

    const QString expression = pOldRun.Kexpression();
    std::size_t position = 0;
    for (qsizetype i = 0; i < expression.size(); ++i) {
        const QChar symbol = expression[i];
        if (symbol == u'd') {
            // An input that the run's data lacks.
            const std::int32_t terminal = V3Helpers::LeadingNumber(expression.mid(i + 1, 3));
            // Inputs count from 0, so with 3 of them d2 is the last one accepted.
            if (terminal >= pTerminalCount)
                hollowmere::raiseV2Error(v2InvalidCharInFunctionSet, QStringLiteral("d") + QString::number(terminal));
            putChromosomeCode(chromosome, position, -1 - terminal);
        } else if (symbol >= u'0' && symbol <= u'9') {
            continue;  // a digit of the terminal before it
        } else {
            // A symbol that no built-in function has is refused in here, before the old run's
            // function set is consulted.
            const std::int32_t code = FindNativeFunction(symbol, natives, oldSymbols).Index;
            // A function that the run's function set lacks.
            if (!pOldRun.FunctionSet().contains(symbol))
                hollowmere::raiseV2Error(v2InvalidCharInFunctionSet, QString(symbol));
            putChromosomeCode(chromosome, position, code);
        }
    }
    // A shorter expression would leave positions without symbols: refused as a longer one is.
    if (position != chromosome.size())
        hollowmere::raiseSubscriptOutOfRange();
    return chromosome;
}

// Adds the old best model to the run as its selected and current model. The run must already have
// its function set and parameters, which both callers convert first. The checks come before the
// model is added, so a refused model leaves the run's list of models unchanged.
void ConvertBestModel(const clsRun& pOldRun, const std::shared_ptr<Run>& pRun, std::int32_t pTerminalCount)
{
    // An old run without an expression has no best model, which is no failure.
    if (pOldRun.Kexpression().isEmpty())
        return;
    const std::vector<std::int32_t> oldChromosome = BuildChromosome(pOldRun, pTerminalCount);
    auto model = std::make_shared<Model>();
    // Ties the model to the run first, since inRunLayout asks it for the genes, head, tail and
    // gene length to lay the codes out in.
    model->Init(pRun);
    const std::vector<std::int32_t> chromosome =
        inRunLayout(oldChromosome, pOldRun, *model, objectmodel::FunctionArities(*pRun->FunctionSet()));
    // A best model whose genes do not read as K-expressions is a damaged one.
    if (model->KExpressionFault(chromosome))
        hollowmere::raiseV2Error(v2InvalidFile);
    model->SetSelected(true);
    model->SetModel(chromosome);
    model->SetId(1);
    model->SetTrainingFitness(pOldRun.BestFitnessRun());
    model->SetTrainingRSquare(pOldRun.rsQuareRun());
    model->SetTrainingFitnessMax(pOldRun.MaxFitnessRun());
    model->SetTestingFitness(pOldRun.BestFitnessVal());
    model->SetTestingRSquare(pOldRun.RsquareVal());
    model->SetTestingFitnessMax(pOldRun.MaxFitnessVal());
    QString key;
    // Added before it is made current, because the list is told the current model by its id alone.
    pRun->RunModels()->Add(model, key);
    pRun->RunModels()->SetModelCurrent(model->Id());
}

}  // namespace v2adapter
