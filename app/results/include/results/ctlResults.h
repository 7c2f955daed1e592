#pragma once

#include "results/ChartControl.h"
#include "results/SamplePoint.h"
#include "results/SharedChartFunctions.h"

#include "runcontrol/DLLcomm.h"
#include "shell/IPanel.h"

#include <QList>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class FlexGridView;
class IDataSet3;
class IDictionary;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPagedPaintDevice;
class QPushButton;
class QRadioButton;
class QScrollBar;
class Run;

namespace shell {
class frmWait;
class IPanelHost;
class ShellContext;
}  // namespace shell

// The results panel (hosted as ctlRunResults): evaluates the current model of a run on its
// training or testing set through the engine, shows the statistics, writes the fitness figures onto
// the model and the captions into the run's parameters (results_status, bound through the
// controls), and shows target against model per sample as a grid or as a chart that pages through
// the samples.
//
// The view (grid or chart) and the set form the status "TABLE1", "TABLE2", "CHART1" or "CHART2".
// While an evaluation runs, a progress dialog counts the samples and can cancel; a cancelled or
// failed evaluation leaves the model's figures as they were. Hiding the panel (or binding another
// run) during an evaluation stops it; the run and the dialog stay until the engine has returned,
// and the outcome is dropped.
class ctlResults final : public QWidget,
                         public shell::IPanel,
                         public shell::IResultsPanel,
                         public runcontrol::IResultsTarget {
    Q_OBJECT

public:
    ctlResults(shell::ShellContext& pContext, shell::IPanelHost& pHost, QWidget* pParent = nullptr);
    ~ctlResults() override;

    // shell::IPanel
    bool IsActive() const override { return isActive_; }
    void SetIsActive(bool pValue) override { isActive_ = pValue; }
    bool ModelRequired() const override { return true; }
    // A run is bound and the chart is shown.
    bool CanPrint() const override;
    QString PrintCaption() const override { return QStringLiteral("Print Chart"); }
    void PrintContents(QPagedPaintDevice& pPrinter) override;
    bool CanCopy() const override { return BoundRun != nullptr; }
    // "Copy Data" while the grid is shown, else "Copy Chart".
    QString CopyCaption() const override;
    void CopyToClipBoard() override;
    void Init(std::shared_ptr<Run> pRun) override { Init(std::move(pRun), QString()); }
    // Binds the run, shows the view and set that pStatus names (any other text keeps the view and
    // takes the set last evaluated) and evaluates the current model.
    void Init(std::shared_ptr<Run> pRun, const QString& pStatus);
    // Init; a failure raises 40001.
    void Restore(std::shared_ptr<Run>& pData, const QString& pStatus) override;
    QString Status() const override;

    // shell::IResultsPanel: "CHART" shows the chart, any other text the grid; the name is kept in
    // the settings store ("Results" "Mode").
    void SetModeByName(const QString& pModeName) override;

    // 0 grid, 1 chart.
    int Mode() const;
    void SetMode(int pMode);
    // Every statistic " --", the chart shown.
    void Clear();
    // One more sample, as the engine reports them, without progress.
    void AddSamplePoint(double pModelVal, std::int16_t pIsError);

    // The grid from the collected outputs (pModelValues[i - 1] for row i) and the targets of
    // pDataset; pHasErrors comes back True when the model gave no value for some sample. Samples
    // past pCollected were never evaluated (a cancelled evaluation): "--" in their cells.
    void DrawDataGrid(bool pReset, std::int32_t pSamples, const std::vector<SamplePoint>& pModelValues,
                      IDataSet3* pDataset, bool& pHasErrors, std::int32_t pCollected);
    // The chart from the grid's rows of the current page.
    void DrawChart();

    // runcontrol::IResultsTarget
    void CalcUpdateScreen(std::int32_t pSampleIndex, double pValue, std::int32_t pIsError,
                          std::int32_t& pContinue) override;
    void CalcEnd(const runcontrol::EvaluationResultsArray& pResults) override;

signals:
    // The statistics, the lists and the last set were written into the run's parameters.
    void ResultsChanged(std::shared_ptr<IDictionary> pData);
    // An evaluation that had samples has ended.
    void FinishedCalculating();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The model's figures and tested flags, kept across an evaluation that may fail.
    struct ModelFigures;

    void buildControls();
    QLabel* statLabel(int pIndex, const QString& pElement, int pFormat, QWidget* pParent);
    QLabel* nameLabel(int pIndex, const QString& pCaption, QWidget* pParent);
    QList<QWidget*> boundControls() const;

    void Refresh();
    void evaluate(const std::shared_ptr<Run>& pRun, DataSetEnum pSet);
    void UpdateScrollBar();
    void ResetSamplePoints();
    void DisableControls();
    void EnableControls();
    void LoadSettings();
    void SaveSettings();
    void NotifyResultsChanged();
    void InitGrid();
    void SetupChart();
    void ReadRunValues();
    void ReadSetSamples();
    void layOut();
    void setStatCaption(int pIndex, const QString& pCaption);
    void showStatisticsFor(std::int32_t pErrorType, bool pClassification);
    // "Best Fitness:" over the figures of the history's best model on the set, "Fitness:" over
    // another model's.
    void showFitnessCaption(const Run& pRun, DataSetEnum pSet);
    DataSetEnum chosenSet() const;
    bool modelReady() const;
    void closeWaitForm();
    void release();

    void optSet_Click(int pIndex);
    void optMode_Click(int pIndex);
    void cmbChartType_Click();
    void cmbResultsToShow_Click();
    void cmdRefresh_Click();
    void cmdSave_Click();
    void hScroll_Change(int pValue);
    void dgData_Scroll();
    void lblStats_Change();
    void focusChanged(QWidget* pOld, QWidget* pNow);

    shell::ShellContext& context_;
    shell::IPanelHost& host_;
    SharedChartFunctions fillers_;
    bool isActive_ = false;

    std::shared_ptr<Run> BoundRun;
    bool Initializing = false;
    std::int32_t SetSamples = 0;
    std::int32_t SampleCount = 0;
    std::vector<SamplePoint> SamplePoints;
    bool SamplePointsReady = false;
    std::unique_ptr<shell::frmWait> WaitForm;
    std::int32_t ErrorType = 0;
    std::int32_t TerminalCount = 0;
    std::shared_ptr<IDataSet3> DataSet;

    // An evaluation is in the engine; abandoned_: its outcome is to be dropped (the panel was
    // hidden or bound anew), refreshAfter_: evaluate again once it has returned.
    bool evaluating_ = false;
    bool abandoned_ = false;
    bool refreshAfter_ = false;
    // The first grid row of the chart's page.
    int chartTopRow_ = 1;
    // The grid and the page scroll bar are moving each other.
    bool paging_ = false;
    // The grid or the page scroll bar's range is being rebuilt: paging waits for the chart's fill.
    bool filling_ = false;

    QFrame* frTop = nullptr;
    QGroupBox* frSetSel = nullptr;
    QList<QRadioButton*> optSet;  // indexes 1 and 2; 0 unused
    QGroupBox* Frame2 = nullptr;
    QLineEdit* txtLastStatus = nullptr;
    QFrame* frMiddle = nullptr;
    QGroupBox* frFF = nullptr;
    QGroupBox* frClassif = nullptr;
    QList<QLabel*> lblStats;       // indexes 1 to 22; 0 unused
    QList<QLabel*> lblStatsNames;  // indexes 1 to 22; null for the confusion-matrix cells
    QLabel* lblFPFNNames = nullptr;
    QLabel* lblFPFN = nullptr;
    QList<QRadioButton*> optMode;  // indexes 0 and 1
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdSave = nullptr;
    QComboBox* cmbChartType = nullptr;
    QComboBox* cmbResultsToShow = nullptr;
    QList<QFrame*> lnSep;
    FlexGridView* dgData = nullptr;
    ChartControl* chrtChart = nullptr;
    QScrollBar* hScroll = nullptr;
};
