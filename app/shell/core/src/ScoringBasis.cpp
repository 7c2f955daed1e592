/*
 * Records what a run's sets are scored on, so that a change of settings resets only the figures it
 * affects. ScoringBasesOf takes the snapshot before the change; afterwards SetsOfNewBasis and
 * SetsOfNewMaximum compare the run with it. A set lands in at most one of the two lists: either
 * its basis is new, or the basis is the same and only the custom maximum differs.
 * SetFiguresOfNewBasis then clears the figures for the sets it is given.
 */
#include "shell/core/ScoringBasis.h"

#include "shell/core/RunSharedFunctions.h"
#include "shell/core/VariantNumbers.h"

#include <objectmodel/Model.h>
#include <objectmodel/Models.h>
#include <objectmodel/Run.h>
#include <objectmodel/RunEnums.h>
#include <utilities/IDictionary.h>

#include <QVariant>

namespace shell {

namespace {

std::optional<double> numberParameter(const QString& key, Run& run)
{
    const QVariant value = GetParameter(key, run);
    // A missing parameter stays distinct from a stored number, so adding or removing one shows up
    // as a difference between two bases.
    return value.isValid() ? numberOf(value) : std::nullopt;
}

bool readsSelectionRange(std::int32_t errorType)
{
    return errorType == RelativeComposite || errorType == AbsoluteComposite;
}

bool readsPrecision(std::int32_t errorType)
{
    // A range test on the enum values: it holds only as long as the types that read the precision
    // lie next to each other.
    return errorType >= RelativeComposite && errorType <= AbsoluteSimple;
}

// A classification run rounds every output at the threshold; the classification measures round
// theirs in any run, and the custom fitness function is handed the threshold.
bool readsThreshold(std::int32_t errorType, ProblemCategoryEnum category)
{
    // The last comparison takes in PPV_NPV and every error type numbered after it.
    return category == Classification || errorType == NumberOfHits || errorType == SensitivitySpecificty ||
           errorType == Custom || errorType >= PPV_NPV;
}

QString withPlainLineBreaks(QString text)
{
    // The pairs must go first; replacing single carriage returns before them would turn each
    // "\r\n" into two line breaks. With this, scripts that differ only in their line endings
    // compare as equal.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// The custom fitness function's maximum for the set; none under another fitness function.
std::optional<double> customMaximumOf(Run& run, DataSetEnum set)
{
    const std::optional<double> errorType = numberParameter(QStringLiteral("set_ff#ErrorType"), run);
    if (!errorType || *errorType != static_cast<double>(Custom))
        return std::nullopt;
    return numberParameter(set == dsTrainingSet ? QStringLiteral("set_ff#CFFTrainMaxFitness")
                                                : QStringLiteral("set_ff#CFFTestMaxFitness"),
                           run);
}

// "--" under results_status#pElement, added when the run lacks the key.
void setUnknownCount(Run& run, const QString& element)
{
    const std::shared_ptr<IDictionary> parameters = run.Parameters();
    if (!parameters)
        return;
    const Quantity unknown{QStringLiteral("--"), vbString};
    if (parameters->FindOrdinal(QStringLiteral("results_status#") + element))
        parameters->SetValue(unknown);
    else
        parameters->Add(parameters->CreateKey(QStringLiteral("results_status"), element), unknown);
}

}  // namespace

// Fills in just the settings that the current fitness function reads and leaves the others at
// their defaults. Changing the precision under a function that does not read it therefore leaves
// the basis equal, and no figures are dropped.
ScoringBasis ScoringBasisOf(Run& pRun, DataSetEnum pSet)
{
    const bool training = pSet == dsTrainingSet;
    ScoringBasis basis;
    basis.samples =
        numberParameter(training ? QStringLiteral("data#train_Samples") : QStringLiteral("data#test_Samples"), pRun);
    basis.errorType = numberParameter(QStringLiteral("set_ff#ErrorType"), pRun);
    const std::int32_t errorType = basis.errorType ? static_cast<std::int32_t>(*basis.errorType) : -1;
    if (readsSelectionRange(errorType))
        basis.selectionRange = numberParameter(QStringLiteral("set_ff#SelectionRange"), pRun);
    if (readsPrecision(errorType))
        basis.precision = numberParameter(QStringLiteral("set_ff#Precision"), pRun);
    if (readsThreshold(errorType, pRun.ProblemCategory()))
        basis.threshold = numberParameter(QStringLiteral("set_ff#Threshold"), pRun);
    if (errorType == Custom)
        basis.customFitnessFunction =
            withPlainLineBreaks(GetParameter(QStringLiteral("set_ff#CustomFitnessFunction"), pRun).toString());
    return basis;
}

// The training set is always listed, the testing set only if it exists; a time series must also
// have tsIsTesting at 1.
std::vector<DataSetEnum> ScoredSets(Run& pRun)
{
    std::vector<DataSetEnum> sets{dsTrainingSet};
    if (!pRun.GetDataSet(dsTestingSet))
        return sets;
    const std::optional<double> testing = numberParameter(QStringLiteral("set_gen#tsIsTesting"), pRun);
    if (pRun.ProblemCategory() != TimeSeries || (testing && *testing == 1))
        sets.push_back(dsTestingSet);
    return sets;
}

ScoringBases ScoringBasesOf(Run& pRun)
{
    ScoringBases bases;
    for (const DataSetEnum set : ScoredSets(pRun))
        bases.emplace(set, ScoredSet{ScoringBasisOf(pRun, set), customMaximumOf(pRun, set)});
    return bases;
}

// A set that is missing from the snapshot counts as changed, for example a testing set added
// since. A set that is no longer scored is not reported.
std::vector<DataSetEnum> SetsOfNewBasis(Run& pRun, const ScoringBases& pBefore)
{
    std::vector<DataSetEnum> changed;
    for (const DataSetEnum set : ScoredSets(pRun)) {
        const auto before = pBefore.find(set);
        if (before == pBefore.end() || !(before->second.basis == ScoringBasisOf(pRun, set)))
            changed.push_back(set);
    }
    return changed;
}

// Finds sets whose models keep their scores but need another maximum, as when the custom maximum
// goes from 100 to 200 under the same function. Sets with a new basis, or missing from the
// snapshot, are left to SetsOfNewBasis.
std::vector<DataSetEnum> SetsOfNewMaximum(Run& pRun, const ScoringBases& pBefore)
{
    std::vector<DataSetEnum> changed;
    for (const DataSetEnum set : ScoredSets(pRun)) {
        const auto before = pBefore.find(set);
        if (before != pBefore.end() && before->second.basis == ScoringBasisOf(pRun, set) &&
            before->second.customMaximum != customMaximumOf(pRun, set))
            changed.push_back(set);
    }
    return changed;
}

void SetFiguresOfNewBasis(Run& pRun, const std::vector<DataSetEnum>& pSets, const ModelsReached& pReached)
{
    const std::shared_ptr<Models> models = pRun.RunModels();
    // The counts are stored once per run, not per model, and belong to the current model. They are
    // therefore reset only when there is a current model and pReached accepts it.
    const std::shared_ptr<Model> current = models && models->count() > 0 ? models->CurrentModel() : nullptr;
    for (const DataSetEnum set : pSets) {
        SetFiguresOfNewSet(pRun, set, pReached);
        // What the current model's last evaluation counted on the set, which the report and the
        // Run panel read beside its figures, is unknown on the new basis; the report reads the
        // unknown count of errors as the mark of a model scored anew.
        if (current && (!pReached || pReached(*current)))
            for (const char* count : {"CalcErrors", "Outliers", "TP", "FN", "FP", "TN", "FPFN", "ClassifAcc",
                                      "ClassifError", "Sensivity", "Specificity", "PPV", "NPV"})
                setUnknownCount(pRun, set == dsTrainingSet ? QStringLiteral("train_%1").arg(QLatin1String(count))
                                                           : QStringLiteral("test_%1").arg(QLatin1String(count)));
    }
}

}  // namespace shell
