// The time-series results panel's grid and statistics: the rows of a prediction with their
// states, and the statistics of the training and of the testing rows.
#include "results/ctlTimeSeriesRes.h"

#include "TimeSeriesPanelSupport.h"

#include "results/ResultRows.h"
#include "results/SharedRunStats.h"

#include "grid/FlexGridView.h"
#include "runcontrol/EngineBinding.h"
#include "shell/ControlBinding.h"
#include "shell/GridFunctions.h"
#include "shell/core/ErrorReport.h"
#include "shell/core/RunSharedFunctions.h"
#include "shell/core/ShellContext.h"
#include "shell/core/VariantNumbers.h"

#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"

#include "datasets/IDataSet3.h"
#include "datasets/IExtraSet.h"
#include "datasets/LocaleNumber.h"
#include "utilities/NumberedError.h"

#include <QComboBox>
#include <QLabel>

using results::timeseries::seriesSource;

namespace {

// Cells of predicted rows, and of testing rows within the bound (0x00BBGGRR 0xFFC0C0).
const QColor kPredictedColor(0xC0, 0xC0, 0xFF);
constexpr int kPredictedRow = -1;  // a predicted row with a value: no state
constexpr int kGridShowPredicted = 3;

// A parameter that does not read as a number counts as 0.
double gridParameter(const char* pKey, Run& pRun)
{
    return shell::numberOf(shell::GetParameter(QLatin1String(pKey), pRun)).value_or(0.0);
}

// The error measures of the series (R-square and 16 to 22) into pResults.
bool seriesStatistics(std::int32_t pCount, const std::vector<double>& pTarget, const std::vector<double>& pModel,
                      std::vector<double>& pResults)
{
    const auto statistics = runcontrol::PlainCalculateStats();
    // Held until the return, so that it spans the engine call. The results go over as a bare
    // pointer, so the caller must size pResults first; a return of 0 means success.
    const runcontrol::EngineCall call;
    return statistics(pCount, pTarget.data(), pModel.data(), pResults.data()) == 0;
}

}  // namespace

void ctlTimeSeriesRes::SetGridRow(std::int32_t pRow, const QString& pTarget, const QString& pModel,
                                  const QString& pThird)
{
    dgData->SetTextMatrix(pRow, 1, pTarget);
    dgData->SetTextMatrix(pRow, 2, pModel);
    dgData->SetTextMatrix(pRow, 3, pThird);
}

void ctlTimeSeriesRes::SetGridRowColor(std::int32_t pRow, const QColor& pColor)
{
    dgData->SetRow(pRow);
    for (int col = 1; col <= 3; ++col) {
        dgData->SetCol(col);
        dgData->gridModel().SetCellBackColor(pRow, col, pColor);
    }
}

