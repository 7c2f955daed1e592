#pragma once

#include "wizardshared/QueryPageFlags.h"
#include "wizardshared/WizardFrame.h"

#include "datasets/DataSetEnums.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class Run;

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
using wizardshared::Direction;

// The change-data-set wizard's window: one data file for one set of an open run, chosen on the
// data-source and text-file pages, checked and previewed on the check page. The run is changed
// afterwards, by the back-end members, once the window has closed.
//
// Every control carries its name as objectName; control arrays share the name and carry their
// index in the property "Index" (wizardshared/ControlArray.h).
class frmWizard final : public wizardshared::WizardFrame {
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
    // The set being changed, after InitChangeSet: the messages name it for "<DATASET>" ("Training
    // set", "Testing set", or "Time Series" for a series) and the query page is captioned for it.
    void SetChangedSet(DataSetEnum pSet);

    bool IsTimeSeries() const { return IsTimeSeries_; }
    void SetIsTimeSeries(bool pValue) { IsTimeSeries_ = pValue; }
    QString GetDataFilePath() const { return DataPath_; }
    SeparatorEnum DataSeparator() const { return DataSeparator_; }
    bool DataHasLabels() const { return DataHasLabels_; }

    // --- the step machine ---
    // Enters page pStep when its checks pass. A failure is reported and raised as 43002 unless
    // the handler answers that it handled it.
    void SetStep(int pStep, Direction pDirection);
    void SetStepCaption(int pStep) override;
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
    // The refusal pMessage of the data file with the separator hint (withSeparatorHint); nullopt
    // where the user ended the wait.
    std::optional<QString> withHint(const QString& pMessage, const QString& pPath, bool pHasLabels,
                                    SeparatorEnum pSeparator, std::optional<int32_t> pTerminalCount);
    // At most this many samples are shown.
    static constexpr int32_t MaxPreviewRows = 1000;

    // --- after the form has closed ---
    void ReplaceDataSet(DataSetEnum pSampleSet, Run& pRun);
    // Both sets from the series file, the training set laid out; ok false when the layout is
    // refused. Runs in one transaction: on a refusal or a failure the run file and both sets are
    // as before.
    void ReplaceTimeSeries(Run& pRun, bool& pOk);
    void CreateDataSet(DataSetEnum pSampleSet, Run& pRun);

private:
    void buildLayout();
    QWidget* buildTextFileStep();
    QWidget* buildDatabaseStep();
    QWidget* buildQueryStep();
    QWidget* buildCheckStep();
    void connectControls();
    void connectDatabasePages();
    // Entering the check page from a database: the query exported, unless it is, as the data file.
    bool exportQuery();
    void initDatabaseStep();

    void stepBack() override;
    void stepNext() override;
    QString helpFolder() const override;
    bool enterChecks(int pStep, Direction pDirection) override;
    bool prepareCheckStep();
    void afterMove(int pStep) override;
    void cmdGetPath_Click(int pIndex);
    void cmdCheckAll_Click();
    QString withSetName(QString pMessage) const;
    // The run's variables as its training set names them; none where it has no labels.
    QStringList runVariables() const;

    wizardshared::QueryStep* queryStep_ = nullptr;
    const ChangeSetWiz* OwnerControl_ = nullptr;
    std::shared_ptr<Run> ChangedRun_;
    QString setName_;

    // Form state.
    int32_t ExpectedTerminalCount_ = 0;
    bool IsTimeSeries_ = false;
    QString DataPath_;
    SeparatorEnum DataSeparator_ = seSpace;
    bool DataHasLabels_ = false;
    bool Initialising_ = true;
    bool SourceStepInitialised_ = false;
    bool TextFileStepInitialised_ = false;
    // State of the query page.
    wizardshared::QueryPageFlags queryFlags_;
    // The query exports (files()) stay when the form closes: a created set keeps its file.

    // Controls.
    QLineEdit* txtSetPath_ = nullptr;
    QPushButton* cmdGetPath_ = nullptr;
    QComboBox* cmbSeparator_ = nullptr;
    QCheckBox* chkLabels_ = nullptr;
    QLabel* lblTitles_ = nullptr;
};

}  // namespace Culdane
