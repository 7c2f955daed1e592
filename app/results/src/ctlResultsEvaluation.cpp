// The evaluation of the results panel: the engine call, the samples it reports and the figures it
// hands back.
#include "results/ctlResults.h"

#include "ResultsPanelSupport.h"

#include "shell/core/HistoryBest.h"

#include "shell/ControlBinding.h"
#include "shell/DisplayFunctions.h"
#include "shell/core/ErrorReport.h"
#include "shell/core/RunFiles.h"
#include "shell/core/RunSharedFunctions.h"
#include "shell/core/ShellContext.h"
#include "shell/core/VariantNumbers.h"
#include "shell/frmWait.h"

#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"
#include "objectmodel/RunEnums.h"

#include "datasets/LocaleNumber.h"
#include "utilities/IDictionary.h"
#include "utilities/NumberedError.h"
#include "utilities/PassOver.h"

#include <QGroupBox>
#include <QLabel>
#include <QPointer>

using results::panel::source;

namespace {

// Refresh gives this number to whatever stopped an evaluation; the original number is dropped and
// only the description travels on.
constexpr long kEvaluationFailed = 45000;
// evaluate compares the engine's error with this number, and only in a cancelled pass; without a
// cancel the same number counts as a failure.
constexpr long kTestingFailed = 1111;

}  // namespace

// The figures an evaluation may write onto the model, as they were before it.
struct ctlResults::ModelFigures {
    // Null when the run had no models; restore then does nothing.
    std::shared_ptr<Model> model;
    double trainingFitness = 0, trainingRSquare = 0, trainingMax = 0;
    double testingFitness = 0, testingRSquare = 0, testingMax = 0;
    bool testedTraining = false, testedTesting = false, dirty = false;

    // Takes the snapshot before the engine runs. A run with no model list or an empty one gives a
    // snapshot with a null model, so callers need no check of their own.
    static ModelFigures of(const Run& pRun)
    {
        ModelFigures figures;
        if (!pRun.RunModels() || pRun.RunModels()->count() == 0)
            return figures;
        const std::shared_ptr<Model> m = pRun.RunModels()->CurrentModel();
        // The values fill the members in the order they are declared above. Two doubles in swapped
        // places would still compile, so a new member needs its value at the matching position.
        figures = {m,
                   m->TrainingFitness(),
                   m->TrainingRSquare(),
                   m->TrainingFitnessMax(),
                   m->TestingFitness(),
                   m->TestingRSquare(),
                   m->TestingFitnessMax(),
                   m->IsTested(dsTrainingSet),
                   m->IsTested(dsTestingSet),
                   m->IsDirty()};
        return figures;
    }

    // Puts the snapshot back through the shared pointer to the model. It touches nothing of the
    // panel, so evaluate can call it even after the panel has been destroyed.
    void restore() const
    {
        if (!model)
            return;
        model->SetTrainingFitness(trainingFitness);
        model->SetTrainingRSquare(trainingRSquare);
        model->SetTrainingFitnessMax(trainingMax);
        model->SetTestingFitness(testingFitness);
        model->SetTestingRSquare(testingRSquare);
        model->SetTestingFitnessMax(testingMax);
        testedTraining ? model->SetTested(dsTrainingSet) : model->SetUnTested(dsTrainingSet);
        testedTesting ? model->SetTested(dsTestingSet) : model->SetUnTested(dsTestingSet);
        // The dirty flag goes back last, so whatever the setters above do to it is overwritten.
        model->SetIsDirty(dirty);
    }
};

