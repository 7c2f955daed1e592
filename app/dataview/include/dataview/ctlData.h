#pragma once

#include "shell/IPanel.h"
#include "shell/core/ScoringBasis.h"

#include "results/SharedChartFunctions.h"

#include <QWidget>

#include <cstdint>
#include <memory>

class ChartControl;
class FlexGridView;
class IDataSet3;
class IDictionary;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class Run;

namespace platform {
class ProgIdFactory;
}  // namespace platform

namespace shell {
class IPanelHost;
class ShellContext;
}  // namespace shell

// The data panel, hosted once as ctlDataSets: one data set of the run at a time (tab 1 the
// training set, tab 2 the testing set; for a time-series run the transformed and the original
// series) in a read-only grid whose cells are read from the set on demand, the number of samples
// in use in a box bound to "data#train_Samples" or "data#test_Samples", and the change of a set
// through the change-data-set wizard, made by its ProgID from the factory given. Below the grid a
// distribution chart of one column and a scatter chart of one variable against the dependent
// variable show the rows from the grid's top row, at most "MaxDataChartItems" of them.
//
// Tabs are numbered from 1 as the panel's status. Filling the panel never marks the run changed.
class ctlData final : public QWidget, public shell::IPanel, public shell::IDataPanel {
    Q_OBJECT

public:
    ctlData(shell::ShellContext& pContext, shell::IPanelHost& pHost,
            std::shared_ptr<platform::ProgIdFactory> pFactory = nullptr, QWidget* pParent = nullptr);
    ~ctlData() override;

    // shell::IPanel
    bool IsActive() const override { return isActive_; }
    void SetIsActive(bool pValue) override { isActive_ = pValue; }
    bool ModelRequired() const override { return false; }
    bool CanPrint() const override { return false; }
    QString PrintCaption() const override { return {}; }
    bool CanCopy() const override { return true; }
    QString CopyCaption() const override { return QStringLiteral("Copy Data"); }
    // The whole shown set as text: "Time Series" heads the series of a time-series run, else "D.V.".
    void CopyToClipBoard() override;
    void Init(std::shared_ptr<Run> pRun) override;
    // Like Init, but on tab pStatus when it names one (tab 2 only for a run with a testing set);
    // a failure raises 40001.
    void Restore(std::shared_ptr<Run>& pData, const QString& pStatus) override;
    // The selected tab, "1" or "2".
    QString Status() const override;

    // shell::IDataPanel: replaces set pDataset (1 or 2) of the run, or adds it when the run has
    // none, through the wizard; false when the wizard was cancelled or failed, and the current set
    // then goes back to the shown tab, and false without a wizard when the panel holds no run (it
    // lets its run go when it is put away; a window only minimised keeps it).
    bool ChangeDataSet(int pDataset) override;

    int CurrentSet() const { return currentSet_; }
    // Switches the binding of the panel's bound controls to the set and rereads its samples count.
    void SetCurrentSet(int pValue);
    // The training set for current set 1, else the testing set (null when the run has none).
    std::shared_ptr<IDataSet3> CurrentDataSet();
    void SetParameters(std::shared_ptr<IDictionary> pParameters);
    // The grid back to its fixed row and column; the samples box "0".
    void Clear();

    // The controls, for the panel's tests.
    QTabBar* tabs() const { return tsData; }
    QLineEdit* samplesBox() const { return txtSamples; }
    QLineEdit* terminalCountBox() const { return txtTerminalCount; }
    QLabel* dataLabel(int pIndex) const { return lblData[pIndex]; }
    QPushButton* resetButton() const { return cmdReset; }
    QPushButton* refreshButton() const { return cmdRefresh; }
    QPushButton* changeSetButton() const { return cmdChangeSet; }
    FlexGridView* grid() const { return dgData; }
    ChartControl* chart(int pIndex) const { return chrtSamples[pIndex]; }
    QLabel* chartLabel(int pIndex) const { return lblChart[pIndex]; }
    QComboBox* chartView(int pIndex) const { return cmbChartView[pIndex]; }
    QComboBox* fakeChartView() const { return cmbFakeChartView; }

signals:
    // A set is about to be shown in the grid.
    void GridFilled();
    // A valid new samples count was written into the parameters.
    void SettingsChanged(std::shared_ptr<IDictionary> pSettings);
    // Declared for the panel's listeners; nothing raises it.
    void SettingsSaved(std::shared_ptr<IDictionary> pSettings);
    // A set was replaced or added through the wizard and is now shown.
    void DataSetChanged(std::shared_ptr<IDataSet3> pNewDataSet, int pWhichDataSet);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Init showing set pSet (1 training, 2 testing when the run has one).
    void initOn(std::shared_ptr<Run> pRun, int pSet);
    void FillData(std::shared_ptr<IDataSet3> pTrainingSet, std::shared_ptr<IDataSet3> pTestingSet,
                  std::shared_ptr<IDictionary> pParameters, int pWhich);
    void ConfigureForCategory();
    void LoadBinding();
    void ReloadBinding();
    void SaveBinding();
    void OnSamplesChanged();
    std::int32_t samplesOf(int pSet) const;
    bool isTimeSeries() const;
    int selectedTab() const;
    void selectTab(int pTab);

