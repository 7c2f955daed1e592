/*
 * Computes fitness and R-square for a series of targets and model values through the engine, with
 * the settings read from the run's parameters. Both public series functions lead to seriesFitness,
 * which checks the buffer sizes, calls the engine and puts R-square into the results.
 * CalculateTimeSeriesTesting first obtains predictions from EvolveFFTSeries, pairs their tail with
 * the held back testing values and scores the pairs. A false result or an untouched output means
 * there are no figures, while bad sizes and non-numeric settings raise NumberedError.
 */
#include "results/SharedRunStats.h"

#include "results/EvolveFFTSeries.h"

#include "runcontrol/EngineBinding.h"

#include "shell/core/RunSharedFunctions.h"
#include "shell/core/VariantNumbers.h"

#include "objectmodel/Run.h"

#include "datasets/IDataSet3.h"
#include "datasets/IExtraSet.h"
#include "utilities/IDictionary.h"
#include "utilities/NumberedError.h"

namespace SharedRunStats {

namespace {

constexpr long kSubscriptOutOfRange = 9;
constexpr std::int32_t kCustomFitness = 13;
const QString kSource = QStringLiteral("SharedRunStats");

QVariant valueOf(Run& pRun, const char* pKey)
{
    return pRun.Parameters()->GetValue(QLatin1String(pKey)).Value;
}

// A parameter that holds no number raises error 13 instead of passing as 0.
double doubleOf(const QVariant& pValue)
{
    if (const std::optional<double> number = shell::numberOf(pValue))
        return *number;
    throw NumberedError(13, kSource, QStringLiteral("Type mismatch"));
}

// The engine receives bare pointers and a count, so a vector shorter than the count would be read
// or written past its end. A longer one is accepted.
void requireSize(std::size_t pSize, std::int32_t pCount)
{
    if (pCount < 0 || pSize < static_cast<std::size_t>(pCount))
        throw NumberedError(kSubscriptOutOfRange, kSource, QStringLiteral("Subscript out of range"));
}

// The engine's fitness of the series, then its R-square: -1 when the engine cannot give one.
bool seriesFitness(Run& pRun, std::int32_t pCount, const std::vector<double>& pTarget,
                   const std::vector<double>& pModel, std::vector<std::int32_t>& pDefined,
                   std::vector<double>& pResults, SampleOutputCallback pProgress, DataSetEnum pSet)
{
    requireSize(pTarget.size(), pCount);
    requireSize(pModel.size(), pCount);
    requireSize(pDefined.size(), pCount);
    // The results have a fixed size that does not depend on the number of points.
    requireSize(pResults.size(), EvaluationResultsSize);
    const double selectionRange = doubleOf(valueOf(pRun, "set_ff#SelectionRange"));
    const double precision = doubleOf(valueOf(pRun, "set_ff#Precision"));
    const std::int32_t errorType = shell::toLong(valueOf(pRun, "set_ff#ErrorType"));
    const double threshold = doubleOf(valueOf(pRun, "set_ff#Threshold"));
    const QByteArray code = valueOf(pRun, "set_ff#CustomFitnessFunction").toString().toUtf8();
    // The maximum for a custom fitness function is kept separately for training and testing; a
    // value that is not a number counts as 0.
    const QString maxKey = pSet == dsTrainingSet ? QStringLiteral("set_ff#CFFTrainMaxFitness")
                                                 : QStringLiteral("set_ff#CFFTestMaxFitness");
    const double customMax = shell::numberOf(shell::GetParameter(maxKey, pRun)).value_or(0.0);

    const auto fitness = runcontrol::PlainCalculateFitness();
    const auto rSquare = runcontrol::PlainCalcularRSquare();
    // Stays in scope until the function returns and so spans both the fitness and the R-square
    // call.
    const runcontrol::EngineCall call;
    if (fitness(pProgress, pCount, pTarget.data(), pModel.data(), pDefined.data(), selectionRange, precision, threshold,
                errorType, pResults.data(), code.constData(), customMax) != EngineResult::Done)
        return false;
    std::int32_t failed = 0;
    const double r2 = rSquare(0, pCount, &failed, pTarget.data(), pModel.data());
    // Written after the fitness call, so this figure replaces whatever the engine left in that
    // slot.
    pResults[EvaluationResults::RSquare] = failed != 0 ? EvaluationResults::NoSpread : r2;
    return true;
}

}  // namespace

bool CalculateSeriesFitness(Run& pRun, std::int32_t pCount, const std::vector<double>& pTarget,
                            const std::vector<double>& pModel, std::vector<std::int32_t>& pDefined,
                            std::vector<double>& pResults, DataSetEnum pSet)
{
    // Passes no progress callback; otherwise the two public functions do the same.
    return seriesFitness(pRun, pCount, pTarget, pModel, pDefined, pResults, nullptr, pSet);
}

bool CalculateSeriesFitnessProgress(Run& pRun, std::int32_t pCount, const std::vector<double>& pTarget,
                                    const std::vector<double>& pModel, std::vector<std::int32_t>& pDefined,
                                    std::vector<double>& pResults, SampleOutputCallback pProgress, DataSetEnum pSet)
{
    return seriesFitness(pRun, pCount, pTarget, pModel, pDefined, pResults, pProgress, pSet);
}

// The three outputs are written only at the very end. With no testing points, a failed prediction
// or a failed fitness call they keep the caller's values, so the caller should set them to a
// recognisable value first.
void CalculateTimeSeriesTesting(Run& pRun, double& pFitness, double& pRSquare, double& pMaxFitness,
                                SampleOutputCallback pProgress)
{
    const std::int32_t points = shell::toLong(valueOf(pRun, "set_gen#tsTestSamples"));
    if (points <= 0)
        return;
    auto* heldBack = dynamic_cast<IExtraSet*>(pRun.GetDataSet(dsTrainingSet).get());
    // A training set without held back values counts as 0 rows and raises the error below, because
    // points is positive here. Past that check heldBack is not null.
    const std::int32_t rows = heldBack != nullptr ? heldBack->Rows() : 0;
    if (rows != points)
        throw NumberedError(kSubscriptOutOfRange, kSource,
                            QStringLiteral("The series holds %1 testing values, but %2 points are to be tested.")
                                .arg(rows)
                                .arg(points));

    std::vector<double> values;
    std::vector<std::int32_t> defined;
    if (!EvolveFFTSeries::PredictTimeSeries(pRun, points, values, defined))
        return;

    // The testing points are the last entries of the prediction: 112 values with 12 points start
    // at 100, so target 0 is paired with value 100.
    const std::size_t first = values.size() - static_cast<std::size_t>(points);
    std::vector<double> target(static_cast<std::size_t>(points));
    std::vector<double> model(target.size());
    // Every point is marked as defined for the engine; gaps are gathered in undefined instead, and
    // a single one makes both fitness and R-square undefined.
    std::vector<std::int32_t> scored(target.size(), 1);
    bool undefined = false;
    for (std::size_t i = 0; i < target.size(); ++i) {
        target[i] = heldBack->GetItem(0, static_cast<std::int32_t>(i));
        model[i] = values[first + i];
        undefined = undefined || defined[first + i] == 0;
    }
    std::vector<double> results(EvaluationResultsSize, 0.0);
    if (!CalculateSeriesFitnessProgress(pRun, points, target, model, scored, results, pProgress, dsTestingSet))
        return;
    // A point the model left undefined has no prediction to score.
    pFitness = undefined ? EvaluationResults::UndefinedFigure : results[EvaluationResults::Fitness];
    pRSquare = undefined ? EvaluationResults::UndefinedFigure : results[EvaluationResults::RSquare];
    // With a custom fitness function the maximum comes from the run's parameters, and with other
    // error types from the engine's results.
    pMaxFitness =
        shell::toLong(shell::GetParameter(QStringLiteral("set_ff#ErrorType"), pRun)) == kCustomFitness
            ? shell::numberOf(shell::GetParameter(QStringLiteral("set_ff#CFFTestMaxFitness"), pRun)).value_or(0.0)
            : results[EvaluationResults::MaxFitness];
}

}  // namespace SharedRunStats
