#pragma once

#include "results/ChartControl.h"
#include "results/SamplePoint.h"
#include "results/SharedChartFunctions.h"

#include "shell/IPanel.h"

#include "datasets/DataSetEnums.h"

#include <QList>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class FlexGridView;
class IDataSet3;
class QColor;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPagedPaintDevice;
class QPushButton;
class Run;

namespace shell {
class IPanelHost;
class ShellContext;
}  // namespace shell

// The time-series results panel (hosted as ctlResultsTimeSeries for the "Predictions" node): runs
// the current model of a time-series run forward in time and shows the outcome as a grid (target,
// model and error per point), a chart (Target, Model, and Prediction or Testing) and statistics.
//
// In testing mode (set_gen#tsIsTesting 1) it predicts the held-back points, scores them and writes
// the testing figures onto the current model; in prediction mode it predicts the number of points
// typed in the prediction box. Its choices are kept in the run's parameters (tsp_main), the
// statistics under results_status. Loading the panel never marks the run changed; Predict and
// Refresh do.
class ctlTimeSeriesRes final : public QWidget, public shell::IPanel, public shell::ITimeSeriesResultsPanel {
    Q_OBJECT

public:
    ctlTimeSeriesRes(shell::ShellContext& pContext, shell::IPanelHost& pHost, QWidget* pParent = nullptr);
    ~ctlTimeSeriesRes() override;

    // shell::IPanel
    bool IsActive() const override { return isActive_; }
    void SetIsActive(bool pValue) override { isActive_ = pValue; }
    bool ModelRequired() const override { return true; }
    bool CanPrint() const override { return BoundRun != nullptr; }
    QString PrintCaption() const override { return QStringLiteral("Print Chart"); }
    // Prints the chart while it is shown; a printer failure shows a message.
    void PrintContents(QPagedPaintDevice& pPrinter) override;
    bool CanCopy() const override { return BoundRun != nullptr; }
    QString CopyCaption() const override { return QStringLiteral("Copy Data"); }
    void CopyToClipBoard() override;
    void Init(std::shared_ptr<Run> pRun) override { Init(std::move(pRun), QString()); }
    // Binds the run and calculates. pStatus "TABLE2" shows the predicted (or tested) points,
    // "TABLE1" or any other text all points; an empty one keeps the choice stored in the run.
    void Init(std::shared_ptr<Run> pRun, const QString& pStatus);
    // Init; a failure raises 40001.
    void Restore(std::shared_ptr<Run>& pData, const QString& pStatus) override;
    QString Status() const override { return QString(); }

    // shell::ITimeSeriesResultsPanel
    void CopyChart() override;

    // Points to predict: the prediction box as a whole number ("1" when it holds none) while the
    // run holds no testing points, else 0.
    std::int32_t Predictions();
    // set_gen#tsTestSamples.
    std::int32_t TestSamples() const;
    // set_gen#tsIsTesting is 1.
    bool IsTesting() const;
    bool IsPredicting() const { return !IsTesting(); }

    // Redraws the chart from the grid.
    void DrawChart();
    // Copies pRows cells of grid column pDataGridColumn from grid row pStartAt into chart column
    // pChartColumn ("--" a null point) and shows that series.
    void AddToChart(std::int32_t pRows, std::int32_t pChartColumn, std::int32_t pDataGridColumn, std::int32_t pStartAt);
    // Fills the grid from a prediction: one row per entry, training rows first.
    void DrawDataGrid(const std::vector<double>& pArr, const std::vector<std::int32_t>& pArrValid);

    // One model output into the next sample slot.
    void AddSamplePoint(double pModelVal, std::int16_t pIsError);
    // The engine's per-sample report, stored as AddSamplePoint does; pContinue stays as it is.
    void CalcUpdateScreen(std::int32_t pSampleIndex, double pValue, std::int16_t pIsError, std::int32_t& pContinue);
    void CalcEnd(const std::vector<double>& pResults);

signals:
    // Around each calculation that has training rows.
    void BeforeCalculating();
    void FinishedCalculating();

protected:
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    QLabel* statLabel(int pIndex, const char* pCaption, const char* pElement, int pFormat, QWidget* pParent);

    void Calculate();
    void ReadRunValues();
    void ResetSamplePoints();
    void InitGrid();
    void SetupChart();
    void FillChart();
    void HideChart();
    void ShowChart();
    void LoadSettings();
    void SaveSettings();
    void PersistSettings();
    void ShowStatistics(const std::vector<double>& pResults);
    void ClearStatistics();
    void SetGridRow(std::int32_t pRow, const QString& pTarget, const QString& pModel, const QString& pThird);
    void SetGridRowColor(std::int32_t pRow, const QColor& pColor);
    void SwitchStatisticsPrefix(const QString& pPrefix);
    void CalcTrainingStats();
    void CalcTestingStats();
    void layOut();
    void release();
    void raiseMouseDown(int pButton, int pShift, double pX, double pY);

    void cmdPredict_Click();
    void cmdRefresh_Click();
    void cmdSave_Click();
    void cmbChartType_Click();
    void cmbResultsToShow_Click();

    shell::ShellContext& context_;
    shell::IPanelHost& host_;
    SharedChartFunctions fillers_;
    bool isActive_ = false;

    std::shared_ptr<Run> BoundRun;
    std::shared_ptr<IDataSet3> TrainingSet;
    bool Initializing = false;
    std::int32_t TrainingSamples = 0;
    std::int32_t ErrorTypeSetting = 0;
    std::int32_t TestSamplesSetting = 0;
    std::int32_t TerminalCount = 0;
    std::vector<SamplePoint> SamplePoints;
    bool SamplePointsReady = false;
    std::int32_t SampleCount = 0;
    std::int32_t CalculationErrors = 0;
    bool HasCalculationErrors = false;
    int LastResultsIndex = 0;

    // The last prediction the grid shows, and the state of each of its rows (-1: a predicted row
    // with a value, which has no state): the statistics read these, not the grid's texts.
    std::vector<double> predicted_;
    std::vector<std::int32_t> predictedValid_;
    std::vector<int> rowStates_;

    QWidget* surface_ = nullptr;
    QFrame* frTop = nullptr;
    QList<QLabel*> lblReportTitles;
    QLineEdit* txtPrediction = nullptr;
    QPushButton* cmdPredict = nullptr;
    QComboBox* cmbChartType = nullptr;
    QComboBox* cmbResultsToShow = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdSave = nullptr;
    QList<QLabel*> lblStats;       // indexes 4 and 15 to 22; null elsewhere
    QList<QLabel*> lblStatsNames;  // likewise
    QList<QFrame*> lnSep;
    FlexGridView* dgData = nullptr;
    ChartControl* chrtChart = nullptr;
    // Over the chart where it shows a part of the grid's rows: which (ChartRowsCaption).
    QLabel* lblChartRows = nullptr;
};
