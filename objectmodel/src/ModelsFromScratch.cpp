// The engine's best-models file turned into models of the history.
#include "objectmodel/Models.h"

#include "objectmodel/Model.h"
#include "objectmodel/Run.h"

#include "utilities/IDictionary.h"

#include "BestModelsFile.h"
#include "Parameters.h"
#include "Raise.h"

#include <QFile>

#include <algorithm>
#include <optional>

using namespace objectmodel;

namespace {

int32_t wholeParameter(IDictionary& dict, const QString& key)
{
    return requireWholeNumber(dict.GetValue(key).Value, key);
}

}  // namespace

// Appends one model per record of the engine's file and removes the file after the last one. An
// exception on the way leaves the file in place, and models already added stay in the list.
void Models::FromScratch(const std::shared_ptr<Run>& pParent, const QString& pPath)
{
    if (!pParent)
        raiseObjectNotSet();
    const AlgorithmType algorithm = pParent->Algorithm();
    const bool constants = algorithm == atBasicRand || algorithm == atBasicRandWithDefFunctions;
    IDictionary& dict = requireDictionary(pParent->Parameters());
    const int32_t genes = wholeParameter(dict, QStringLiteral("set_gen#Genes"));
    const int32_t perGene = wholeParameter(dict, QStringLiteral("set_ncs#NCnumconsts"));

    QFile file(pPath);
    if (!file.open(QIODevice::ReadOnly))
        raiseFileOpenError(pPath);
    // The whole content is read into memory, so the file can be closed before the records are
    // parsed.
    BestModelsFile records(file.readAll(), pPath);
    file.close();

    // The engine writes no constant part when a gene has no constants; a run without constants
    // keeps at least 1 as the models' constants per gene.
    BestModelsLayout layout{0, genes, constants ? std::max(perGene, 0) : 0};
    // A run without constants and a parameter of 0 stores 1 here, while the record layout still
    // uses 0.
    const int32_t storedPerGene = constants ? perGene : std::max(perGene, 1);
    // The run's layout, taken at the first record: a file without records needs none.
    std::optional<Model> shape;
    while (const std::optional<int32_t> length = records.nextLength()) {
        if (!shape) {
            shape.emplace().Init(pParent);
            layout.chromosomeLength = shape->ChromosomeLength();
        }
        ModelInfoEx info = records.readRecord(*length, layout);
        // The expression is checked before CreateModel, which would already append the model and
        // make it current.
        if (const std::optional<QString> fault = shape->KExpressionFault(info.Model))
            records.refuse(*fault);
        info.Results.RandomConstantsPerGene = storedPerGene;

        // Each new model becomes the current one, so after the loop the last record of the file is
        // current.
        const std::shared_ptr<Model> model = CreateModel(pParent);
        model->SetModel(info.Model);
        // The constants are moved out of the record and get their names from TakeConstants; info
        // must not be used for them afterwards.
        if (constants)
            model->TakeConstants(std::move(info.RandomConstants));
        const ModelResults& results = info.Results;
        model->SetTrainingFitness(results.TrainingFitness);
        model->SetTestingFitness(results.TestingFitness);
        model->SetTrainingFitnessMax(results.TrainingFitnessMax);
        model->SetTestingFitnessMax(results.TestingFitnessMax);
        model->SetTrainingRSquare(results.TrainingRSquare);
        model->SetTestingRSquare(results.TestingRSquare);
        model->SetGenerations(results.Generations);
        model->SetRandomConstantsPerGene(results.RandomConstantsPerGene);
        dirty_ = true;
    }
    QFile::remove(pPath);
    dirty_ = true;
}
