#pragma once

#include "config/core/TimeSeriesEdit.h"

#include "shell/IPanel.h"
#include "shell/core/ScoringBasis.h"

#include "datasets/DataSetEnums.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QHideEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QTabWidget;
class QTimer;
class Run;

namespace platform {
class ScriptHost;
}  // namespace platform

namespace shell {
class IPanelHost;
class ShellContext;
}  // namespace shell

namespace config {

struct SettingsField;

// The settings panel: the settings of the evolutionary search of the current run on four tabs
// (general settings, fitness function, genetic operators, numerical constants). Every field is
// bound to a run parameter and every edit is written into the run at once; a change that would
// invalidate the models of the run history is confirmed first and reported to the window with
// ConsistencyBroken. Time-series edits reach the run's data through TimeSeriesValuesChanged one
// second after the last of them, never while a message or question is open; the run stores them
// once its data are laid out with them. A time-series value is checked before the history
// question: a refused one asks nothing, and the history goes only once an accepted one is laid out.
// One TimeSeriesEdit holds such an edit; it ends when laid out, back at the stored values, or when
// the panel is bound to another run or hidden.
//
// Controls keep the names of their control arrays (txtOpVals, vsOpVals, lblOpVals, txtGeneOps,
// txtNCGeneOps, txtNCVals, lblNC...) as objectName with the index in the property "Index".
class ctlSettings final : public QWidget, public shell::IPanel, public shell::IPendingEdits {
    Q_OBJECT

public:
    ctlSettings(shell::ShellContext& pContext, shell::IPanelHost& pHost, QWidget* pParent = nullptr);
    ~ctlSettings() override;

    bool IsActive() const override { return active_; }
    void SetIsActive(bool pValue) override { active_ = pValue; }
    bool ModelRequired() const override { return false; }
    bool CanPrint() const override { return false; }
    QString PrintCaption() const override { return {}; }
    bool CanCopy() const override { return false; }
    QString CopyCaption() const override { return {}; }
    // Binds the panel to the run and loads every field from it; writes nothing back. A failure is
    // reported ("DOVRegressionTool_ctlSettings_Init") and raised again unless it was handled.
    void Init(std::shared_ptr<Run> pRun) override;
    // Selects the tab pStatus, then Init; raises 40001 when either failed (both always run).
    void Restore(std::shared_ptr<Run>& pData, const QString& pStatus) override;
    // The selected tab's index.
    QString Status() const override;
    // A time-series edit still waiting for its timer is applied to the bound run now.
    void CommitPendingEdits() override;

    // The panel's controls, as the control binding walks them.
    QList<QWidget*> Controls() const;
    // The run shown; null before Init and after the panel was hidden.
    const std::shared_ptr<Run>& CurrentRun() const { return run_; }
    // The script control of the last custom fitness test; null before the first.
    const platform::ScriptHost* scTestFunction() const { return scTestFunction_.get(); }

protected:
    void hideEvent(QHideEvent* pEvent) override;

private:
    // Building the controls from the field table.
    void BuildControls();
    QWidget* BuildGeneralTab();
    QWidget* BuildFitnessTab();
    QWidget* BuildOperatorsTab();
    QWidget* BuildConstantsTab();
    // The controls of one field: its label (with the field as buddy), the field, its spinner.
    struct FieldRow {
        QLabel* label;
        QWidget* control;
        QScrollBar* spinner;
    };
    FieldRow CreateRow(const SettingsField& pField);
    QWidget* CreateField(const SettingsField& pField);
    QLabel* CreateLabel(const SettingsField& pField);
    QScrollBar* CreateSpinner(const SettingsField& pField);
    void InstallKeyFilters();
    void ConnectHandlers();