// Runs one evaluation from start to finish: reads the run's values, sizes the sample slots, lets
// evaluate call the engine, then draws grid and chart from what the callbacks stored. evaluating_
// guards against a second pass starting inside the first; a call that arrives meanwhile is
// remembered in refreshAfter_ and served at the end.
void ctlResults::Refresh()
{
    if (evaluating_) {
        // Bound anew while an evaluation runs: that one stops and this one follows it.
        abandoned_ = true;
        refreshAfter_ = true;
        return;
    }
    // ReadSetSamples leaves SetSamples as it was when the run lacks the key, so the zero set here
    // is what makes such a run return below instead of using an earlier run's count.
    SetSamples = 0;
    SampleCount = 0;
    ReadSetSamples();
    if (SetSamples <= 0)
        return;

    // The run stays for the whole evaluation, whatever happens to the panel's binding meanwhile;
    // from here on hiding the panel or binding another run only marks the outcome as dropped.
    const std::shared_ptr<Run> run = BoundRun;
    // Becomes null when the panel is destroyed. After a step that may let that happen, it is
    // tested before a member is touched.
    const QPointer<ctlResults> alive(this);
    evaluating_ = true;
    abandoned_ = false;
    try {
        DisableControls();
        shell::SavePersistable(run.get(), run->Path(), static_cast<int>(pwParameters));
        ReadRunValues();
        // Needs the sample count that ReadRunValues has just read, since it allocates one slot per
        // sample.
        ResetSamplePoints();
        SetupChart();
        InitGrid();
        shell::ShowWaitForm(WaitForm, 0, SetSamples, QStringLiteral("Processing the results..."),
                            QStringLiteral(" processed samples."), this);
        const DataSetEnum set = chosenSet();
        shell::SwitchBindingPrefix(set == dsTrainingSet ? QStringLiteral("train") : QStringLiteral("test"), *this);

        // The steps above may already have seen the pass abandoned; the engine is then not called
        // and the branch below cleans up.
        if (!abandoned_)
            evaluate(run, set);
        // With the panel gone, not even evaluating_ may be reset, because it went with the panel.
        if (!alive)
            return;
        // The flags come down before Refresh is called again; otherwise that call would see
        // evaluating_ and merely postpone itself. std::exchange runs before BoundRun is tested, so
        // the request is cleared even when no run is bound.
        if (abandoned_) {
            evaluating_ = false;
            abandoned_ = false;
            closeWaitForm();
            if (BoundRun)
                EnableControls();
            if (std::exchange(refreshAfter_, false) && BoundRun)
                Refresh();
            return;
        }

        // Read while the wait form is still there, because the form is closed before the value is
        // used for the last time.
        const bool cancelled = WaitForm && WaitForm->Cancelled;
        bool hasErrors = false;
        // SampleCount tells the grid how far the engine got: after a cancel at 40 of 100 samples,
        // rows 41 to 100 are drawn as not evaluated.
        DrawDataGrid(true, SetSamples, SamplePoints, run->GetDataSet(set).get(), hasErrors, SampleCount);
        DrawChart();
        showFitnessCaption(*run, set);
        // A row without a model value makes the fitness and R-square captions meaningless for the
        // set, so they are blanked after CalcEnd has filled them.
        if (hasErrors) {
            setStatCaption(1, QStringLiteral(" --"));
            setStatCaption(2, QStringLiteral(" --"));
        }
        closeWaitForm();
        // EnableControls processes pending events, so the panel may be hidden, bound anew or
        // destroyed in here. That is why alive and abandoned_ are looked at once more.
        EnableControls();
        if (!alive)
            return;
        // Being dropped this late holds back the change notice alone; the model is still marked as
        // tested and the run as dirty.
        const bool dropped = std::exchange(abandoned_, false);
        evaluating_ = false;
        if (!dropped)
            NotifyResultsChanged();
        // A cancelled evaluation has not tested the model.
        if (!cancelled)
            run->RunModels()->CurrentModel()->SetTested(set);
        run->SetIsDirty(true);
        emit FinishedCalculating();
        if (std::exchange(refreshAfter_, false) && BoundRun)
            Refresh();
    } catch (...) {
        // Taken first, while the exception being handled is still the one that stopped the
        // evaluation.
        const NumberedError cause = shell::currentError();
        if (alive) {
            evaluating_ = false;
            abandoned_ = false;
            // A refresh that was waiting is given up as well, so a failure does not start the next
            // evaluation.
            refreshAfter_ = false;
            closeWaitForm();
            passOver("enabling the controls after an evaluation: they stay as they are", [&] {
                if (BoundRun)
                    EnableControls();
            });
        }
        throw NumberedError(kEvaluationFailed, source("Refresh"), cause.description());
    }
}

// Makes the engine call with this panel as the receiver of the callbacks, and makes sure that a
// pass which failed, was cancelled or was abandoned leaves the model's figures as they were. A
// cancel or an abandoned pass returns normally; other failures are thrown on to Refresh.
void ctlResults::evaluate(const std::shared_ptr<Run>& pRun, DataSetEnum pSet)
{
    // Must come before the engine call, because CalcEnd writes the new figures onto the model.
    const ModelFigures before = ModelFigures::of(*pRun);
    const QPointer<ctlResults> alive(this);
    runcontrol::DLLcomm& comm = runcontrol::DLLcomm::Program();
    // The driver keeps neither the panel nor the run once the engine has returned.
    struct Release {
        runcontrol::DLLcomm& comm;
        ~Release() { comm.Reset(); }
    } release{comm};
    try {
        comm.InitEngineCall(this, pRun);
        comm.CalculateCharts(pSet, pRun->Algorithm());
    } catch (...) {
        const NumberedError error = shell::currentError();
        // Comes before the test of alive: the model must get its figures back even when the panel
        // no longer exists.
        before.restore();
        if (!alive)
            throw;
        // The engine answers a cancelled pass with a code of its own: that ends as a cancel.
        const bool cancelled = WaitForm && WaitForm->Cancelled;
        // An abandoned pass swallows whatever error ended it, while a cancelled one swallows just
        // the engine's own code, so a real failure during a cancel still surfaces.
        if (abandoned_ || (cancelled && error.number() == kTestingFailed))
            return;
        // Blanks labels 1 to 22, since they may still show the figures of an earlier evaluation.
        for (int i = 1; i <= 22; ++i)
            setStatCaption(i, QStringLiteral(" --"));
        throw;
    }
    // The engine can also return normally from a pass whose outcome is not wanted, for instance
    // when the cancel came after CalcEnd had stored its figures.
    if (!alive || abandoned_ || (WaitForm && WaitForm->Cancelled))
        before.restore();
}

