#pragma once

#include "wizardshared/DatabaseFunctions.h"
#include "wizardshared/SharedFileFunctions.h"
#include "wizardshared/SharedFunctions.h"
#include "wizardshared/StringTable.h"

#include "shell/core/Prompter.h"
#include "shell/core/SettingsStore.h"

#include <QDialog>
#include <QString>

#include <array>
#include <vector>

class QButtonGroup;
class QGroupBox;
class QHBoxLayout;
class QLabel;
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

protected:
    // pTitle titles the window and its message boxes.
    WizardFrame(shell::Prompter& pPrompter, shell::SettingsStore pSettings, QStringView pStrings, QString pTitle,
                QWidget* pParent);
    ~WizardFrame() override;

    // Cancel, Esc and the window's close: Finish is no longer enabled nor the wizard finished.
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
    // Back on every step but the first, Next on every step but the last, Finish when enabled and
    // then the default button.
    void setButtons();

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
    // The data-source step: "Text File" (selected) or "Database".
    QWidget* buildSourceStep();
    // The database step with its driver default.
    QWidget* addDatabaseStep(const DriverSetting& pDriverSetting);
    // The check step: pTop with Check All Values at its end, the preview and the over-the-limit note.
    QWidget* buildCheckStep(QHBoxLayout* pTop);

    // Entering a query step: the connection tested, the table list of pPage loaded unless
    // pLoaded says it is (and pLoaded then tells whether it was).
    bool enterQueryStep(QueryStep& pPage, bool& pLoaded);

    void ShowHelp();
    // The help closed when it was shown.
    void closeHelp();
    // Reports the failure being handled (inside a catch block); the answer is `handled`.
    bool reportCurrentError();
    MessageTarget messages();
    // A wizard error message (bracketed prefixes trimmed).
    void showError(const QString& pMessage);
    // A message box as it is, titled like every box of the wizard.
    void showMessage(const QString& pMessage, shell::MsgIcon pIcon);

    shell::Prompter& prompter_;
    shell::SettingsStore settings_;
    StringTable strings_;
    SharedFileFunctions files_;
    shell::IErrorHandler* errObj_ = nullptr;
    const QString title_;

    // Form state.
    int CurrentStep_ = 0;
    bool FinishEnabled_ = false;
    bool Finished_ = false;
    bool HelpShown_ = false;
    bool busy_ = false;

    // Controls.
    QStackedWidget* stack_ = nullptr;
    std::vector<QGroupBox*> fraStep_;
    std::vector<QLabel*> lblStep_;
    std::array<QPushButton*, 5> cmdNav_{};
    std::array<QRadioButton*, 2> optDataSource_{};
    QButtonGroup* sourceGroup_ = nullptr;
    DatabaseStep* databaseStep_ = nullptr;
    QTableWidget* flxDataSet_ = nullptr;
    QLabel* lblOverMax_ = nullptr;
    QPushButton* cmdCheckAll_ = nullptr;

private:
    void moveTo(int pStep);
};

}  // namespace wizardshared