    // The number boxes as a typed text is committed (shell/NumberBox.h) or code gives them a text.
    enum class BoxText {
        Number,   // a number the box takes
        Waiting,  // the beginning of a number ("-", ",", "1e-"), an emptied box, or a number below the
                  // box's spinner: nothing is done yet
        Refused,  // no number, or a fraction in a box of whole numbers: the box shows the stored value
    };
    // What the box's text is to its change handling; a refused text is put back (RefuseBoxText).
    // While the panel is loading every text waits.
    BoxText CheckBoxText(QLineEdit& pBox, const SettingsField& pField);
    // The tip names the refused text and the value the box keeps: the one it held before the
    // refused number was typed (shell::EntryStart), else the stored value.
    void RefuseBoxText(QLineEdit& pBox, const SettingsField& pField);
    // Whether the box takes whole numbers only.
    bool TakesWholeNumbers(const SettingsField& pField) const;
    // Whether the text is a number the box takes.
    bool TakesNumber(const QString& pText, const SettingsField& pField) const;
    // The spinner beside the field's box; null for none.
    QScrollBar* FieldSpinner(const SettingsField& pField) const;
    // Whether the text is empty or a whole number below the minimum of the field's spinner.
    bool BelowSpinner(const QString& pText, const SettingsField& pField) const;
    // A typed text committed: emptied, the box takes pFill, which its change handling checks like any number (a
    // box with a spinner takes its minimum, as it does below it); a number still unfinished is
    // refused; a number shows as the run holds it.
    void NumberBoxLeft(QLineEdit& pBox, const SettingsField& pField, const QString& pFill);
    // Calls NumberBoxLeft at every commit of a typed text (the box left, Enter, the window's commit).
    void OnNumberBoxLeft(QLineEdit& pBox, const SettingsField& pField, const QString& pFill);

    // The frame: loading a run and writing edits back.
    void RefreshAll();
    void SettingsEdited();
    void SaveSettings();
    // An edit written back changed what the models are scored with since pBefore: their figures of
    // the former basis go at once, and the current model waits to be scored on the sets. A new
    // maximum of the custom fitness function alone becomes every model's maximum.
    void TakeNewBasis(const shell::ScoringBases& pBefore);
    // The current model scored on the sets it waits for, in the run's work file as well.
    void ScoreCurrentModel();
    void RaiseConsistencyBroken();
    void LoadLinkingFunctions();
    void LoadErrorTypes(std::int32_t pCategory);
    void UpdateDefaultsButton();
    void KeepMaxComplexityInRange();
    void cmdDefaults_Click();

    // The numeric fields of the first two tabs.
    int txtOpVals_KeyPress(int pIndex, int KeyAscii);
    void txtOpVals_Change(int pIndex);
    void vsOpVals_Change(int pIndex);
    void cmdSamplesReset_Click(int pIndex);
    void tmrUpdateTS_Timer();
    // The time-series values as the fields show them.
    TimeSeriesValues ShownTimeSeries() const;
    // As the run stores them; nullopt when one of them is missing or no number.
    std::optional<TimeSeriesValues> StoredTimeSeries() const;
    // A time-series field took a number: the check first, then the history question (naming the
    // field, on a run with models, unless the edit under way was agreed to), then the edit waits
    // for the timer. A refused value shows its message, asks nothing and changes nothing.
    void TimeSeriesFieldChanged(int pIndex);
    // Takes the edit out of the panel, its timer stopped: from here on it waits no longer.
    std::unique_ptr<TimeSeriesEdit> TakeTimeSeriesEdit();
    // Lays out the edit that waits for the timer, at once, on its own run while the panel is still
    // bound to it; a question it must still ask names the edit's field. Nothing of it remains.
    void ApplyTimeSeriesEdit();
    // Raises TimeSeriesValuesChanged for pRun with pValues; true when the window applied them. A
    // refusal stores nothing new: the run keeps the values its data are laid out with.
    bool RaiseTimeSeriesValuesChanged(const std::shared_ptr<Run>& pRun, const TimeSeriesValues& pValues);
    // The run's new layout taken: the sample counts shown anew, the history goes, the run holds
    // the fields.
    void TimeSeriesLaidOut();
    // A refused value or application: the fields show the laid-out values (or an edit still
    // waiting), and one message names the field pIndex.
    void ReportRefusedTimeSeries(int pIndex);
    void sstSettings_Click();
    void ResetFields();
    void LoadSettings();
    // The testing predictions of testing mode: the stored number, or 10 when that is 0 or missing.
    std::int32_t TestingModePredictions() const;
    void CheckChromosomeSize();
    void RestoreTimeSeriesFields();
    void ShowTimeSeriesFields(bool pVisible);

    // The choice fields and the enable rules.
    void FillCategoryList();
    void ApplyCategoryRules();
    void ApplyErrorTypeRules();
    void SyncLabelStates();
    void SyncSpinnerStates();
    void ResetCustomFitnessFields();
    void SetCustomBlockEnabled(bool pEnabled);
    void cmbLinkFunction_Click();
    void cmbTimeSeriesMode_Click();
    void cmbErrorType_Click();
    void chkAGC_Click();