// Gives every sample a fresh slot, so no value of an earlier pass survives, and raises the flag
// without which DrawDataGrid draws nothing. SampleCount is not reset here; Refresh does that.
void ctlResults::ResetSamplePoints()
{
    if (SetSamples < 1)
        return;
    SamplePoints.assign(static_cast<std::size_t>(SetSamples), SamplePoint{});
    SamplePointsReady = true;
}

// Called for an evaluated sample: stores it in the next slot, moves the progress on and answers
// through pContinue, where 0 asks the engine to stop. Without a wait form pContinue keeps the
// value it came with.
void ctlResults::CalcUpdateScreen(std::int32_t /*pSampleIndex*/, double pValue, std::int32_t pIsError,
                                  std::int32_t& pContinue)
{
    if (abandoned_) {
        pContinue = 0;
        return;
    }
    // Slots in order of arrival; a sample beyond the sized slots is counted, not stored.
    if (SampleCount >= 0 && static_cast<std::size_t>(SampleCount) < SamplePoints.size()) {
        SamplePoint& point = SamplePoints[static_cast<std::size_t>(SampleCount)];
        // A failed sample keeps the slot's initial value and is told apart by IsError alone.
        if (pIsError == 0)
            point.Value = pValue;
        point.IsError = pIsError != 0 ? 1 : 0;
    }
    ++SampleCount;
    if (!WaitForm)
        return;
    const QPointer<ctlResults> alive(this);
    passOver("counting an evaluated sample: the progress is not the evaluation's", [&] { WaitForm->Increment(); });
    // Counting the sample may have let the panel be destroyed, so the engine is stopped before a
    // member is read.
    if (!alive) {
        pContinue = 0;
        return;
    }
    // The three conditions are joined before the choice is made: if one of them holds the answer
    // is 0, otherwise 1.
    pContinue = abandoned_ || !WaitForm || !WaitForm->KeepRunning ? 0 : 1;
}

// Fills slots by the same rule as CalcUpdateScreen but keeps the error flag as it was passed, and
// neither moves the progress nor asks for a stop.
void ctlResults::AddSamplePoint(double pModelVal, std::int16_t pIsError)
{
    shell::runReported(context_.errObj(), source("AddSamplePoint"), shell::OnFailure::Raise, [&] {
        if (SampleCount >= 0 && static_cast<std::size_t>(SampleCount) < SamplePoints.size()) {
            SamplePoint& point = SamplePoints[static_cast<std::size_t>(SampleCount)];
            if (pIsError == 0)
                point.Value = pModelVal;
            point.IsError = pIsError;
        }
        ++SampleCount;
    });
}

