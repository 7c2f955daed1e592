#pragma once

#include "RunTemplates.h"
#include "WizardSteps.h"

#include "wizardshared/QueryPageFlags.h"
#include "wizardshared/WizardFrame.h"

#include "datasets/DataSetEnums.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>

class IDataSet3;
class IDictionary;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QSlider;
class Run;

namespace Brevant {

class ctLWiz;
using wizardshared::Direction;

// The new-run wizard's window: one frame per step in a stack, the navigation buttons below. It
// gathers the run's name, category and complexity, the data source and the data files, checks
// and previews the data, and lets the user finish only after the check step was entered. The run
// itself is built afterwards (BuildRun) from what the controls hold.
//
// Every control carries its name as objectName; control arrays share the name and carry their
// index in the property "Index" (wizardshared/ControlArray.h). Set-indexed members take 1 for the
// training set and 2 for the testing set.
class frmWizard final : public wizardshared::WizardFrame {
    Q_OBJECT

public:
    // The title of the wizard's window and message boxes.
    static const QString Title;
    // The settings-store section of the page defaults.
    static const QString SettingsSection;

    frmWizard(shell::Prompter& pPrompter, QWidget* pParent = nullptr);
    ~frmWizard() override;

    // The form's load: captions from the string table, the first step (the run-name step when the
    // introduction is switched off), and the text-file step from the saved defaults. A failure
    // is raised to the caller.
    void Load();
    // Keeps the control (for its help pages) and the error handler, and resets the complexity
    // slider.
    void Init(const ctLWiz* pParent, shell::IErrorHandler* pErrObj);
    // The form's unload: the page defaults when "Save current settings as default" is ticked,
    // closes the help and deletes the wizard's temporary files. Runs once; never fails.
    void Unload();

    // --- the step machine ---
    // Moves to step pStep when its entry checks pass; a failing check has shown its message and
    // leaves the form where it was. A failure is reported, and raised again unless the handler
    // answers that it handled it.
    void SetStep(int pStep, Direction pDirection);

    // --- run category, complexity and data source ---
    // The selected category; with none selected, selects "Function Finding" and gives 0.
    int32_t GetCategory();
    bool IsCategoryMissing() const;
    bool IsTimeSeriesRun();
    void SetCategoryIndex(int pIndex);
    // Whether the run has a testing set: a time series always; else the "Use Testing Set" box.
    bool UseTestSet();
    const ComplexityTemplates& Complexity() const { return complexity_; }

    // --- time-series options ---
    // Whether "Testing" is the chosen time-series mode.
    bool IsTestingMode() const;
    // The testing samples typed in testing mode; 0 in prediction mode.
    int32_t GetTestSamples() const;
    // The checks of the time-series step; a failing one shows its message, puts the focus where
    // it belongs and gives false. In prediction mode the testing samples become "0".
    bool ValidateTimeSeriesStep();
    // The templates folder, the category number, "RunTemplate", the slider's value and ".tpl".
    QString GetComplexityTemplatePath();

    // --- text files ---
    SeparatorEnum GetSeparator(int pSet);
    void SetSeparatorIndex(int pSet, int pIndex);
    void ClearSeparator(int pSet);
    bool IsSeparatorMissing(int pSet) const;
    static QString SeparatorText(SeparatorEnum pSeparator);
    bool GetUseLabels(int pSet) const;
    void SetUseLabels(int pSet, bool pValue);
    int32_t DataPathLength(int pSet);
    QString GetDataPath(int pSet);
    // Whether the path names an existing file, taken literally.
    bool DataFileExists(int pSet);
    // The path into the set's path box and its file name into the set's name box.
    void SetDataPath(int pSet, const QString& pPath);
    void InitTextFileStep();
    // The checks of the text-file step; a failing one shows its message, puts the focus where it
    // belongs and gives false.
    bool ValidateTextFileStep();

