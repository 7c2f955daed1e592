#pragma once

#include "wizardshared/DatabaseFunctions.h"
#include "wizardshared/SharedFileFunctions.h"
#include "wizardshared/SharedFunctions.h"
#include "wizardshared/StringTable.h"
#include "wizardshared/modWizard.h"

#include "shell/core/Prompter.h"
#include "shell/core/SettingsStore.h"

#include "datasets/DataSetEnums.h"

#include <QDialog>
#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class IDataSet3;
class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QLayout;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableWidget;

namespace shell {
class IErrorHandler;
}  // namespace shell

namespace wizardshared {

class DatabaseStep;
class QueryStep;
struct QueryPageFlags;

// The directions a step change is given.
enum class Direction { None, Next, Back };

// What the wizards' forms have alike: one frame per step in a stack with the navigation buttons
// below, the step move and the buttons' states, help and cancel, the error object, the data-source
// choice, the database page and the check page's preview. Each wizard adds its own steps, the
// checks on entering them and the roads between them.
class WizardFrame : public QDialog {
    Q_OBJECT

public:
    // The navigation buttons: 0 Help, 1 Cancel, 2 Back, 3 Next, 4 Finish. A failure is reported
    // to the error object and ends the press.
    void cmdNav_Click(int pIndex);
    int CurrentStep() const { return CurrentStep_; }
    bool FinishEnabled() const { return FinishEnabled_; }
    // Whether the user left with Finish after the check step was entered.
    bool IsFinished() const { return Finished_; }
    bool IsTextSource() const;
    bool IsDatabaseSource() const;
    // Whether a long work runs (awayFromWindow).
    bool IsWorking() const { return working_; }
    // Runs before each long work, on its thread: a test holds the work there.
    void setWorkGate(std::function<void()> pGate) { workGate_ = std::move(pGate); }

protected:
    // pTitle titles the window and its message boxes.
    WizardFrame(shell::Prompter& pPrompter, shell::SettingsStore pSettings, QStringView pStrings, QString pTitle,
                QWidget* pParent);
    ~WizardFrame() override;

    // Cancel, Esc and the window's close: Finish is no longer enabled nor the wizard finished.
    // Ignored while a long work runs.
    void reject() override;

    // The road: Back and Next from the current step; Finish once it is enabled.
    virtual void stepBack() = 0;
    virtual void stepNext() = 0;
    virtual void finish();
    // The folder of the application help; empty without one.
    virtual QString helpFolder() const = 0;
    // The checks on entering pStep; a failing one has shown its message.
    virtual bool enterChecks(int pStep, Direction pDirection) = 0;
    // What follows the move to pStep.
    virtual void afterMove(int pStep) = 0;
    // The window's caption for pStep: the title, " - " and the step's title.
    virtual void SetStepCaption(int pStep) = 0;

    // The step change: Finish disabled, the checks on entering pStep, then the move, the caption,
    // the buttons and what follows the move. A failing check keeps the step.
    void changeStep(int pStep, Direction pDirection);
    // The caption of step title pTitleId.
    void showStepTitle(int pTitleId);
    // The text under step pStep's title.
    void setStepDescription(int pStep, const QString& pText);
    // The text under step pStep's title: entry pTextId of the wizard's string table, from now on.
    void describeStep(int pStep, int pTextId);
    // Back stays disabled on pStep and every step before it (step 0 unless set).
    void setFirstBackStep(int pStep) { firstBackStep_ = pStep; }
    // Finish enabled, and the wizard finished should the user leave with it.
    void enableFinish();
    // Finish disabled and the wizard not finished.
    void clearFinish();

    // The form's name, caption tag, modality and its smallest size (in twips).
    void setUpForm(int pMinWidth, int pMinHeight);
    // One frame of the stack: the page under its title and description.
    struct StepPage {
        QWidget* page;
        int title;
        int description;
    };
    // The frames of the steps, fraStep(n) and lblStep(n + pLabelOffset).
    void addSteps(const std::vector<StepPage>& pPages, int pLabelOffset);
    // The navigation row, pLeading before the stretch; a tag of 0 keeps the caption given.
    QHBoxLayout* buildNavButtons(QWidget* pLeading, const std::array<const char*, 5>& pCaptions,
                                 const std::array<int, 5>& pTags);
    // The steps above the navigation row pButtons.
    void arrangeForm(QLayout* pButtons);
    // The data-source step: "Text File" (selected) or "Database".
    QWidget* buildSourceStep();
    // pChosen runs when another source option is chosen.
    void followSourceChoice(std::function<void()> pChosen);
    // A time series is read from a text file alone; otherwise both options are open.
    void allowSources(bool pTimeSeries);
    // The option saved as "TextDataSource" in pSection chosen, the text file unless the saved one is
    // the database and that option is open.
    void chooseSavedSource(const QString& pSection);
    // The database step with its driver default.
    QWidget* addDatabaseStep(const DriverSetting& pDriverSetting);
    DatabaseStep& databaseStep() const { return *databaseStep_; }
    // The check step: pTop with Check All Values (running pCheckAll) at its end, the preview, the
    // line that names the modelled column, the line that tells a first column of row numbers and
    // the over-the-limit note.
    QWidget* buildCheckStep(QHBoxLayout* pTop, std::function<void()> pCheckAll);
    // The first pShown samples of pSet in the preview, its last column headed pLastHeading, or its
    // label marked with pDependentMark when given (FillPreviewGrid), and an empty row after them
    // when pEmptyRow; with the line that names the modelled column (ModelledColumnLine, empty without
    // pDependentMark), the one that tells a first column of row numbers (RowNumbersLine, looked for
    // with pTellRowNumbers and shown only then) and the note of how many are shown.
    void showPreview(IDataSet3& pSet, int32_t pShown, const QString& pLastHeading, bool pEmptyRow,
                     const QString& pDependentMark = QString(), bool pTellRowNumbers = false);
    int previewRows() const;
    int previewColumns() const;
    // The preview's cell at 0-based pRow and pColumn selected and scrolled to the top.
    void selectPreviewCell(int pRow, int pColumn);