// Takes the final figures into the labels and the model. Complete figures are shown only if the
// pass was not cancelled and no sample was undefined; otherwise the labels are blanked and a few
// that still mean something are filled again.
void ctlResults::CalcEnd(const runcontrol::EvaluationResultsArray& pResults)
{
    if (abandoned_)
        return;
    const LocaleNumber number;
    const auto text = [&number](double value) { return number.write(value); };
    const bool cancelled = WaitForm && WaitForm->Cancelled;
    const bool training = chosenSet() == dsTrainingSet;
    const double undefinedSamples = pResults[EvaluationResults::UndefinedSamples];
    if (!BoundRun)
        return;
    std::shared_ptr<Model> model;
    passOver("finding the current model: figures without a model go to the labels only",
             [&] { model = BoundRun->RunModels()->CurrentModel(); });

    passOver("showing the evaluation's figures: what was shown stays", [&] {
        if (!cancelled && undefinedSamples <= 0) {
            // The label numbers 1 to 22 are also the positions in the results array.
            for (int i = 1; i <= 22; ++i)
                shell::FormatStatLabel(*lblStats[i], pResults[static_cast<std::size_t>(i)],
                                       i != EvaluationResults::Correlation);
            for (int i = 1; i <= 3; ++i)
                lblStats[i]->setText(QLatin1Char(' ') + lblStats[i]->text());
            lblStats[1]->setText(QLatin1Char(' ') + shell::ValueText(text(pResults[EvaluationResults::Fitness])));
            lblStats[2]->setText(QLatin1Char(' ') + shell::FitnessText(text(pResults[EvaluationResults::RSquare])));
            lblStats_Change();
            if (model) {
                // The figures go to the side of the model that belongs to the chosen set; evaluate
                // puts both sides back if the pass turns out to be unwanted.
                if (training) {
                    model->SetTrainingFitness(pResults[EvaluationResults::Fitness]);
                    model->SetTrainingRSquare(pResults[EvaluationResults::RSquare]);
                    model->SetTrainingFitnessMax(pResults[EvaluationResults::MaxFitness]);
                } else {
                    model->SetTestingFitness(pResults[EvaluationResults::Fitness]);
                    model->SetTestingRSquare(pResults[EvaluationResults::RSquare]);
                    model->SetTestingFitnessMax(pResults[EvaluationResults::MaxFitness]);
                }
            }
        } else {
            for (int i = 1; i <= 22; ++i)
                setStatCaption(i, QStringLiteral(" --"));
            // Reached after a cancel too, so a cancelled pass with undefined samples still shows
            // their number.
            if (undefinedSamples > 0) {
                const ProblemCategoryEnum category = BoundRun->ProblemCategory();
                const TypeOfErrorEnum errorType = BoundRun->ErrorType();
                lblStats[4]->setText(text(undefinedSamples));
                if (category == Classification) {
                    for (const int i : {12, 13, 14, 11})
                        setStatCaption(i, text(pResults[static_cast<std::size_t>(i)]));
                    if (errorType == NumberOfHits) {
                        // The undefined samples are taken off the hits: a fitness of 80 with 5
                        // undefined samples is shown as 75. The model is not given this figure.
                        lblStats[1]->setText(QLatin1Char(' ') +
                                             text(pResults[EvaluationResults::Fitness] - undefinedSamples));
                        lblStats[3]->setText(QLatin1Char(' ') + text(pResults[EvaluationResults::MaxFitness]));
                    }
                } else if (errorType >= RelativeComposite && errorType <= AbsoluteSimple) {
                    lblStats[15]->setText(text(pResults[EvaluationResults::Outliers]));
                }
            }
        }
    });

    // Kept apart from the block above, so a failure there does not stop the right labels from
    // being shown.
    passOver("showing the statistics of the error type: what was shown stays", [&] {
        const std::int32_t errorType =
            shell::toLong(BoundRun->Parameters()->GetValue(QStringLiteral("set_ff#ErrorType")).Value);
        // Must follow the filling of the labels: for a run that is not a classification it
        // overwrites labels 11 to 14 with dashes.
        showStatisticsFor(errorType, BoundRun->ProblemCategory() == Classification);
        // A cancelled evaluation gives no maximum: the model keeps its own.
        if (cancelled) {
            lblStats[3]->setText(QStringLiteral(" --"));
        } else {
            // Also done when samples were undefined: the maximum is shown and stored although the
            // fitness itself was held back from the model.
            lblStats[3]->setText(QLatin1Char(' ') + text(pResults[EvaluationResults::MaxFitness]));
            if (model)
                training ? model->SetTrainingFitnessMax(pResults[EvaluationResults::MaxFitness])
                         : model->SetTestingFitnessMax(pResults[EvaluationResults::MaxFitness]);
        }
    });
}

// A run without a model list gets the plain caption.
void ctlResults::showFitnessCaption(const Run& pRun, DataSetEnum pSet)
{
    const std::shared_ptr<Models> models = pRun.RunModels();
    const bool best = models && shell::CurrentIsBest(*models, pSet);
    lblStatsNames[1]->setText(best ? QStringLiteral("Best Fitness:") : QStringLiteral("Fitness:"));
}

void ctlResults::showStatisticsFor(std::int32_t pErrorType, bool pClassification)
{
    // Tests a range, so it relies on the error types from RelativeComposite to AbsoluteSimple
    // being neighbours in the enum.
    const bool bounded = pErrorType >= RelativeComposite && pErrorType <= AbsoluteSimple;
    // Exactly one of the three flags is set. A bounded type shows Outliers in label 15, whatever
    // the category; an unbounded one shows label 22, or the lblFPFN pair for a classification.
    const bool correlation = !bounded && !pClassification;
    const bool fpfn = !bounded && pClassification;
    lblStatsNames[22]->setVisible(correlation);
    lblStats[22]->setVisible(correlation);
    lblStatsNames[15]->setVisible(bounded);
    lblStats[15]->setVisible(bounded);
    lblFPFNNames->setVisible(fpfn);
    lblFPFN->setVisible(fpfn);
    frClassif->setVisible(pClassification);
    frFF->setVisible(!pClassification);
    if (!pClassification)
        for (int i = 11; i <= 14; ++i)
            setStatCaption(i, QStringLiteral("--"));
}
