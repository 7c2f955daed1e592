// The run panel while the engine runs: the progress members, Stop, the chart and the banner.
#include "runcontrol/ctlRun.h"

#include "runcontrol/Chart.h"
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
#include <QDateTime>
#include <QLabel>

#include <cmath>
#include <optional>

namespace runcontrol {

namespace {

constexpr std::uint32_t Red = 255;
constexpr std::uint32_t Blue = 0xFF0000;
constexpr std::uint32_t Green = 32768;
// The engine's tolerance when it compares a fitness with the maximum.
constexpr double MaxFitnessTolerance = 1e-11;

QString liveValueText(double value)
{
    return QLatin1Char(' ') + shell::ValueText(NumberText(value));
}

QString liveFitnessText(double value)
{
    return QLatin1Char(' ') + shell::FitnessText(NumberText(value));
}

QString nowText()
{
    return GeneralDateText(QDateTime::currentDateTime());
}

}  // namespace

void ctlRun::InitUpdateScreen(double pMelhorFitness, double pAverageFitness, double pRSquare, double pFitnessMax,
                              std::int32_t /*pGeneration*/, std::int32_t pTP, std::int32_t pFN, std::int32_t pFP,
                              std::int32_t pTN, std::int32_t& pCancel)
{
    shell::runReported(context_.errObj(), QStringLiteral("DOVRegressionTool_ctlRunner_InitUpdateScreen"),
                       shell::OnFailure::Raise, [&] {
                           if (InitialTries_ == 0) {
                               ShowStatus(QStringLiteral("Initializing..."));
                               lblActualGeneration_->setText(QStringLiteral("Try:"));
                           }
                           ++InitialTries_;
                           lblVal_[0]->setText(QStringLiteral(" %1").arg(InitialTries_));
                           QCoreApplication::processEvents();
                           pCancel = ContinueFlag_;

                           lblVal_[7]->setText(LiveText(pAverageFitness));
                           setBestFitnessText(liveValueText(pMelhorFitness));
                           lblVal_[2]->setText(liveFitnessText(pRSquare));
                           lblVal_[6]->setText(LiveText(pFitnessMax));
                           lblTrainMaxFitness_->setText(lblVal_[6]->text());
                           if (RunCategory_ == Classification)
                               showConfusionMatrix(pTP, pFN, pFP, pTN);
                           if (pMelhorFitness > 0) {
                               lblVal_[0]->setText(QStringLiteral(" 0"));
                               lblVal_[4]->setText(QStringLiteral(" 0"));
                               lblVal_[5]->setText(nowText());
                               if (ShowChart_)
                                   plotGeneration(pMelhorFitness, pAverageFitness, pRSquare);
                           }
                       });
}

void ctlRun::EvolUpdateScreen(double pMelhorFitness, double pAverageFitness, double pRSquare, double pFitnessMax,
                              std::int32_t pGeneration, std::int32_t pTP, std::int32_t pFN, std::int32_t pFP,
                              std::int32_t pTN, std::int32_t& pContinue)
{
    if (FirstReportPending_) {
        passOver("showing the evolving status: the run goes on without it",
                 [&] { ShowStatus(QStringLiteral("Evolving...")); });
        lblActualGeneration_->setText(QStringLiteral("Generation:"));
        InitialTries_ = 0;
        FirstReportPending_ = false;
        InitialPhase_ = false;
    }
    passOver("showing a generation's figures: the run goes on without them", [&] {
        lblVal_[0]->setText(QStringLiteral(" %1").arg(pGeneration));
        setBestFitnessText(LiveText(pMelhorFitness));
        lblVal_[6]->setText(LiveText(pFitnessMax));
        lblVal_[7]->setText(LiveText(pAverageFitness));
    });
    lblVal_[2]->setText(std::isfinite(pRSquare) && pRSquare >= 0 ? LiveText(pRSquare) : QStringLiteral(" UNDEFINED"));
    if (RunCategory_ == Classification)
        showConfusionMatrix(pTP, pFN, pFP, pTN);
    if (ShowChart_)
        passOver("plotting a generation: the run goes on without the point",
                 [&] { plotGeneration(pMelhorFitness, pAverageFitness, pRSquare); });
    aci_.RecordBest(pMelhorFitness);
    QCoreApplication::processEvents();
    pContinue = ContinueFlag_;
    aci_.CountReport(pContinue);
}

void ctlRun::InitTest()
{
    if (!boundRun_ || boundRun_->GetDataSet(dsTestingSet) == nullptr)
        return;
    const std::int32_t samples = shell::toLong(shell::GetParameter(QStringLiteral("data#test_Samples"), *boundRun_));
    shell::ShowWaitForm(TestingProgress_, 0, samples, QStringLiteral("Evaluating Testing Performance..."),
                        QStringLiteral(" processed samples."), this);
}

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

void ctlRun::TestEnd(double pFitness, double pRSquare, double /*pMaxFitness*/)
{
    passOver("showing the testing figures: the labels keep what they showed", [&] {
        if (TestingProgress_ && TestingProgress_->Cancelled) {
            for (QLabel* label : {lblTestFitness_, lblTestRsquare_, lblTestMaxFitness_})
                label->setText(QStringLiteral(" --"));
        } else {
            lblTestFitness_->setText(shell::ValueText(NumberText(pFitness)));
            lblTestRsquare_->setText(shell::FitnessText(NumberText(pRSquare)));
            lblTestMaxFitness_->setText(LiveText(boundRun_->MaxFitness(dsTestingSet)));
        }
    });
    ContinueFlag_ = 0;
}

void ctlRun::cmdStop_Click()
{
    shell::runReported(context_.errObj(), QStringLiteral("DOVRegressionTool_ctlRunner_cmdStop_Click"),
                       shell::OnFailure::Clear, [&] {
                           ContinueFlag_ = 0;
                           stopPressed_ = true;
                       });
}

// The best fitness's text; a change of the text (outside the initial search and loading) records
// the generation and time of the change.
void ctlRun::setBestFitnessText(const QString& pText)
{
    if (lblVal_[1]->text() == pText)
        return;
    lblVal_[1]->setText(pText);
    if (loading_ || InitialPhase_)
        return;
    lblVal_[4]->setText(lblVal_[0]->text().trimmed());
    lblVal_[5]->setText(nowText());
}

void ctlRun::showCaptions(bool pBestOnTraining, bool pBestOnTesting, std::int32_t pModel)
{
    fitnessCaption_->setText(pBestOnTraining ? QStringLiteral("Best Fitness:") : QStringLiteral("Fitness:"));
    const QString of = pBestOnTraining && pBestOnTesting ? QStringLiteral("Best of Run - ")
                                                         : QStringLiteral("Model %1 - ").arg(pModel);
    trainingTitle_->setText(of + QStringLiteral("Training"));
    testingTitle_->setText(of + QStringLiteral("Testing"));
}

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
    if (generation != 0.0 || !best || !maximum || *best <= 0 || std::abs(*best - *maximum) >= MaxFitnessTolerance)
        return;
    lblActualGeneration_->setText(QStringLiteral("Generation:"));
    showNote(QStringLiteral("The first population held a model of maximum fitness: the evolution ended at "
                            "generation 0."));
}

