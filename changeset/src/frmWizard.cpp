// The wizard window's life: load, InitChangeSet, the navigation buttons, the step machine, help
// and cancel.
#include "frmWizard.h"

#include "ChangeSetWiz.h"
#include "CuldaneStrings.h"

#include "wizardshared/DatabaseStep.h"
#include "wizardshared/Hourglass.h"
#include "wizardshared/QueryStep.h"
#include "wizardshared/modWizard.h"

#include "shell/core/ErrorReport.h"
#include "shell/core/IErrorHandler.h"
#include "shell/help/HelpViewer.h"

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
#include <QShortcut>
#include <QStackedWidget>

namespace Culdane {

const QString frmWizard::Title = QStringLiteral("Solvenar 3.0");

namespace {

const QString kErrorSource = QStringLiteral("Brevant_ctLWiz_Start");

// The string-table number of each page's title.
constexpr std::array<int, StepCount> kStepTitles{2002, 2004, 2006, 30004, 3000};

}  // namespace

frmWizard::frmWizard(shell::Prompter& pPrompter, QWidget* pParent)
    : QDialog(pParent),
      prompter_(pPrompter),
      settings_(QStringLiteral("Wizards")),
      strings_(CuldaneStringSource())
{
    buildLayout();
    connectControls();
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] { cmdNav_Click(0); });
}

frmWizard::~frmWizard()
{
    if (HelpShown_)
        shell::HelpViewer::Close(this);
}

void frmWizard::Load()
{
    Initialising_ = true;
    Finished_ = false;
    FinishEnabled_ = false;
    wizardshared::LoadResStrings(*this, strings_, wizardshared::MissingEntry::KeepCaption);
    ApplyTimeSeriesMode();
    SetStep(StepDataSource, DirectionNext);
    InitTextFileStep();
}

void frmWizard::InitChangeSet(const ChangeSetWiz* pParent, int32_t pTerminalCount, shell::IErrorHandler* pErrObj,
                              std::shared_ptr<Run> pRun)
{
    // The form keeps what it could prepare.
    passOver([&] {
        wizardshared::Hourglass wait;
        OwnerControl_ = pParent;
        ChangedRun_ = std::move(pRun);
        ExpectedTerminalCount_ = pTerminalCount;
        ErrObj_ = pErrObj;
        databaseStep_->LoadDriverList();
        cmbSeparator_->setCurrentIndex(0);
        IsTimeSeries_ = ChangedRun_ != nullptr && ChangedRun_->ProblemCategory() == TimeSeries;
        ApplyTimeSeriesMode();
        InitSourceStep();
    });
    Initialising_ = false;
}

bool frmWizard::IsTextSource() const
{
    return optDataSource_[0]->isChecked();
}

bool frmWizard::IsDatabaseSource() const
{
    return optDataSource_[1]->isChecked();
}

void frmWizard::cmdNav_Click(int pIndex)
{
    if (busy_)
        return;
    busy_ = true;
    try {
        wizardshared::Hourglass wait;
        switch (pIndex) {
        case 0:
            ShowHelp();
            break;
        case 1:
            reject();
            break;
        case 2:
            if (CurrentStep_ == StepTextFile || CurrentStep_ == StepDatabase)
                SetStep(StepDataSource, DirectionBack);
            else if (CurrentStep_ == StepQuery)
                SetStep(StepDatabase, DirectionBack);
            else if (CurrentStep_ == StepCheckData)
                SetStep(IsTextSource() ? StepTextFile : StepQuery, DirectionBack);
            break;
        case 3:
            if (CurrentStep_ == StepDataSource)
                SetStep(IsTextSource() ? StepTextFile : StepDatabase, DirectionNext);
            else if (CurrentStep_ == StepTextFile || CurrentStep_ == StepQuery)
                SetStep(StepCheckData, DirectionNext);
            else if (CurrentStep_ == StepDatabase)
                SetStep(StepQuery, DirectionNext);
            break;
        case 4:
            if (FinishEnabled_)
                accept();
            break;
        default:
            break;
        }
    } catch (...) {
        reportCurrentError();
    }
    busy_ = false;
}

void frmWizard::reject()
{
    // However the window is left without Finish, nothing is changed.
    Finished_ = false;
    FinishEnabled_ = false;
    QDialog::reject();
}

