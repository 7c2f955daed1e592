#pragma once

#include "wizardshared/SharedFileFunctions.h"
#include "wizardshared/SharedFunctions.h"
#include "wizardshared/StringTable.h"

#include "shell/core/Prompter.h"
#include "shell/core/SettingsStore.h"

#include "datasets/DataSetEnums.h"

#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>

class IDataSet3;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableWidget;
class Run;

namespace shell {
class IErrorHandler;
}  // namespace shell

namespace wizardshared {
class DatabaseStep;
class QueryStep;
}  // namespace wizardshared

namespace Culdane {

class ChangeSetWiz;

// The pages of the change-data-set wizard.
enum ChangeSetStep : int {
    StepDataSource = 0,
    StepTextFile = 1,
    StepDatabase = 2,
    StepQuery = 3,
    StepCheckData = 4,
};
inline constexpr int StepCount = 5;
// The directions SetStep is given: Back and Next.
inline constexpr int DirectionBack = 1;
inline constexpr int DirectionNext = 2;

// The change-data-set wizard's window: one data file for one set of an open run, chosen on the
// data-source and text-file pages, checked and previewed on the check page. The run is changed
// afterwards, by the back-end members, once the window has closed.
//
// Every control carries its name as objectName; control arrays share the name and carry their
// index in the property "Index" (wizardshared/ControlArray.h).
class frmWizard final : public QDialog {
    Q_OBJECT

public:
    // The title of the wizard's window and message boxes.
    static const QString Title;

    frmWizard(shell::Prompter& pPrompter, QWidget* pParent = nullptr);
    ~frmWizard() override;

    // The form's load: captions, the data-source page, the text-file defaults. Failures are
    // raised.
    void Load();
    // Keeps the run, the expected number of independent variables and the error handler, and
    // takes the time-series mode from the run's category. Never fails.
    void InitChangeSet(const ChangeSetWiz* pParent, int32_t pTerminalCount, shell::IErrorHandler* pErrObj,
                       std::shared_ptr<Run> pRun);
    // What the messages put for "<DATASET>": the name of the set being changed.
    void SetSetName(const QString& pName) { setName_ = pName; }

    bool IsTimeSeries() const { return IsTimeSeries_; }
    void SetIsTimeSeries(bool pValue) { IsTimeSeries_ = pValue; }
    // Whether the user left with Finish after the check page was entered.
    bool IsFinished() const { return Finished_; }
    QString GetDataFilePath() const { return DataPath_; }
    bool IsDatabaseSource() const;
    bool IsTextSource() const;
    SeparatorEnum DataSeparator() const { return DataSeparator_; }
    bool DataHasLabels() const { return DataHasLabels_; }

    // --- the step machine ---
    int CurrentStep() const { return CurrentStep_; }
    bool FinishEnabled() const { return FinishEnabled_; }
    // The navigation buttons: 0 Help, 1 Cancel, 2 Back, 3 Next, 4 Finish. A failure is reported
    // and ends the press.
    void cmdNav_Click(int pIndex);
    // Enters page pStep when its checks pass. A failure is reported and raised as 43002 unless
    // the handler answers that it handled it.
    void SetStep(int pStep, int pDirection);
    void SetStepCaption(int pStep);
    void SetNavButtons(int pStep);
    void ApplyTimeSeriesMode();

    // --- data source and text file ---
    void InitSourceStep();
    void InitTextFileStep();
    bool ValidateTextFileStep();
    // The separator of the selected entry; in time-series mode space when none is selected.
    SeparatorEnum PageSeparator() const;

    // --- the check page ---
    bool CheckDataSet(int nIndex);
    void ShowDataSet(int nIndex, const QString& pPath);
    bool CheckAllValues(bool pShowValid);
    // At most this many samples are shown.
    static constexpr int32_t MaxPreviewRows = 1000;

    // --- after the form has closed ---
    void ReplaceDataSet(DataSetEnum pSampleSet, Run& pRun);
    // Both sets from the series file, the training set laid out; ok false when the layout is
    // refused. Runs in one transaction: on a refusal or a failure the run file and both sets are
    // as before.
    void ReplaceTimeSeries(Run& pRun, bool& pOk);
    void CreateDataSet(DataSetEnum pSampleSet, Run& pRun);

protected:
    // Cancel, Esc and the window's close leave without a change.
    void reject() override;

private:
    void buildLayout();
    QWidget* buildSourceStep();
    QWidget* buildTextFileStep();
    QWidget* buildDatabaseStep();
    QWidget* buildQueryStep();
    QWidget* buildCheckStep();
    void connectControls();
    void connectDatabasePages();
    // Entering the query page: the connection tested, the table list loaded unless it is.
    bool enterQueryStep();
    // Entering the check page from a database: the query exported, unless it is, as the data file.
    bool exportQuery();
    void initDatabaseStep();

    bool enterChecks(int pStep, int pDirection);
    bool prepareCheckStep();
    void afterMove(int pStep);
    void ShowHelp();
    void cmdGetPath_Click(int pIndex);
    void cmdCheckAll_Click();
    void showError(const QString& pMessage);
    void showMessage(const QString& pMessage, shell::MsgIcon pIcon);
    QString withSetName(QString pMessage) const;
    bool reportCurrentError();
    wizardshared::MessageTarget messages();

    shell::Prompter& prompter_;
    wizardshared::DatabaseStep* databaseStep_ = nullptr;
    wizardshared::QueryStep* queryStep_ = nullptr;
    shell::SettingsStore settings_;
    wizardshared::StringTable strings_;
    const ChangeSetWiz* OwnerControl_ = nullptr;
    shell::IErrorHandler* ErrObj_ = nullptr;
    std::shared_ptr<Run> ChangedRun_;
    QString setName_;

    // Form state.
    int32_t ExpectedTerminalCount_ = 0;
    bool IsTimeSeries_ = false;
    int CurrentStep_ = 0;
    bool Finished_ = false;
    bool FinishEnabled_ = false;
    bool HelpShown_ = false;
    QString DataPath_;
    SeparatorEnum DataSeparator_ = seSpace;
    bool DataHasLabels_ = false;
    bool Initialising_ = true;
    bool SourceStepInitialised_ = false;
    bool TextFileStepInitialised_ = false;
    bool busy_ = false;
    // State of the database and query pages.
    bool TrainingQueryLoaded_ = false;
    bool TrainingSetReady_ = false;
    // The query exports; they stay when the form closes (a created set keeps its file).
    wizardshared::SharedFileFunctions files_;

    // Controls.
    QStackedWidget* stack_ = nullptr;
    std::array<QGroupBox*, StepCount> fraStep_{};
    std::array<QLabel*, StepCount + 1> lblStep_{};
    std::array<QPushButton*, 5> cmdNav_{};
    std::array<QRadioButton*, 2> optDataSource_{};
    QButtonGroup* sourceGroup_ = nullptr;
    QLineEdit* txtSetPath_ = nullptr;
    QPushButton* cmdGetPath_ = nullptr;
    QComboBox* cmbSeparator_ = nullptr;
    QCheckBox* chkLabels_ = nullptr;
    QLabel* lblTitles_ = nullptr;
    QTableWidget* flxDataSet_ = nullptr;
    QLabel* lblOverMax_ = nullptr;
    QPushButton* cmdCheckAll_ = nullptr;
};

}  // namespace Culdane
