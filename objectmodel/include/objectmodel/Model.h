#pragma once

#include "objectmodel/Export.h"
#include "objectmodel/ITested.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Run;
class Models;

namespace platform {
class Database;
class Recordset;
}  // namespace platform

namespace objectmodel {
class ItemsCipher;
}

// How the Karva text separates the genes.
enum ParserOptions : std::int32_t {
    Plain = 0,
    BreakGenes = 1,
    TreeFormat = 2,
};

// Symbol codes of a chromosome position: a function is its function-set index (0 or more), terminal
// k is -1 - k, the random-constant placeholder -40000, and constant i of the gene -50000 - i.
namespace SymbolCode {
inline constexpr std::int32_t Placeholder = -40000;
inline constexpr std::int32_t FirstConstant = -50000;

// 0 function, 1 terminal, 2 placeholder, 3 constant reference.
constexpr std::int32_t typeOf(std::int32_t code)
{
    if (code <= FirstConstant)
        return 3;
    if (code == Placeholder)
        return 2;
    return code < 0 ? 1 : 0;
}
}  // namespace SymbolCode

// One chromosome position.
struct ModelItem {
    std::int32_t Position = 0;
    std::int32_t SymbolType = 0;
    std::int32_t Gene = 0;
    std::int32_t Region = 0;  // 0 head, 1 tail, 2 Dc domain
    std::int32_t Code = 0;

    friend bool operator==(const ModelItem&, const ModelItem&) = default;
};

// One random numerical constant of a gene.
struct RndConstant {
    std::int32_t Gene = 0;
    std::int32_t Index = 0;  // its symbol code, -50000 - i
    double Value = 0.0;
    QString Char;  // "c" followed by i

    friend bool operator==(const RndConstant&, const RndConstant&) = default;
};

// The figures of a model on its way into the history.
struct ModelResults {
    double TrainingFitness = 0.0;
    double TestingFitness = 0.0;
    double TrainingFitnessMax = 0.0;
    double TestingFitnessMax = 0.0;
    double TrainingRSquare = 0.0;
    double TestingRSquare = 0.0;
    std::int32_t Generations = 0;
    std::int32_t RandomConstantsPerGene = 0;
};

// One model on its way into the history: its symbol codes, constants and figures.
struct ModelInfoEx {
    std::vector<std::int32_t> Model;
    std::vector<RndConstant> RandomConstants;
    ModelResults Results;
};

// One chromosome of a run: its item list, its random constants and its figures. Head, gene count,
// linking function and constants per gene are the parent run's parameters; the setters of gene
// count, linking function and constants per gene write through to the run.
//
// Errors: 42001 when Init finds no chromosome length and when a text form needs a linking function
// that is empty; 9 when an input array does not fit the model or the item list does not fit the
// run's layout; 91 when an operation needs the parent run and the model has none.
class MARROWIN_EXPORT Model final : public ITested {
public:
    Model();
    ~Model() override;

    std::int32_t Id() const { return id_; }
    void SetId(std::int32_t pId) { id_ = pId; }
    bool Selected() const { return selected_; }
    void SetSelected(bool pSelected) { selected_ = pSelected; }

    // The fitness setters store a value that is not a finite number as 0.
    double TrainingFitness() const { return trainingFitness_; }
    void SetTrainingFitness(double pValue);
    double TestingFitness() const { return testingFitness_; }
    void SetTestingFitness(double pValue);
    double TrainingFitnessMax() const { return trainingFitnessMax_; }
    void SetTrainingFitnessMax(double pValue);
    double TestingFitnessMax() const { return testingFitnessMax_; }
    void SetTestingFitnessMax(double pValue);
    double TrainingRSquare() const { return trainingRSquare_; }
    void SetTrainingRSquare(double pValue);
    double TestingRSquare() const { return testingRSquare_; }
    void SetTestingRSquare(double pValue);
    std::int32_t Generations() const { return generations_; }
    void SetGenerations(std::int32_t pValue);