    // --- the check step ---
    // "Training set", "Testing set", "Time Series" or "Unknown" for the set types 1, 2, 4, 1000;
    // raises 41001 for any other.
    QString GetSetName(int32_t pSetType) const;
    bool CheckDataSet(int pSet);
    bool ShowDataSet(int pSet, const QString& pPath);
    // rows when rows x columns is at most 20000, else 50 (never more than rows).
    static int32_t GetPreviewRowCount(int32_t pRows, int32_t pColumns);
    bool CheckAllValues(bool pShowSuccess, int pSet);
    // Selects the preview cell of the 1-based column and row that the checker rejected, when set
    // pSet is shown and the row is among the shown ones.
    void SelectInvalidCell(int32_t pColumn, int32_t pRow, int pSet);
    void ArrangeSetOptions();
    int32_t GetTerminalCount(int pSet);
    bool CompareTerminalCounts(int32_t& pTraining, int32_t& pTesting);
    // For a refusal of the counts: a paragraph for each set read with labels whose first column has no
    // label of its own over row numbers or names (DataFileChecker::UnnamedFirstColumnRefusal), headed
    // by the set's name; an empty text where neither has one.
    QString unnamedFirstColumns();
    void GetRunTemplatePath(bool& pOk, QString& pPath);
    const QString& DataPath(int pSet) const { return DataPath_.at(static_cast<std::size_t>(pSet)); }

    // --- the run ---
    // Builds the run into a new temporary run file from the category run template, the controls
    // and the data files. Failures are raised to the caller, a failure of the temporary folder
    // (full, past the file size limit, not to be written) told with that folder and its cause
    // (shell::WorkFileFailure); the partial file goes.
    void BuildRun();
    QString GetTempRunPath() const { return tempRunPath_; }
    // Raises the failure of the build that closed the wizard at Finish, if there was one.
    void RaiseBuildFailure() const;
    // After Finish, a new parameter dictionary filled from the bound controls; before, none.
    std::shared_ptr<IDictionary> GetWizardValues();

private:
    void buildLayout();
    QWidget* buildIntroductionStep();
    QWidget* buildCategoryStep();
    QWidget* buildTextFileStep();
    QWidget* buildTimeSeriesStep();
    QWidget* buildCheckStep();
    QWidget* buildDatabaseStep();
    QWidget* buildQueryStep(int pIndex);
    QWidget* buildTrainingQueryStep();
    QWidget* buildTestingQueryStep();
    void connectControls();
    void connectDatabasePages();

    // Step machine pieces.
    void stepBack() override;
    void stepNext() override;
    void finish() override;
    QString helpFolder() const override;
    bool enterChecks(int pStep, Direction pDirection) override;
    void afterMove(int pStep) override;
    void SetStepCaption(int pStep) override;
    // The road through the steps from the current one; the category is asked for only where the
    // road depends on it (asking selects one).
    StepRoute route();
    void EnterCategoryStep();
    bool ValidateCategoryStep();
    bool prepareCheckStep();
    void prepareSetOptions(bool pTimeSeries, bool pTesting);
    // The check of a data file away from the window: its refusal with the separator hint, the set
    // named pName (and the refusal headed by it) when given, or nullopt when the file passes. The
    // refusal is empty where the user ended the wait for the hint: nothing is shown then.
    std::optional<QString> refusalOf(IDataSet3& pData, int pSet, const QString& pPath, SeparatorEnum pSeparator,
                                     const QString& pName = QString());
    // pMessage of set pSet's file with the separator hint (withSeparatorHint), the set named pName
    // (GetSetName when empty) where either says "<DATASET>"; empty where the user ended the wait.
    QString withHint(int pSet, const QString& pMessage, const QString& pPath, SeparatorEnum pSeparator,
                     const QString& pName = QString());
    // The first line of set pSet's file, the labels line where it has one, as the check reads it.
    QString firstLineOf(int pSet);
    // The labels of set pSet as its last CheckDataSet read them (SetLabels); none where "Use Labels"
    // was unticked.
    QStringList GetLabels(int pSet) const;
    // The refusal of a testing set whose labels, or a testing query whose fields (whatever "Use
    // Labels" says), name the training set's columns in another order (datafile::columnOrderRefusal);
    // nullopt where the testing set is read by position as it stands.
    std::optional<QString> columnOrderRefusal();
    // pData parsed from pPath away from the window.
    void parseAway(IDataSet3& pData, int pSet, const QString& pPath);
    // Whether the embedding dimension and the delay time can lay out a series at all (both whole
    // numbers from 1).
    bool TimeSeriesSettingsUsable() const;
    // "EmbeddingDimension", "TestingSamples" and "DelayTime" of the step's boxes on pSet.
    void SetTimeSeriesProperties(IDataSet3& pSet) const;
    // Gives pSet the time-series properties and lays it out; false when the layout is refused.
    bool FormatTimeSeries(IDataSet3& pSet) const;

    // Page reactions.
    void cmbCategoria_Click();
    void applyComplexity(const ComplexityTemplates& pTemplates);
    void slrTemplates_Change();
    void InitSourceStep();
    void optDataSource_Click();
    void chkTxtUseTestSet_Click();

