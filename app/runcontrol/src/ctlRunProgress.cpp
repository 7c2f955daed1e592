// The run panel while the engine runs: the progress members, Stop, the chart and the banner.
#include "runcontrol/ctlRun.h"

#include "runcontrol/Chart.h"
#include "runcontrol/EvolutionSeries.h"
#include "runcontrol/RunTexts.h"

#include "StatusBanner.h"

#include "shell/core/ErrorReport.h"
#include "shell/core/RunSharedFunctions.h"
#include "shell/core/ShellContext.h"
#include "shell/core/VariantNumbers.h"
#include "shell/frmWait.h"

#include "objectmodel/Run.h"
#include "utilities/PassOver.h"

#include <QCoreApplication>
#include <QLabel>

#include <cmath>
#include <optional>

namespace runcontrol {

namespace {

// The engine's tolerance when it compares a fitness with the maximum.
constexpr double MaxFitnessTolerance = 1e-11;

}  // namespace

// Reports one try of the search for a first population. pCancel gets ContinueFlag_, the same value
// EvolUpdateScreen hands back in pContinue, so it is 0 once Stop was pressed and nonzero while the
// run may go on. A failure here is raised to the caller, whereas EvolUpdateScreen passes over a
// failed display step.
void ctlRun::InitUpdateScreen(double pMelhorFitness, double pAverageFitness, double pRSquare, double pFitnessMax,
                              std::int32_t /*pGeneration*/, std::int32_t pTP, std::int32_t pFN, std::int32_t pFP,
                              std::int32_t pTN, std::int32_t& pCancel)
{
    shell::runReported(
        context_.errObj(), QStringLiteral("DOVRegressionTool_ctlRunner_InitUpdateScreen"), shell::OnFailure::Raise,
        [&] {
            // Asked before InitReport takes this report in, so the banner and the "Try:" caption
            // are set while no earlier try has been counted.
            if (figures_.InitialTries() == 0) {
                ShowStatus(QStringLiteral("Initializing..."));
                lblActualGeneration_->setText(QStringLiteral("Try:"));
            }
            figures_.InitReport(pMelhorFitness, pAverageFitness, pRSquare, pFitnessMax, {pTP, pFN, pFP, pTN});
            showFigures();
            // Copies the text showFigures has just put into label 6; placed before that call, it
            // would take over the previous report's maximum.
            lblTrainMaxFitness_->setText(lblVal_[6]->text());
            // A try without a positive fitness adds no point, so the chart can still be empty when
            // the evolution begins.
            if (ShowChart_ && pMelhorFitness > 0)
                plotGeneration(pMelhorFitness, pAverageFitness, pRSquare);
            // Lets a waiting Stop click run before ContinueFlag_ is read; in the reverse order the
            // engine would hear of the click one report later.
            QCoreApplication::processEvents();
            pCancel = ContinueFlag_;
        });
}

// Reports one generation. The status, the figures and the plotting are passed over separately, so
// a failure in one of them neither skips the next nor keeps the engine from getting its answer in
// pContinue.
void ctlRun::EvolUpdateScreen(double pMelhorFitness, double pAverageFitness, double pRSquare, double pFitnessMax,
                              std::int32_t pGeneration, std::int32_t pTP, std::int32_t pFN, std::int32_t pFP,
                              std::int32_t pTN, std::int32_t& pContinue)
{
    if (FirstReportPending_) {
        passOver("showing the evolving status: the run goes on without it",
                 [&] { ShowStatus(QStringLiteral("Evolving...")); });
        lblActualGeneration_->setText(QStringLiteral("Generation:"));
        // Cleared so that later generations leave the banner and the caption alone.
        FirstReportPending_ = false;
    }
    passOver("showing a generation's figures: the run goes on without them", [&] {
        figures_.GenerationReport(pGeneration, pMelhorFitness, pAverageFitness, pRSquare, pFitnessMax,
                                  {pTP, pFN, pFP, pTN});
        showFigures();
    });
    if (ShowChart_)
        passOver("plotting a generation: the run goes on without the point",
                 [&] { plotGeneration(pMelhorFitness, pAverageFitness, pRSquare); });
    aci_.RecordBest(pMelhorFitness);
    // As in InitUpdateScreen, events run before the flag is read, so a click on Stop counts for
    // this very generation.
    QCoreApplication::processEvents();
    pContinue = ContinueFlag_;
    aci_.CountReport(pContinue);
}

// Opens the progress dialog for the testing, with a range of 0 to the number of testing samples,
// as TestUpdateScreen advances it once per sample. Without a bound run or a testing set no dialog
// is opened.
void ctlRun::InitTest()
{
    if (!boundRun_ || boundRun_->GetDataSet(dsTestingSet) == nullptr)
        return;
    const std::int32_t samples = shell::toLong(shell::GetParameter(QStringLiteral("data#test_Samples"), *boundRun_));
    shell::ShowWaitForm(TestingProgress_, 0, samples, QStringLiteral("Evaluating Testing Performance..."),
                        QStringLiteral(" processed samples."), this);
}

// Advances the dialog by one sample and answers -1 to go on or 0 to stop. With no dialog, or when
// the step fails before the answer is set, pContinue keeps the value the caller gave it.
void ctlRun::TestUpdateScreen(std::int32_t /*pSampleIndex*/, std::int32_t& pContinue)
{
    passOver("counting a tested sample in the progress dialog: the testing goes on", [&] {
        if (!TestingProgress_)
            return;
        TestingProgress_->Increment();
        // The dialog may have gone while events ran.
        if (TestingProgress_)
            pContinue = TestingProgress_->KeepRunning ? -1 : 0;
    });
}

// Shows the testing figures, or dashes when the user cancelled, since the figures would then cover
// part of the samples.
void ctlRun::TestEnd(double pFitness, double pRSquare, double /*pMaxFitness*/)
{
    passOver("showing the testing figures: the labels keep what they showed", [&] {
        if (TestingProgress_ && TestingProgress_->Cancelled) {
            for (QLabel* label : {lblTestFitness_, lblTestRsquare_, lblTestMaxFitness_})
                label->setText(QStringLiteral(" --"));
        } else {
            figures_.TestEnd(pFitness, pRSquare);
            lblTestFitness_->setText(figures_.TestFitness());
            lblTestRsquare_->setText(figures_.TestRSquare());
            lblTestMaxFitness_->setText(figures_.TestMaxFitness());
        }
    });
    // Stands outside the passed-over block, so the flag falls to 0 even when the labels could not
    // be set.
    ContinueFlag_ = 0;
}

// Stops nothing by itself: it sets two flags, and the engine learns of the stop when the next
// progress report returns ContinueFlag_.
void ctlRun::cmdStop_Click()
{
    shell::runReported(context_.errObj(), QStringLiteral("DOVRegressionTool_ctlRunner_cmdStop_Click"),
                       shell::OnFailure::Clear, [&] {
                           ContinueFlag_ = 0;
                           // TestEnd sets ContinueFlag_ to 0 as well, so that flag alone does not
                           // tell that the user pressed Stop; this one does.
                           stopPressed_ = true;
                       });
}

// The figures of the evolution's last report.
void ctlRun::showFigures()
{
    // The indexes are fixed places on the panel. Label 3 is not written here, and InitUpdateScreen
    // relies on label 6 holding the maximum fitness.
    lblVal_[0]->setText(figures_.Generation());
    lblVal_[1]->setText(figures_.BestFitness());
    lblVal_[2]->setText(figures_.RSquare());
    lblVal_[4]->setText(figures_.ChangedGeneration());
    lblVal_[5]->setText(figures_.ChangeTime());
    lblVal_[6]->setText(figures_.MaxFitness());
    lblVal_[7]->setText(figures_.AverageFitness());
    // Confusion() must hold at least as many texts as there are labels, in the order of the
    // labels.
    for (int i = 0; i < lblConfMatrix_.size(); ++i)
        lblConfMatrix_[i]->setText(figures_.Confusion()[static_cast<size_t>(i)]);
}

// The two flags act separately. With best on training but not on testing and model 7, the caption
// reads "Best Fitness:" while the titles read "Model 7 - Training" and "Model 7 - Testing"; "Best
// of Run - " needs both flags.
void ctlRun::showCaptions(bool pBestOnTraining, bool pBestOnTesting, std::int32_t pModel)
{
    fitnessCaption_->setText(pBestOnTraining ? QStringLiteral("Best Fitness:") : QStringLiteral("Fitness:"));
    const QString of = pBestOnTraining && pBestOnTesting ? QStringLiteral("Best of Run - ")
                                                         : QStringLiteral("Model %1 - ").arg(pModel);
    trainingTitle_->setText(of + QStringLiteral("Training"));
    testingTitle_->setText(of + QStringLiteral("Testing"));
}

// An empty text hides the note, so passing one is the way to clear it.
void ctlRun::showNote(const QString& pText)
{
    lblRunNote_->setText(pText);
    lblRunNote_->setVisible(!pText.isEmpty());
}

// An evolution whose first population held a model of maximum fitness ends there, before any
// generation is bred: the panel says so, as its chart has no line to show.
void ctlRun::showFirstPopulationNote()
{
    const std::optional<double> generation = NumberIn(lblVal_[0]->text());
    const std::optional<double> best = NumberIn(lblVal_[1]->text());
    const std::optional<double> maximum = NumberIn(lblVal_[6]->text());
    // Works on the numbers as the labels show them. An empty optional differs from 0.0, so a label
    // without a number ends the method here. The test for a best above 0 keeps a best of 0 with a
    // maximum of 0 from passing as a perfect model.
    if (generation != 0.0 || !best || !maximum || *best <= 0 || std::abs(*best - *maximum) >= MaxFitnessTolerance)
        return;
    // Replaces the "Try:" caption, as EvolUpdateScreen does on its first report.
    lblActualGeneration_->setText(QStringLiteral("Generation:"));
    showNote(QStringLiteral("The first population held a model of maximum fitness: the evolution ended at "
                            "generation 0."));
}

// One point per series; an R-square below 0 is plotted as 0.
void ctlRun::plotGeneration(double pBest, double pAverage, double pRSquare)
{
    rtChart_->AddPoint(0, static_cast<float>(pBest));
    rtChart_->AddPoint(1, static_cast<float>(pAverage));
    rtChart_->AddPoint(2, static_cast<float>(pRSquare < 0 ? 0 : pRSquare));
    // Moves on to the next generation, so it comes after the points of all three series; an
    // R-square of -0.2 has gone in as 0.
    rtChart_->IncrementDrawPoints();
}

void ctlRun::InitChart()
{
    passOver("preparing the chart for a run: the run goes on without it", [&] {
        // Must come first: the setters below raise a subscript error on a chart that has no series
        // yet.
        rtChart_->Init();
        // Without a bound run the maximum is 0, and a series with a maximum of 0 keeps its points
        // but draws nothing.
        const double maxFitness = boundRun_ ? boundRun_->MaxFitness(dsTrainingSet) : 0;
        rtChart_->SetLeftAxisMaxValue(NumberText(maxFitness));
        for (std::int32_t i = 0; i < 3; ++i) {
            const EvolutionSeries::Look& look = EvolutionSeries::Looks[static_cast<size_t>(i)];
            if (i == 2)
                rtChart_->SetRightAxisMaxValue(QStringLiteral("1"));
            rtChart_->SetSeriesColor(i, look.colour);
            rtChart_->SetSeriesVisibility(i, true);
            // With a maximum fitness of 1000, a series on the fitness scale reaches the top at
            // 1000 and the others at 1, which is why the right axis is labelled "1".
            rtChart_->SetSeriesMaxValue(i, static_cast<float>(look.onFitnessScale ? maxFitness : 1.0));
            rtChart_->SetSeriesName(i, QString::fromLatin1(look.name));
        }
    });
}

void ctlRun::ShowStatus(const QString& pText)
{
    banner_->Show(pText);
}

void ctlRun::HideStatus()
{
    banner_->Hide();
}

// TestEnd reads Cancelled from this dialog, so the dialog has to stay until TestEnd has run.
void ctlRun::closeTestingProgress()
{
    shell::CloseWaitForm(TestingProgress_);
}

}  // namespace runcontrol
