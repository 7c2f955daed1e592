// The wizard window's life: load, InitChangeSet, the road of the navigation buttons and the step
// machine.
#include "frmWizard.h"

#include "ChangeSetWiz.h"
#include "CuldaneStrings.h"

#include "shell/Hourglass.h"
#include "shell/NumberBox.h"
#include "wizardshared/DatabaseStep.h"
#include "wizardshared/QueryStep.h"
#include "wizardshared/modWizard.h"

#include "shell/core/ErrorReport.h"

#include "objectmodel/Run.h"
#include "utilities/NumberedError.h"
#include "utilities/PassOver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

namespace Culdane {

// Walks the user from the choice of a source to a checked data file. stepBack and stepNext pick
// the neighbouring page from the current one and the kind of source, and SetStep makes the move
// and deals with its failures. enterChecks holds what must succeed before a page is entered,
// afterMove what is prepared once it is there. On the way into the check page DataPath_,
// DataSeparator_ and DataHasLabels_ are filled, and the back-end members read them later. Load
// comes first, then InitChangeSet, then SetChangedSet.
const QString frmWizard::Title = QStringLiteral("Solvenar 3.0");

namespace {

// The string-table number of each page's title.
constexpr std::array<int, StepCount> kStepTitles{2002, 2004, 2006, 30004, 3000};
// The string-table numbers of the query page's caption for the set it reads.
constexpr int kTrainingQueryCaption = 2008;
constexpr int kTestingQueryCaption = 2009;

}  // namespace

frmWizard::frmWizard(shell::Prompter& pPrompter, QWidget* pParent)
    : WizardFrame(pPrompter, shell::SettingsStore(QStringLiteral("Wizards")), CuldaneStringSource(), Title, pParent)
{
    buildLayout();
    // The controls exist only after buildLayout; connecting earlier would use null pointers for
    // cmdGetPath_ and queryStep_.
    connectControls();
}

frmWizard::~frmWizard() = default;

void frmWizard::Load()
{
    // Stays true until the end of InitChangeSet, which clears it even when part of its preparation
    // failed.
    Initialising_ = true;
    clearFinish();
    loadCaptions(wizardshared::MissingEntry::KeepCaption);
    ApplyTimeSeriesMode();
    SetStep(StepDataSource, Direction::Next);
    InitTextFileStep();
}

void frmWizard::InitChangeSet(const ChangeSetWiz* pParent, int32_t pTerminalCount, shell::IErrorHandler* pErrObj,
                              std::shared_ptr<Run> pRun)
{
    // The form keeps what it could prepare.
    passOver("preparing the wizard for the run: the form keeps what it could prepare", [&] {
        shell::Hourglass wait;
        // The plain assignments come before the calls that may fail: a failure ends the block at
        // that point, and what was assigned by then is kept.
        OwnerControl_ = pParent;
        ChangedRun_ = std::move(pRun);
        ExpectedTerminalCount_ = pTerminalCount;
        setErrorHandler(pErrObj);
        databaseStep().LoadDriverList();
        cmbSeparator_->setCurrentIndex(0);
        // Overwrites a mode set earlier through SetIsTimeSeries; a null run counts as no series.
        // Load applied the mode before the run was known, so it is applied again below.
        IsTimeSeries_ = ChangedRun_ != nullptr && ChangedRun_->ProblemCategory() == TimeSeries;
        ApplyTimeSeriesMode();
        InitSourceStep();
    });
    Initialising_ = false;
}

void frmWizard::stepBack()
{
    // The way back depends on the source: a text file goes 4, 1, 0 and a query 4, 3, 2, 0. On the
    // data-source page no branch applies and nothing happens.
    if (CurrentStep() == StepTextFile || CurrentStep() == StepDatabase)
        SetStep(StepDataSource, Direction::Back);
    else if (CurrentStep() == StepQuery)
        SetStep(StepDatabase, Direction::Back);
    else if (CurrentStep() == StepCheckData)
        SetStep(IsTextSource() ? StepTextFile : StepQuery, Direction::Back);
}

void frmWizard::stepNext()
{
    // A number typed into a box of the step is settled before the step is checked.
    shell::CommitNumberBoxes(*this);
    if (CurrentStep() == StepDataSource)
        SetStep(IsTextSource() ? StepTextFile : StepDatabase, Direction::Next);
    else if (CurrentStep() == StepTextFile || CurrentStep() == StepQuery)
        SetStep(StepCheckData, Direction::Next);
    else if (CurrentStep() == StepDatabase)
        SetStep(StepQuery, Direction::Next);
}

void frmWizard::SetStep(int pStep, Direction pDirection)
{
    try {
        changeStep(pStep, pDirection);
    } catch (...) {
        // The handler is asked inside the catch, while the failure is still the current one. If it
        // declines, only the number changes to 43002; source and description are carried over.
        if (!reportCurrentError())
            throw NumberedError(43002, shell::currentError().source(), shell::currentError().description());
    }
}

bool frmWizard::enterChecks(int pStep, Direction pDirection)
{
    switch (pStep) {
    case StepDatabase:
        // Reaching the database page from either side makes an earlier export stale, so
        // exportQuery writes a new file before the next check.
        queryFlags_.TrainingSetReady = false;
        return true;
    case StepQuery:
        // Back from the check page finds the page as the user left it; since the page does not
        // follow every edit, the next Next exports it again.
        if (pDirection == Direction::Back) {
            queryFlags_.TrainingSetReady = false;
            return true;
        }
        return enterQueryStep(*queryStep_, queryFlags_);
    case StepCheckData:
        return prepareCheckStep();
    default:
        return true;
    }
}

bool frmWizard::prepareCheckStep()
{
    if (IsTextSource()) {
        if (!ValidateTextFileStep())
            return false;
        DataPath_ = txtSetPath_->text();
    } else if (!exportQuery()) {
        return false;
    }
    // Serves both sources: exportQuery has already set the text-file page's separator and labels
    // box to match the exported file. CheckDataSet and ShowDataSet read DataSeparator_, so it must
    // be set before they run.
    DataSeparator_ = PageSeparator();
    DataHasLabels_ = chkLabels_->isChecked();
    if (!CheckDataSet(1))
        return false;
    ShowDataSet(1, DataPath_);
    enableFinish();
    return true;
}

void frmWizard::afterMove(int pStep)
{
    switch (pStep) {
    case StepDataSource:
        InitSourceStep();
        break;
    case StepTextFile:
        InitTextFileStep();
        // A path typed at once lands in the path box.
        txtSetPath_->setFocus();
        txtSetPath_->selectAll();
        break;
    case StepDatabase:
        initDatabaseStep();
        break;
    case StepQuery:
        queryStep_->EnableLabels();
        break;
    case StepCheckData:
        setWindowTitle(
            Title + (IsTimeSeries_ ? QStringLiteral(" - Testing Time Series") : QStringLiteral(" - Testing Datasets")));
        break;
    default:
        break;
    }
}

void frmWizard::SetStepCaption(int pStep)
{
    // A step outside 0 to 4 throws std::out_of_range; a negative one becomes a huge index through
    // the cast and throws too.
    showStepTitle(kStepTitles.at(static_cast<std::size_t>(pStep)));
    ApplyTimeSeriesMode();
}

void frmWizard::ApplyTimeSeriesMode()
{
    lblTitles_->setText(IsTimeSeries_ ? QStringLiteral("Time Series") : QStringLiteral("Data File"));
    cmbSeparator_->setEnabled(!IsTimeSeries_);
    chkLabels_->setEnabled(!IsTimeSeries_);
    // A series has no labels line, whatever the saved defaults of a table say.
    if (IsTimeSeries_)
        chkLabels_->setChecked(false);
    setStepDescription(StepCheckData,
                       IsTimeSeries_ ? QStringLiteral("Check time series") : QStringLiteral("Check dataset"));
}

QString frmWizard::helpFolder() const
{
    // OwnerControl_ is null until InitChangeSet passes one. It is a plain pointer that the form
    // does not own, so the control must outlive the form's use of it.
    return OwnerControl_ != nullptr ? OwnerControl_->HelpFile() : QString();
}

void frmWizard::SetChangedSet(DataSetEnum pSet)
{
    const bool testing = pSet == dsTestingSet;
    // IsTimeSeries_ decides the name here, which is why InitChangeSet must have taken the mode
    // from the run first.
    if (IsTimeSeries_)
        setName_ = QStringLiteral("Time Series");
    else
        setName_ = testing ? QStringLiteral("Testing set") : QStringLiteral("Training set");
    describeStep(StepQuery, testing ? kTestingQueryCaption : kTrainingQueryCaption);
}

QString frmWizard::withSetName(QString pMessage) const
{
    QString name = setName_;
    // Covers messages made before SetChangedSet has run. CheckDataSet passes the bare "<DATASET>"
    // to get just the name.
    if (name.isEmpty())
        name = IsTimeSeries_ ? QStringLiteral("Time Series") : QStringLiteral("Training set");
    return pMessage.replace(QStringLiteral("<DATASET>"), name);
}

}  // namespace Culdane