// Writes one grid row per value and keeps the values, their flags and the row states for the
// statistics. Rows up to TrainingSamples are training rows; later ones are testing rows with
// held-back targets, or predicted rows without a target. With 100 samples and 105 values, rows 101
// to 105 are the later ones.
void ctlTimeSeriesRes::DrawDataGrid(const std::vector<double>& pArr, const std::vector<std::int32_t>& pArrValid)
{
    shell::runReported(context_.errObj(), seriesSource("DrawDataGrid"), shell::OnFailure::Raise, [&] {
        if (!SamplePointsReady)
            return;
        Run& run = *BoundRun;
        const ResultRowSettings settings{ErrorTypeSetting, gridParameter("set_ff#SelectionRange", run),
                                         gridParameter("set_ff#Precision", run), false};
        const bool predicting = IsPredicting();
        // The shorter array sets the number of rows, so neither is read past its end.
        const auto n = static_cast<std::int32_t>(std::min(pArr.size(), pArrValid.size()));
        dgData->SetRows(dgData->FixedRows() + n);
        predicted_.assign(pArr.begin(), pArr.begin() + n);
        predictedValid_.assign(pArrValid.begin(), pArrValid.begin() + n);
        rowStates_.assign(static_cast<std::size_t>(n), rsWithinBound);

        // Null when the data set is not an IExtraSet. A prediction does not need it; a testing row
        // that finds it null raises error 91.
        auto* heldBack = dynamic_cast<IExtraSet*>(TrainingSet.get());
        const ResultRowRule rule(runcontrol::PlainCalculateError(), settings);
        const LocaleNumber number;
        std::int32_t errors = 0;
        std::int32_t j = 0;
        for (std::int32_t i = 1; i <= n; ++i) {
            const auto k = static_cast<std::size_t>(i - 1);
            const bool valid = pArrValid[k] == 1;
            dgData->SetTextMatrix(i, 0, QString::number(i));
            // A row without a model value keeps this state, and its cells 1 to 3 are not written.
            int state = rsNoModelValue;
            if (i <= TrainingSamples || !predicting) {
                const bool training = i <= TrainingSamples;
                if (!training && heldBack == nullptr)
                    throw NumberedError(91, seriesSource("DrawDataGrid"),
                                        QStringLiteral("Object variable or With block variable not set"));
                // Training targets come from column TerminalCount of the data set. Held-back rows
                // have their own counter from 0, so with 100 training samples row 101 reads
                // held-back row 0. The counter advances before the validity check, which keeps
                // later rows matched when one has no model value.
                const double target = training ? TrainingSet->GetItem(TerminalCount, i - 1) : heldBack->GetItem(0, j++);
                if (valid) {
                    const ResultRow row = rule(target, SamplePoint{pArr[k], 0});
                    SetGridRow(i, number.write(target), row.model, row.error);
                    state = row.status;
                } else {
                    ++errors;
                }
                shell::ColorGridRow(i, state, *dgData);
                // Has to follow ColorGridRow, whose colour it replaces. Testing rows beyond the
                // bound keep the colour of their state.
                if (!training && state == rsWithinBound)
                    SetGridRowColor(i, kPredictedColor);
            } else if (valid) {
                SetGridRow(i, QStringLiteral("--"), number.write(pArr[k]), QStringLiteral("--"));
                SetGridRowColor(i, kPredictedColor);
                state = kPredictedRow;
            } else {
                shell::ColorGridRow(i, state, *dgData);
            }
            rowStates_[k] = state;
        }

        // The row colouring moved the current cell to the last row: back to the first.
        if (n >= 1) {
            dgData->SetRow(1);
            dgData->SetCol(1);
        }
        if (cmbResultsToShow->currentIndex() == kGridShowPredicted) {
            lblStats[4]->setText(QString::number(errors));
            shell::SetParameter(QStringLiteral("results_status#test_CalcErrors"), errors, run);
        } else {
            lblStats[4]->setText(QStringLiteral("0"));
        }
        CalculationErrors = errors;
        HasCalculationErrors = errors > 0;
        // Calculate stored the testing figures before this fill, so they are withdrawn here. One
        // training row without a value is enough for that; predicted rows without one are not
        // counted.
        if (HasCalculationErrors) {
            const std::shared_ptr<Model> model = run.RunModels()->CurrentModel();
            model->SetTestingFitness(shell::NoValue);
            model->SetTestingRSquare(shell::NoValue);
        }
    });
}

void ctlTimeSeriesRes::SwitchStatisticsPrefix(const QString& pPrefix)
{
    // Only the statistics: the panel's own choices keep their keys.
    QList<QWidget*> labels;
    // Entries of lblStats may be null and are left out. Both statistics methods switch the prefix
    // after updating the labels and before PersistSettings.
    for (QLabel* label : lblStats)
        if (label != nullptr)
            labels.append(label);
    shell::SwitchBindingPrefix(pPrefix, labels);
}