void ctlRun::showConfusionMatrix(std::int32_t pTP, std::int32_t pFN, std::int32_t pFP, std::int32_t pTN)
{
    const std::int32_t counts[] = {pTP, pFN, pFP, pTN};
    for (int i = 0; i < 4; ++i)
        lblConfMatrix_[i]->setText(QString::number(counts[i]));
}

// One point per series; an R-square below 0 is plotted as 0.
void ctlRun::plotGeneration(double pBest, double pAverage, double pRSquare)
{
    rtChart_->AddPoint(0, static_cast<float>(pBest));
    rtChart_->AddPoint(1, static_cast<float>(pAverage));
    rtChart_->AddPoint(2, static_cast<float>(pRSquare < 0 ? 0 : pRSquare));
    rtChart_->IncrementDrawPoints();
}

void ctlRun::InitChart()
{
    passOver("preparing the chart for a run: the run goes on without it", [&] {
        rtChart_->Init();
        const double maxFitness = boundRun_ ? boundRun_->MaxFitness(dsTrainingSet) : 0;
        rtChart_->SetLeftAxisMaxValue(NumberText(maxFitness));
        const struct {
            std::uint32_t colour;
            double maximum;
            const char* name;
        } series[] = {{Red, maxFitness, "Best Fitness"}, {Blue, maxFitness, "Avg Fitness"}, {Green, 1.0, "R-square"}};
        for (std::int32_t i = 0; i < 3; ++i) {
            if (i == 2)
                rtChart_->SetRightAxisMaxValue(QStringLiteral("1"));
            rtChart_->SetSeriesColor(i, series[i].colour);
            rtChart_->SetSeriesVisibility(i, true);
            rtChart_->SetSeriesMaxValue(i, static_cast<float>(series[i].maximum));
            rtChart_->SetSeriesName(i, QString::fromLatin1(series[i].name));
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

void ctlRun::closeTestingProgress()
{
    shell::CloseWaitForm(TestingProgress_);
}

}  // namespace runcontrol
