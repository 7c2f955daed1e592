#pragma once

#include "runcontrol/ComplexityIncrease.h"
#include "runcontrol/EvolutionFigures.h"
#include "runcontrol/EvolutionFlow.h"
#include "runcontrol/IRunPanel.h"

#include "shell/IPanel.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

class IDictionary;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Run;

namespace shell {
class IPanelHost;
class ShellContext;
class frmWait;
}  // namespace shell

namespace runcontrol {

class Chart;
class StatusBanner;

// The run panel: the user evolves the bound run here (Evolve from a random population, Optimize
// from the current model), watches each generation in figures and on the live chart, and stops.
// The evolution runs inside the click, on the user-interface thread: the engine calls the
// progress members back, each of which lets pending events run once, so Stop, repaints and the
// main window stay served. With the automatic complexity increase on, a run that stalls is
// followed by further runs (mass extinctions, then a model with one more gene) in the same click.
//
// The window hears of a run through its IPanelHost: BeforeRunStarts before the engine is called,
// RunFinished(run) once the run or its chain has ended (the panel is idle again by then). A
// failure of the window's handler comes back here and ends the run like any other failure.
//
// Controls keep their names as objectNames; control arrays (cmdResAction, lblVal, lblConfMatrix,
// lblReportTitles, Label1, lblChartChanges) share one name and carry their index in the property
// "index".
class ctlRun final : public QWidget, public shell::IPanel, public IRunPanel, private IEvolutionHost {
    Q_OBJECT

public:
    ctlRun(shell::ShellContext& pContext, shell::IPanelHost& pHost, QWidget* pParent = nullptr);
    ~ctlRun() override;

    // ---- panel protocol ----
    bool IsActive() const override { return isActive_; }
    void SetIsActive(bool pValue) override { isActive_ = pValue; }
    bool ModelRequired() const override { return false; }
    bool CanPrint() const override { return true; }
    QString PrintCaption() const override { return QStringLiteral("Print Chart"); }
    // The live chart's picture, when the chart is shown; "Printer error. ..." when it fails.
    void PrintContents(QPagedPaintDevice& pPrinter) override;
    bool CanCopy() const override { return true; }
    QString CopyCaption() const override { return QStringLiteral("Copy Chart"); }
    // The live chart's picture to the clipboard.
    void CopyToClipBoard() override;
    // Binds the run and shows it as its last run left it: the stored figures, report and chart
    // (through the binding), the run's maximum fitnesses, Optimize enabled for a ready current
    // model. A run without models shows an empty panel. Showing the panel marks the run changed.
    // Failures are reported and raised again unless handled.
    void Init(std::shared_ptr<Run> pRun) override;
    // Shows the run's stored values, then Init; a step that failed raises 40001 at the end.
    void Restore(std::shared_ptr<Run>& pData, const QString& pStatus) override;
    // The panel keeps no view state in the tree.
    QString Status() const override { return {}; }

    // ---- what the evolution driver calls ----
    // The list index of the stop condition, -1 when none is chosen.
    std::int32_t StopCondition() override;
    // The checked stop value (messages for an empty or unreadable text), -1 when unusable.
    double StopConditionValue() override;
    void InitUpdateScreen(double pMelhorFitness, double pAverageFitness, double pRSquare, double pFitnessMax,
                          std::int32_t pGeneration, std::int32_t pTP, std::int32_t pFN, std::int32_t pFP,
                          std::int32_t pTN, std::int32_t& pCancel) override;
    void EvolUpdateScreen(double pMelhorFitness, double pAverageFitness, double pRSquare, double pFitnessMax,
                          std::int32_t pGeneration, std::int32_t pTP, std::int32_t pFN, std::int32_t pFP,
                          std::int32_t pTN, std::int32_t& pContinue) override;
    void InitTest() override;
    void TestUpdateScreen(std::int32_t pSampleIndex, std::int32_t& pContinue) override;
    void TestEnd(double pFitness, double pRSquare, double pMaxFitness) override;
    void EndRun() override;

    // ---- state ----
    const std::shared_ptr<Run>& BoundRun() const { return boundRun_; }
    // From the start of a run (or chain) that passed its checks until its end.
    bool Running() const { return running_; }
    const ComplexityIncrease& Complexity() const { return aci_; }