    void txtSamples_Change();
    // A stored number of samples changed what the models are scored with since pBefore: their
    // figures on the former number go, and the current model is scored anew.
    void ScoreOnNewBasis(const shell::ScoringBases& pBefore);
    void showRefused(std::int32_t pRows);
    // The tab change the user asked for; false refuses it.
    bool tsData_BeforeClick();
    void tsData_Click();
    void cmdReset_Click();
    void cmdRefresh_Click();
    void cmdChangeSet_Click();
    void dgData_Scroll();

    void InstallChangedSet(const std::shared_ptr<IDataSet3>& pDataSet);
    void ShowSet(const std::shared_ptr<IDataSet3>& pDataSet, int pWhich, bool pRefresh);
    void LockPanel();
    void UnlockPanel();
    void setLocked(bool pLocked);

    void FillGrid(const std::shared_ptr<IDataSet3>& pDataSet, std::int32_t pRows);
    void RefreshGrid();
    // "Time Series" heads the series of a time-series run, "D.V." every other set without labels.
    QString lastHeader() const;
    void layOut();
    // Takes the run's sets where the run holds them through other objects than it did when the
    // panel took them (a save reconnected it), in place of the old ones, and fills the grid again.
    void followRun();
    void rememberRunSets();

    void createCharts();
    void BuildChartView(int pIndex);
    // 0 the distribution chart, 1 the scatter chart, 2 both, 3 the single column of a series.
    void DrawCharts(int pMode);
    void RefreshCharts();
    void UpdateChartVisibility();
    void SetChartVisible(int pIndex, bool pVisible);
    void cmbChartView_Click(int pIndex);
    // The shown charts side by side in the rectangle, each below its label and view list.
    void layOutCharts(const QRect& pArea);

    shell::ShellContext& context_;
    shell::IPanelHost& host_;
    std::shared_ptr<platform::ProgIdFactory> factory_;
    SharedChartFunctions fillers_;
    bool isActive_ = false;

    std::shared_ptr<Run> run_;
    std::shared_ptr<IDictionary> parameters_;
    std::shared_ptr<IDataSet3> trainingSet_;
    std::shared_ptr<IDataSet3> testingSet_;
    // The run's sets as the panel last took them. A save reconnects the run, which then holds its
    // sets through new objects: the panel follows them (followRun).
    std::shared_ptr<IDataSet3> runTraining_;
    std::shared_ptr<IDataSet3> runTesting_;
    int currentSet_ = 1;
    std::int32_t samplesCount_ = 0;
    bool loading_ = true;
    bool filled_ = false;
    bool scrolling_ = false;

    // The controls lie on the panel's scrolled surface.
    QWidget* surface_ = nullptr;

    QTabBar* tsData = nullptr;
    QFrame* frGeneral = nullptr;
    QLabel* lblData[2] = {};
    QLineEdit* txtSamples = nullptr;
    QLineEdit* txtTerminalCount = nullptr;
    QFrame* frControls = nullptr;
    QPushButton* cmdReset = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QFrame* frChangeSet = nullptr;
    QPushButton* cmdChangeSet = nullptr;
    FlexGridView* dgData = nullptr;
    ChartControl* chrtSamples[2] = {};
    QLabel* lblChart[2] = {};
    QComboBox* cmbChartView[2] = {};
    QComboBox* cmbFakeChartView = nullptr;
};