    // The database and query steps.
    // Entering the training query step: the connection tested, the table list loaded unless it is.
    bool enterTrainingQueryStep();
    // Entering the testing query step: the training set exported and checked, the testing page
    // loaded when a testing set is wanted.
    bool enterTestingQueryStep();
    // The set's query exported unless it is ready, then checked as a space-separated file; a
    // failing check deletes the export.
    bool checkQuerySet(int pSet);
    void chkDbUseTestSet_Click();
    // The testing query page emptied and disabled.
    void clearTestingQuery();
    // What a change of the data source forgets: both query pages, their state and the data paths.
    void clearQueryPages();
    bool UsesTestingQuery() const;
    // A database run's query exports, once the run holds their data.
    void deleteQueryExports();
    void chkShowIntro_Click();
    void cmbTimeSeriesMode_Click();
    void txtTestingSamples_Change();
    void cmdGetPath_Click(int pSet);
    void optSet_Click(int pSet);
    void cmdCheckAll_Click();
    void enableTestingControls(bool pEnabled);
    bool validateTextSet(int pSet);
    void fillPreview(IDataSet3& pSet, int pSetIndex);
    std::shared_ptr<IDataSet3> ImportDataSet(Run& pRun, const QString& pPath, SeparatorEnum pSeparator, bool pHasLabels,
                                             DataSetEnum pType);
    void saveDefaults();
    // The run template loaded into pRun given the controls' values and the data sets, saved and let go.
    void fillRun(Run& pRun);
    // Finish: the run built behind the wait window. A failure of a file or of the temporary folder
    // is raised, to be reported, and the wizard stays on its last page, so that Finish can be
    // pressed again once the cause is mended; any other closes the wizard and is kept for
    // RaiseBuildFailure.
    void buildOnFinish();
    // Runs a control's reaction; a failure is reported and ends there.
    template <class Body>
    void guarded(Body&& pBody)
    {
        try {
            pBody();
        } catch (...) {
            reportCurrentError();
        }
    }

    const ctLWiz* parent_ = nullptr;

    // Form state.
    std::array<QString, 3> DataPath_;
    // The labels of each set as CheckDataSet read it last.
    std::array<QStringList, 3> checkedLabels_;
    // State of the query pages.
    wizardshared::QueryPageFlags queryFlags_;
    QString tempRunPath_;
    // The failure of the build that closed the wizard.
    std::exception_ptr buildFailure_;
    // Why the last look for a run template failed: shown under the installation message.
    QString templateFailure_;
    ComplexityTemplates complexity_;
    bool suppressOptions_ = false;
    bool suppressMode_ = true;
    bool sourceDefaultApplied_ = false;
    bool textDefaultsApplied_ = false;
    bool choosingSavedCategory_ = false;
    bool unloaded_ = false;
    std::shared_ptr<IDictionary> wizardValues_;

    // Controls.
    QCheckBox* chkShowIntro_ = nullptr;
    QCheckBox* chkSaveSettings_ = nullptr;
    QLineEdit* txtRunName_ = nullptr;
    QComboBox* cmbCategoria_ = nullptr;
    QSlider* slrTemplates_ = nullptr;
    QLabel* lblTemplateDescription_ = nullptr;
    // Indexes 1 (training) and 2 (testing).
    std::array<wizardshared::QueryStep*, 3> queryStep_{};
    std::array<QLineEdit*, 3> txtSetPath_{};
    std::array<QPushButton*, 3> cmdGetPath_{};
    std::array<QComboBox*, 3> cmbSeparator_{};
    std::array<QCheckBox*, 3> chkLabels_{};
    std::array<QLineEdit*, 3> txtSetFileName_{};
    QCheckBox* chkTxtUseTestSet_ = nullptr;
    QLabel* lblTrainingSetPath_ = nullptr;
    QLabel* lblTestingSetPath_ = nullptr;
    QGroupBox* frTimeSeries_ = nullptr;
    QComboBox* cmbTimeSeriesMode_ = nullptr;
    QLineEdit* txtDelayTime_ = nullptr;
    QLineEdit* txtEmbeddDim_ = nullptr;
    QLineEdit* txtTestingSamples_ = nullptr;
    QLabel* lblTestingSamples_ = nullptr;
    std::array<QRadioButton*, 3> optSet_{};
    QButtonGroup* setGroup_ = nullptr;
};

}  // namespace Brevant