    // The custom fitness block. The body is written back as it is typed, and the current model
    // scored on it once the box is left; a body that does not compile is told then.
    void txtCustomFitnessFunction_Change();
    void txtCustomFitnessFunction_Left();
    void TellCompileError();
    void cmdTestFunction_Click();
    // The help page of the fitness functions, in the main window's help window.
    void cmdHelp_Click();

    // The operator rates and the random numerical constants.
    void ResetGeneOperatorFields();
    void ResetRandomConstantFields();
    void EnableRandomConstantFields(bool pEnable);
    void txtGeneOps_Change(int pIndex);
    void txtGeneOps_Validate();
    void chkUseNCs_Click();
    void cmbNCType_Click();
    int txtNCVals_KeyPress(int KeyAscii);
    void txtNCVals_Change(int pIndex);
    void txtNCncs_Change();
    void vsNCnsc_Change();
    void txtNCGeneOps_Change(int pIndex);
    // A constants rate left: above 1 it becomes 1.
    void txtNCGeneOps_Left(int pIndex);

    // Helpers.
    Run& BoundRun() const;
    bool HasModels() const;
    QVariant StoredValue(const QString& pKey) const;
    // The stored value as the user reads it (numbers in the user's locale).
    QString StoredText(const QString& pKey) const;
    // The item data of the selected item; -1 when nothing is selected.
    static std::int32_t SelectedData(const QComboBox& pList);
    void SelectData(QComboBox& pList, const QVariant& pData);
    void SyncSpinner(int pIndex);
    QLineEdit* OpVal(int pIndex) const;
    QScrollBar* OpSpinner(int pIndex) const;
    QLabel* OpLabel(int pIndex) const;
    std::int32_t OpValue(int pIndex) const;
    // The rows of the run's set of that type; nullopt when the run has no such set.
    std::optional<std::int32_t> SetRows(DataSetEnum pSet) const;
    // Runs a handler of a control event: a failure is reported under
    // "DOVRegressionTool_ctlSettings_" + pHandler and ends there.
    template <class Body>
    void Handle(const char* pHandler, Body&& pBody);

    shell::ShellContext& context_;
    shell::IPanelHost& host_;
    std::shared_ptr<Run> run_;
    bool loading_ = false;
    bool initialised_ = false;
    // While a typed body of the custom fitness function is written back.
    bool typingFunction_ = false;
    // The compile error told when the box was last left; empty when none was.
    QString toldCompileError_;
    // The sets the current model waits to be scored on after a change of their basis.
    std::set<DataSetEnum> unscoredSets_;
    // The time-series edit under way, waiting for tmrUpdateTS; null when none is.
    std::unique_ptr<TimeSeriesEdit> tsEdit_;
    bool active_ = false;

    QTabWidget* sstSettings = nullptr;
    QComboBox* cmbCategoria = nullptr;
    QComboBox* cmbLinkFunction = nullptr;
    QComboBox* cmbTimeSeriesMode = nullptr;
    QComboBox* cmbErrorType = nullptr;
    QCheckBox* chkAGC = nullptr;
    QLabel* lblTimeSeriesMode = nullptr;
    // The line above the time-series fields, shown with them.
    QWidget* timeSeriesLine_ = nullptr;
    std::map<int, QLineEdit*> txtOpVals;
    std::map<int, QScrollBar*> vsOpVals;
    std::map<int, QLabel*> lblOpVals;
    std::map<int, QLabel*> lblOpValsSp;
    std::map<int, QPushButton*> cmdSamplesReset;
    QPushButton* cmdDefaults = nullptr;
    QGroupBox* frCustFunc = nullptr;
    QPlainTextEdit* txtCustomFitnessFunction = nullptr;
    QPlainTextEdit* txtErrors = nullptr;
    QPushButton* cmdTestFunction = nullptr;
    QPushButton* cmdHelp = nullptr;
    std::vector<QLineEdit*> txtGeneOps;
    std::vector<QLabel*> lblGeneOps;
    QCheckBox* chkUseNCs = nullptr;
    QComboBox* cmbNCType = nullptr;
    QLineEdit* txtNCncs = nullptr;
    QScrollBar* vsNCnsc = nullptr;
    std::vector<QLineEdit*> txtNCVals;
    std::vector<QLineEdit*> txtNCGeneOps;
    std::map<int, QLabel*> lblNC;
    QTimer* tmrUpdateTS = nullptr;
    std::unique_ptr<platform::ScriptHost> scTestFunction_;
};

}  // namespace config