    // Entering a query step from the database step: the connection tested, then the table list of
    // pPage loaded unless pFlags says it is loaded for the page's connection (and pFlags then
    // tells whether it was).
    bool enterQueryStep(QueryStep& pPage, QueryPageFlags& pFlags);

    // The help at the topic of the current step, its contents page on a step without one.
    void ShowHelp();
    // The help's topic of each step, in step order ("wizard.htm#database").
    void setHelpTopics(std::vector<QString> pTopics) { helpTopics_ = std::move(pTopics); }
    // The help closed.
    void closeHelp();
    void setErrorHandler(shell::IErrorHandler* pErrObj)
    {
        errObj_ = pErrObj;
        settings_.setErrorHandler(pErrObj);
    }
    // Reports the failure being handled (inside a catch block); the answer is `handled`.
    bool reportCurrentError();
    MessageTarget messages();
    // A wizard error message (bracketed prefixes trimmed).
    void showError(const QString& pMessage);
    // Runs pWork, which reads files and touches no widget, on a thread of its own
    // (RunAwayFromWindow), the window live meanwhile: the wait cursor, pText in place of the
    // current step's description, the step's page and the navigation buttons disabled.
    void awayFromWindow(const QString& pText, const std::function<void()>& pWork);
    // awayFromWindow for a wait that the user may end: Cancel stays enabled, and Cancel, Esc and the
    // window's close ask pWork to stop (the function it is given answers whether they did). False
    // when they did: the step's page is then as it was before.
    bool stoppableAwayFromWindow(const QString& pText, const std::function<void(const std::function<bool()>&)>& pWork);
    // The refusal pMessage of the data file pPath with the separator it splits at
    // (datafile::WithSeparatorHint), looked for away from the window under pText, a wait that the
    // user may end; nullopt when the user ended it.
    std::optional<QString> withSeparatorHint(const QString& pText, const QString& pMessage, const QString& pPath,
                                             bool pHasLabels, SeparatorEnum pChosen,
                                             std::optional<std::int32_t> pTerminalCount = {});
    // Runs the checks of the data files; a check that fails to run counts as failed, with
    // "Invalid data in one of the data files." shown.
    bool dataFileChecksPass(const std::function<bool()>& pChecks);
    // A message box as it is, titled like every box of the wizard.
    void showMessage(const QString& pMessage, shell::MsgIcon pIcon);

    shell::Prompter& prompter() const { return prompter_; }
    shell::SettingsStore& settings() { return settings_; }
    // The captions of the form's controls from the wizard's string table.
    void loadCaptions(MissingEntry pMissing);
    // The wizard's temporary files.
    SharedFileFunctions& files() { return files_; }

private:
    void moveTo(int pStep);
    void runAwayFromWindow(const QString& pText, const std::function<void()>& pWork, bool pStoppable);
    // Back on every step after the first Back step, Next on every step but the last, Finish when
    // enabled and then the default button.
    void setButtons();

    shell::Prompter& prompter_;
    shell::SettingsStore settings_;
    StringTable strings_;
    SharedFileFunctions files_;
    shell::IErrorHandler* errObj_ = nullptr;
    const QString title_;

    // Form state.
    int CurrentStep_ = 0;
    int firstBackStep_ = 0;
    std::vector<QString> helpTopics_;
    bool FinishEnabled_ = false;
    bool Finished_ = false;
    // A press of a navigation button is under way.
    bool busy_ = false;
    bool working_ = false;
    // The long work under way may be ended by the user, and was asked to end.
    bool stoppable_ = false;
    std::atomic<bool> stopAsked_{false};
    std::function<void()> workGate_;

    // Controls.
    QStackedWidget* stack_ = nullptr;
    std::vector<QLabel*> lblStep_;
    std::vector<QWidget*> pages_;
    std::array<QPushButton*, 5> cmdNav_{};
    std::array<QRadioButton*, 2> optDataSource_{};
    QButtonGroup* sourceGroup_ = nullptr;
    DatabaseStep* databaseStep_ = nullptr;
    QTableWidget* flxDataSet_ = nullptr;
    QLabel* lblModelledColumn_ = nullptr;
    QLabel* lblRowNumbers_ = nullptr;
    QLabel* lblOverMax_ = nullptr;
    QPushButton* cmdCheckAll_ = nullptr;
};

}  // namespace wizardshared