    std::int32_t RandomConstantsPerGene() const;
    void SetRandomConstantsPerGene(std::int32_t pValue);
    // At least three positions; at least three constants.
    bool IsReady() const;
    bool RandomConstantsReady() const;
    QString LinkingFunction() const;
    void SetLinkingFunction(const QString& pValue);
    std::int32_t ChromosomeLength() const;
    std::int32_t Head() const;
    std::int32_t Tail() const;
    std::int32_t GeneLength() const;
    std::int32_t Genes() const;
    void SetGenes(std::int32_t pValue);

    void Init(const std::shared_ptr<Run>& pParent);
    void Init1(const std::shared_ptr<Run>& pParent, const std::vector<std::int32_t>& pModel);
    void Init2(const std::shared_ptr<Run>& pParent, const std::vector<std::int32_t>& pModel,
               const std::vector<double>& pRandomConstants);
    // pLinkingFunction is the character code of the linking function in decimal digits.
    void SetSpecialValues(const QString& pLinkingFunction, std::int32_t pGenes, std::int32_t pHead);
    void Invalidate();

    void SetModel(const std::vector<std::int32_t>& pModel);
    // Why pModel does not read as K-expressions in the run's layout: a gene whose tree needs more
    // positions than its head and tail, that names a function the run lacks, or whose tail holds a
    // function; nullopt when every gene reads. Raises 9 as SetModel does for a pModel too short.
    std::optional<QString> KExpressionFault(const std::vector<std::int32_t>& pModel) const;
    void GetModel(std::vector<std::int32_t>& pModel) const;
    // Placeholders replaced by the constant references they stand for, without the Dc positions.
    void GetModelDCTransposedAndRemoved(std::vector<std::int32_t>& pModel) const;
    // The same with every position kept; pSize is not used.
    void GetModelDCTransposed(std::vector<std::int32_t>& pModel, std::int32_t pSize) const;

    void SetRandomConstantValue(std::int32_t pGene, std::int32_t pIndex, double pValue);
    void SetRandomConstants(const std::vector<double>& pRandomConstants);
    void GetRandomConstants(std::vector<double>& pRandomConstants) const;
    double GetRandomConstantValue(std::int32_t pGene, std::int32_t pIndex) const;

    // Appends a gene that leaves the model's value unchanged; false, with nothing changed, when
    // that is not possible.
    bool AddNeutralGene();
    bool Contains(std::int32_t pFunctionIndex) const;

    // Text forms.
    QString ToHtml() const;
    QString RandomConstantsToString() const;
    QString TerminalToString(std::int32_t pIndex) const;
    QString TerminalDcToString(std::int32_t pGene, std::int32_t pIndex) const;
    QString ToKarva(ParserOptions pParserOptions) const;
    QString ToKarvaWithRcs(ParserOptions pParserOptions) const;

    // A seed typed in Karva notation, lines joined by CR LF, LF or CR, replacing the chromosome
    // (FromString) or, in runs with random constants, the head and tail positions and the
    // constant references they choose (FromStringRand). The seed's linking function and gene count
    // are written into the run, which is saved into its file, and the engine rates the seed on the
    // training set; a seed it rates 0 or undefined is refused. On success the model holds the
    // seed with its fitness (also in pFitness) and no other figures. A refused seed sets pError
    // and leaves the model, the run's linking function and gene count and the run file's copy of
    // them as they were. Never raises. In a run with random constants FromString takes the seed
    // without the engine, with the fitness given in pFitness.
    bool FromString(const QString& pModel, QString& pError, double& pFitness);
    bool FromString(const QString& pModel, QString& pError);
    bool FromStringRand(const QString& pModel, QString& pError, double& pFitness);
    bool FromStringRand(const QString& pModel, QString& pError);