void frmWizard::SetStep(int pStep, int pDirection)
{
    try {
        FinishEnabled_ = false;
        if (!enterChecks(pStep, pDirection)) {
            SetNavButtons(CurrentStep_);
            return;
        }
        fraStep_.at(static_cast<std::size_t>(CurrentStep_))->setEnabled(false);
        QGroupBox* frame = fraStep_.at(static_cast<std::size_t>(pStep));
        stack_->setCurrentWidget(frame);
        frame->setEnabled(true);
        SetStepCaption(pStep);
        SetNavButtons(pStep);
        afterMove(pStep);
    } catch (...) {
        if (!reportCurrentError())
            throw NumberedError(43002, shell::currentError().source(), shell::currentError().description());
    }
}

bool frmWizard::enterChecks(int pStep, int pDirection)
{
    switch (pStep) {
    case StepDatabase:
        TrainingSetReady_ = false;
        return true;
    case StepQuery:
        // Back from the check page finds the page as the user left it; since the page does not
        // follow every edit, the next Next exports it again.
        if (pDirection == DirectionBack) {
            TrainingSetReady_ = false;
            return true;
        }
        return enterQueryStep();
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
    DataSeparator_ = PageSeparator();
    DataHasLabels_ = chkLabels_->isChecked();
    if (!CheckDataSet(1))
        return false;
    ShowDataSet(1, DataPath_);
    Finished_ = true;
    FinishEnabled_ = true;
    return true;
}

void frmWizard::afterMove(int pStep)
{
    switch (pStep) {
    case StepDataSource:
        InitSourceStep();
        SetNavButtons(StepDataSource);
        break;
    case StepTextFile:
        InitTextFileStep();
        break;
    case StepDatabase:
        initDatabaseStep();
        break;
    case StepQuery:
        queryStep_->EnableLabels();
        break;
    case StepCheckData:
        setWindowTitle(Title + (IsTimeSeries_ ? QStringLiteral(" - Testing Time Series")
                                              : QStringLiteral(" - Testing Datasets")));
        break;
    default:
        break;
    }
}

void frmWizard::SetStepCaption(int pStep)
{
    const std::optional<QString> title = strings_.text(kStepTitles.at(static_cast<std::size_t>(pStep)));
    setWindowTitle(Title + QStringLiteral(" - ") + title.value_or(QString()));
    ApplyTimeSeriesMode();
}

void frmWizard::SetNavButtons(int pStep)
{
    CurrentStep_ = pStep;
    cmdNav_[2]->setEnabled(pStep != StepDataSource);
    cmdNav_[3]->setEnabled(pStep != StepCheckData);
    cmdNav_[4]->setEnabled(FinishEnabled_);
    cmdNav_[4]->setDefault(FinishEnabled_);
    cmdNav_[3]->setDefault(!FinishEnabled_ && cmdNav_[3]->isEnabled());
}

void frmWizard::ApplyTimeSeriesMode()
{
    lblTitles_->setText(IsTimeSeries_ ? QStringLiteral("Time Series") : QStringLiteral("Data File"));
    cmbSeparator_->setEnabled(!IsTimeSeries_);
    chkLabels_->setEnabled(!IsTimeSeries_);
    lblStep_[5]->setText(IsTimeSeries_ ? QStringLiteral("Check time series") : QStringLiteral("Check dataset"));
}

void frmWizard::ShowHelp()
{
    HelpShown_ = true;
    const QString folder = OwnerControl_ != nullptr ? OwnerControl_->HelpFile() : QString();
    if (folder.isEmpty()) {
        shell::MsgBox(prompter_, QStringLiteral("Unable to display the Help file."), shell::MsgButtons::OK,
                      shell::MsgIcon::Information, windowTitle());
        return;
    }
    if (!shell::HelpViewer::ShowTopic(this, folder, QStringLiteral("default.htm")))
        wizardshared::ShowErrorMessage(messages(), QStringLiteral("Help file not found."));
}

bool frmWizard::reportCurrentError()
{
    if (ErrObj_ == nullptr)
        return false;
    return shell::reportCurrentError(*ErrObj_, kErrorSource).second;
}

wizardshared::MessageTarget frmWizard::messages()
{
    return wizardshared::MessageTarget{prompter_, Title};
}

void frmWizard::showError(const QString& pMessage)
{
    wizardshared::ShowErrorMessage(messages(), pMessage);
}

void frmWizard::showMessage(const QString& pMessage, shell::MsgIcon pIcon)
{
    shell::MsgBox(prompter_, pMessage, shell::MsgButtons::OK, pIcon, Title);
}

QString frmWizard::withSetName(QString pMessage) const
{
    QString name = setName_;
    if (name.isEmpty())
        name = IsTimeSeries_ ? QStringLiteral("Time Series") : QStringLiteral("Training set");
    return pMessage.replace(QStringLiteral("<DATASET>"), name);
}

}  // namespace Culdane