    // Empties the figures, the report and the chart; Optimize and Stop disabled.
    void Clear();

signals:
    // The panel's values were written into the run's parameters (a setting was changed or a run
    // ended).
    void SettingsChanged(std::shared_ptr<IDictionary> pSettings);
    // Kept from the panel's interface; the panel does not raise them.
    void SettingsSaved(std::shared_ptr<IDictionary> pSettings);
    void FillRun(std::shared_ptr<Run> pRun, bool* pCancel);

protected:
    void hideEvent(QHideEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    // The run's parameters and changed state, and the panel's texts, as a start found them.
    struct PanelBefore {
        struct Label {
            QLabel* label;
            QString text;
            bool hidden;
        };
        std::shared_ptr<IDictionary> parameters;
        bool dirty = false;
        std::vector<Label> labels;
    };
    PanelBefore panelBefore() const;

    // ---- run flow ----
    void cmdResAction_Click(std::int32_t pIndex);
    void restoreAfterFailedStart(const PanelBefore& pBefore);
    // ---- the steps of a start (IEvolutionHost) ----
    shell::Prompter& HostPrompter() override;
    bool StartAllowed() override;
    bool StopAsked() const override { return stopPressed_; }
    void StartRefused(const StepMessage& pMessage, bool pRestart) override;
    void Starting() override;
    void SeedRefused(const StepMessage& pMessage, bool pRestart) override;
    void EngineStarting() override;
    void EngineEnded(std::int32_t pResult, const ResultHandling& pHandling,
                     const std::optional<TimeSeriesTestingTexts>& pTesting) override;
    bool ChainGoesOn(ChainStep pStep) override;
    std::exception_ptr endOfRunSteps();
    void SetRunningState();
    void SetIdleState();
    bool hasReadyModel() const;
    void UpdateStopValueField();
    void cmbStopCondition_Click();
    void txtStopValue_Change();
    // The stop value left: a number still unfinished is refused, a number shows as the run holds it.
    void txtStopValue_Left();
    // The tip names the refused text and the value the box keeps: the one it held before the
    // refused number was typed, else the stored stop value.
    void RefuseStopValue();
    // The stored stop value in the user's form; "" when the run holds none.
    QString StoredStopValueText() const;
    void showMessage(const QString& pText, int pIcon);

    // ---- progress ----
    void cmdStop_Click();
    void InitChart();
    void ShowStatus(const QString& pText);
    void HideStatus();
    // Heads the fitness "Best Fitness:" while a run reports its best, and at rest over the current
    // model only when an evolution found it and it is the history's best on training; the report's
    // columns "Best of Run" when no model beats it on testing either, else by the model's position
    // in the history (pModel).
    void showCaptions(bool pBestOnTraining, bool pBestOnTesting, std::int32_t pModel);
    // The line under the figures that says whose they are or why the evolution ended; "" hides it.
    void showNote(const QString& pText);
    void showFirstPopulationNote();
    void showFigures();
    void plotGeneration(double pBest, double pAverage, double pRSquare);
    void closeTestingProgress();

    // ---- report ----
    void fill(std::shared_ptr<Run> pRun);
    void ShowRunValues(const std::shared_ptr<IDictionary>& pParameters);
    void hideEvolutionFigures();
    void FormatLabels();
    // The run has a testing set whose figures the report shows (not a time series that predicts).
    bool hasTestingFigures() const;
    void PanelSettingChanged();
    void SavePanelValues();
    void chkShowGraph_Click();
    void chkBackupOnChange_Click();

    void buildControls();
    void bindControls();
    QLabel* valueLabel(const QString& pName, int pIndex, const QColor& pBack, const QString& pText);
    void layOut();

    shell::ShellContext& context_;
    shell::IPanelHost& host_;

    // Controls, on the panel's scrolled surface.
    QWidget* surface_ = nullptr;
    QFrame* frReport_ = nullptr;
    QGroupBox* frRunRepInt_ = nullptr;
    QList<QPushButton*> cmdResAction_;
    QPushButton* cmdStop_ = nullptr;
    QList<QLabel*> lblReportTitles_;
    QLabel* trainingTitle_ = nullptr;  // lblReportTitles(7)
    QLabel* testingTitle_ = nullptr;   // lblReportTitles(8)
    QLabel* lblTrainFitness_ = nullptr;
    QLabel* lblTrainRsquare_ = nullptr;
    QLabel* lblTrainMaxFitness_ = nullptr;
    QLabel* lblTestFitness_ = nullptr;
    QLabel* lblTestRsquare_ = nullptr;
    QLabel* lblTestMaxFitness_ = nullptr;
    QList<QLabel*> Label1_;
    QLabel* fitnessCaption_ = nullptr;  // Label1(1)
    QComboBox* cmbStopCondition_ = nullptr;
    QLineEdit* txtStopValue_ = nullptr;
    QLabel* lblActualGeneration_ = nullptr;
    QLabel* lblRunNote_ = nullptr;
    QList<QLabel*> lblVal_;
    QLabel* lblConfMatrixTitle_ = nullptr;
    QList<QLabel*> lblConfMatrix_;
    QList<QLabel*> lblChartChanges_;
    QCheckBox* chkShowGraph_ = nullptr;
    QCheckBox* chkBackupOnChange_ = nullptr;
    Chart* rtChart_ = nullptr;
    std::unique_ptr<StatusBanner> banner_;

    // State.
    std::shared_ptr<Run> boundRun_;
    bool isActive_ = false;
    bool loading_ = false;
    bool running_ = false;
    // Stop was pressed since the user's last Evolve or Optimize: no further run of a chain starts.
    bool stopPressed_ = false;
    std::int32_t ContinueFlag_ = 0;
    bool FirstReportPending_ = false;
    // The runs the engine started since the user's last Evolve or Optimize.
    std::int32_t engineStarts_ = 0;
    bool ShowChart_ = true;
    EvolutionFlow flow_;
    ComplexityIncrease& aci_ = flow_.Complexity();
    // The figures of the evolution in progress, whose texts the panel shows.
    EvolutionFigures figures_;
    // The panel as a start found it, for a start that the engine or the seed refused.
    std::optional<PanelBefore> before_;
    std::unique_ptr<shell::frmWait> TestingProgress_;
};

}  // namespace runcontrol