    // ITested
    bool IsTested(DataSetEnum pDataSet) const override;
    void SetTested(DataSetEnum pDataSet) override;
    void SetUnTested(DataSetEnum pDataSet) override;

    bool IsDirty() const { return dirty_; }
    void SetIsDirty(bool pDirty) { dirty_ = pDirty; }

    // The item list as stored: one <itm i="" t="" g="" l="">code</itm> per position.
    QString ItemListText() const;
    // The tested flags as one character: "0" neither, "1" training, "2" testing, "3" both.
    QString TestedText() const;

private:
    friend class Models;

    // The structure values of one operation, read from the run once.
    struct Layout {
        std::int32_t head = 0;
        std::int32_t tail = 0;
        std::int32_t geneLength = 0;
        std::int32_t genes = 0;
        bool constants = false;
        std::int32_t length() const { return genes * geneLength; }
        std::int32_t region(std::int32_t offset) const { return offset < head ? 0 : offset < head + tail ? 1 : 2; }
    };
    Layout layout() const;
    // The run; raises 91 when the model has none.
    std::shared_ptr<Run> parent() const;
    // The item at a position; raises 9 outside the item list.
    const ModelItem& itemAt(std::size_t position) const;
    // The placeholder resolution of both transposed forms.
    std::vector<std::int32_t> transposed(bool keepDc) const;
    // The symbol text of a head or tail position for the Karva text and the HTML page.
    QString symbolText(const Layout& shape, std::int32_t gene, const ModelItem& item, std::int32_t& placeholders) const;
    // The name of the constant that the n-th placeholder of a gene stands for.
    QString placeholderName(const Layout& shape, std::int32_t gene, std::int32_t n) const;
    // The terminal of the training set that no sample holds as 0; -1 when there is none.
    std::int32_t terminalWithoutZero() const;
    // Throws the 42001 of the text forms when the linking function is empty.
    QString linkingForText() const;
    void markDirty() { dirty_ = true; }

    // Seed parsing: the codes of the gene lines, or a copy of the item list with the seed laid over
    // its head and tail positions; then the seed written into the run, rated through score(), and
    // taken through take() when the answer is 0. Refusals throw the seed's message; a refusal after
    // the run was saved with pSaveSelector saves it again with the run's own values.
    std::vector<std::int32_t> seedChromosome(const QStringList& pGenes) const;
    std::vector<ModelItem> seedItems(const QStringList& pGenes) const;
    void acceptSeed(const QString& pLinking, std::int32_t pGenes, std::optional<std::int32_t> pSaveSelector,
                    const std::function<std::int32_t(double&)>& score, const std::function<void()>& take,
                    double& pFitness);

    // Storage, for the model history.
    void LoadFromRow(const platform::Recordset& pRows, int pRow, const QString& pItems,
                     const platform::Recordset& pConstants, objectmodel::ItemsCipher& pCipher,
                     const QString& pPasswordConstant);
    void WriteConstantRows(std::int64_t pModelId, platform::Database& pDb) const;
    void TakeConstants(std::vector<RndConstant> pConstants);
    void readItemList(const QString& pText);

    std::weak_ptr<Run> parent_;
    std::vector<ModelItem> items_;
    std::vector<RndConstant> constants_;
    std::int32_t id_ = 0;
    bool selected_ = false;
    double trainingFitness_ = 0.0;
    double testingFitness_ = 0.0;
    double trainingFitnessMax_ = 0.0;
    double testingFitnessMax_ = 0.0;
    double trainingRSquare_ = 0.0;
    double testingRSquare_ = 0.0;
    std::int32_t generations_ = 0;
    bool testedTraining_ = false;
    bool testedTesting_ = false;
    bool dirty_ = false;
    // The values last given or read from the run.
    mutable std::int32_t head_ = 0;
    mutable std::int32_t genes_ = 0;
    mutable std::int32_t constantsPerGene_ = 0;
    mutable QString linking_;
};