// Packs the valid rows into two arrays without gaps, has the engine measure them, adds the
// fitness, then shows the results and stores them on the current model. An early return leaves the
// model's figures as they were.
void ctlTimeSeriesRes::CalcTrainingStats()
{
    // The training rows the model gave a value for, with their targets from the data set.
    std::vector<double> target;
    std::vector<double> model;
    bool undefinedRows = false;
    // A negative sample count gives 0, and no row is read beyond the stored predictions.
    const auto rows = std::min<std::size_t>(static_cast<std::size_t>(std::max(TrainingSamples, 0)), predicted_.size());
    for (std::size_t i = 0; i < rows; ++i) {
        if (predictedValid_[i] != 1) {
            // Of 5 rows with the third undefined, 4 pairs go to the engine, and this flag later
            // withholds the fitness and R-square.
            undefinedRows = true;
            continue;
        }
        target.push_back(TrainingSet->GetItem(TerminalCount, static_cast<std::int32_t>(i)));
        model.push_back(predicted_[i]);
    }
    const auto count = static_cast<std::int32_t>(target.size());
    if (count == 0) {
        ClearStatistics();
        return;
    }
    std::vector<double> results(EvaluationResultsSize, 0.0);
    if (!seriesStatistics(count, target, model, results))
        return;
    // Undefined rows were dropped above, so each remaining row is flagged 1.
    std::vector<std::int32_t> defined(target.size(), 1);
    if (!SharedRunStats::CalculateSeriesFitness(*BoundRun, count, target, model, defined, results, dsTrainingSet))
        return;
    ShowStatistics(results);

    // A model without a value on some row has no training fitness (as the engine's own testing
    // gives it); the statistics above are those of the other rows.
    const std::shared_ptr<Model> current = BoundRun->RunModels()->CurrentModel();
    current->SetTested(dsTrainingSet);
    current->SetTrainingFitness(undefinedRows ? shell::NoValue : results[EvaluationResults::Fitness]);
    current->SetTrainingRSquare(undefinedRows ? shell::NoValue : results[EvaluationResults::RSquare]);
    current->SetTrainingFitnessMax(results[EvaluationResults::MaxFitness]);
    SwitchStatisticsPrefix(QStringLiteral("train"));
    PersistSettings();
}

// Measures the rows after the training ones, but leaves the model's fitness alone and only marks
// it as tested. Without a usable row it still marks the model and shows the outlier count.
void ctlTimeSeriesRes::CalcTestingStats()
{
    // The testing rows the model gave a value for, with the values held back.
    auto* heldBack = dynamic_cast<IExtraSet*>(TrainingSet.get());
    std::vector<double> target;
    std::vector<double> model;
    const std::size_t first = static_cast<std::size_t>(std::max(TrainingSamples, 0));
    for (std::int32_t j = 0; heldBack != nullptr && j < TestSamplesSetting; ++j) {
        // Testing row j lies behind the training values: with 100 samples, j = 0 is entry 100,
        // shown in grid row 101. j advances over undefined rows too, so each prediction stays
        // paired with its held-back value.
        const std::size_t k = first + static_cast<std::size_t>(j);
        if (k >= predicted_.size() || j >= heldBack->Rows())
            break;
        if (predictedValid_[k] != 1)
            continue;
        target.push_back(heldBack->GetItem(0, j));
        model.push_back(predicted_[k]);
    }
    const auto count = static_cast<std::int32_t>(target.size());
    std::vector<double> results(EvaluationResultsSize, 0.0);
    // The engine is not called for zero rows. The zeros in results are not shown then, as the
    // labels are cleared below.
    if (count > 0 && !seriesStatistics(count, target, model, results))
        return;
    // A single training or testing row without a model value blanks the figures, even though the
    // other testing rows were measured.
    if (HasCalculationErrors || count == 0)
        ClearStatistics();
    else
        ShowStatistics(results);
    BoundRun->RunModels()->CurrentModel()->SetTested(dsTestingSet);

    // Outliers: the testing rows the fill found beyond the bound.
    const std::int32_t tested = shell::toLong(shell::GetParameter(QStringLiteral("set_gen#tsTestSamples"), *BoundRun));
    // The testing rows are the last ones, so the loop counts backwards: 105 states and 5 testing
    // rows give entries 104 down to 100. The size check keeps the unsigned subtraction from
    // wrapping.
    std::int32_t outliers = 0;
    for (std::int32_t r = 0; r < tested && r < static_cast<std::int32_t>(rowStates_.size()); ++r)
        if (rowStates_[rowStates_.size() - 1 - static_cast<std::size_t>(r)] == rsBeyondBound)
            ++outliers;
    lblStats[15]->setText(QString::number(outliers));
    SwitchStatisticsPrefix(QStringLiteral("test"));
    PersistSettings();
}
