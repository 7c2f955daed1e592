// The wizards' common form: the navigation buttons, the step move, help and cancel, the error
// object, and the data-source, database and check steps' controls.
#include "wizardshared/WizardFrame.h"

#include "shell/Hourglass.h"
#include "wizardshared/DatabaseStep.h"
#include "wizardshared/PageControls.h"
#include "wizardshared/PreviewGrid.h"
#include "wizardshared/QueryPageFlags.h"
#include "wizardshared/QueryStep.h"
#include "wizardshared/WorkAway.h"

#include "datasets/IDataSet3.h"
#include "datasets/SeparatorHint.h"
#include "shell/core/ErrorReport.h"
#include "shell/core/IErrorHandler.h"
#include "shell/help/HelpViewer.h"

#include "utilities/Twips.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace wizardshared {

namespace {

const QString kErrorSource = QStringLiteral("Brevant_ctLWiz_Start");

}  // namespace

// Starts with an empty step stack. F1 goes through cmdNav_Click(), so help from the keyboard obeys
// the same guards as the Help button. Steps and buttons come later from addSteps() and
// buildNavButtons(), and both must have run before changeStep().
WizardFrame::WizardFrame(shell::Prompter& pPrompter, shell::SettingsStore pSettings, QStringView pStrings,
                         QString pTitle, QWidget* pParent)
    : QDialog(pParent),
      prompter_(pPrompter),
      settings_(std::move(pSettings)),
      strings_(pStrings),
      title_(std::move(pTitle))
{
    stack_ = Named(new QStackedWidget, "stkSteps");
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] { cmdNav_Click(0); });
}

WizardFrame::~WizardFrame()
{
    // The viewer was opened with this form's pointer, so it is closed while the form still exists.
    closeHelp();
}

// The index is 0 for Help, 1 for Cancel, 2 for Back, 3 for Next and 4 for Finish; other values do
// nothing. Exceptions from the handlers are caught and reported here, so busy_ is cleared after a
// reported failure as well as after success.
void WizardFrame::cmdNav_Click(int pIndex)
{
    // This stands before the guard below because work started from a button leaves busy_ set, and
    // Cancel must still get through. It only raises a flag, which the work polls.
    if (working_ && stoppable_ && pIndex == 1)
        stopAsked_ = true;
    if (busy_ || working_)
        return;
    busy_ = true;
    try {
        shell::Hourglass wait;
        switch (pIndex) {
        case 0:
            ShowHelp();
            break;
        case 1:
            reject();
            break;
        case 2:
            stepBack();
            break;
        case 3:
            stepNext();
            break;
        case 4:
            if (FinishEnabled_)
                finish();
            break;
        default:
            break;
        }
    } catch (...) {
        reportCurrentError();
    }
    busy_ = false;
}

void WizardFrame::finish()
{
    QDialog::accept();
}

// Escape and the window's own close button arrive here without passing cmdNav_Click(), so running
// work is checked again. During stoppable work a close becomes a stop request; during other work
// it is ignored.
void WizardFrame::reject()
{
    if (working_) {
        stopAsked_ = stopAsked_ || stoppable_;
        return;
    }
    clearFinish();
    QDialog::reject();
}

// Sets the flags only; the button itself changes at the next setButtons().
void WizardFrame::enableFinish()
{
    FinishEnabled_ = true;
    Finished_ = true;
}

void WizardFrame::clearFinish()
{
    FinishEnabled_ = false;
    Finished_ = false;
}

bool WizardFrame::IsTextSource() const
{
    return optDataSource_[0]->isChecked();
}

bool WizardFrame::IsDatabaseSource() const
{
    return optDataSource_[1]->isChecked();
}

// Moves to a step if enterChecks() allows it; a refusal leaves the current step in place and only
// refreshes the buttons. CurrentStep_ changes after moveTo(), which needs the old value, and
// before setButtons(), which needs the new one.
void WizardFrame::changeStep(int pStep, Direction pDirection)
{
    // Cleared before the checks, so a call to enableFinish() from them or from a later part of the
    // move still counts. Finished_ is left as it was.
    FinishEnabled_ = false;
    if (!enterChecks(pStep, pDirection)) {
        setButtons();
        return;
    }
    moveTo(pStep);
    SetStepCaption(pStep);
    CurrentStep_ = pStep;
    setButtons();
    afterMove(pStep);
}

// Disabling comes before enabling, so a move to the step already shown leaves its page enabled.
void WizardFrame::moveTo(int pStep)
{
    stack_->widget(CurrentStep_)->setEnabled(false);
    stack_->setCurrentIndex(pStep);
    stack_->currentWidget()->setEnabled(true);
}

void WizardFrame::showStepTitle(int pTitleId)
{
    setWindowTitle(title_ + QStringLiteral(" - ") + strings_.text(pTitleId).value_or(QString()));
}

void WizardFrame::setStepDescription(int pStep, const QString& pText)
{
    lblStep_.at(static_cast<std::size_t>(pStep))->setText(pText);
}

void WizardFrame::describeStep(int pStep, int pTextId)
{
    QLabel* description = lblStep_.at(static_cast<std::size_t>(pStep));
    SetTag(*description, pTextId);
    description->setText(strings_.text(pTextId).value_or(QString()));
}

void WizardFrame::setButtons()
{
    QPushButton* back = cmdNav_[2];
    QPushButton* next = cmdNav_[3];
    QPushButton* done = cmdNav_[4];
    // With firstBackStep_ at 1, Back is off at step 1 and on from step 2.
    back->setEnabled(CurrentStep_ > firstBackStep_);
    next->setEnabled(CurrentStep_ != stack_->count() - 1);
    done->setEnabled(FinishEnabled_);
    // Enter presses Finish once it is enabled, Next before.
    done->setDefault(FinishEnabled_);
    next->setDefault(!FinishEnabled_ && next->isEnabled());
}

void WizardFrame::setUpForm(int pMinWidth, int pMinHeight)
{
    setObjectName(QStringLiteral("frmWizard"));
    SetTag(*this, 10);
    setModal(true);
    setSizeGripEnabled(true);
    setMinimumSize(twips::toPixels(pMinWidth), twips::toPixels(pMinHeight));
}

// The labels, the pages and the stack share the step number as their index, and the other methods
// rely on that. Call this once, since the stack is appended to and not emptied. pLabelOffset
// shifts only the label's number: step 2 with an offset of 100 passes 102.
void WizardFrame::addSteps(const std::vector<StepPage>& pPages, int pLabelOffset)
{
    lblStep_.assign(pPages.size(), nullptr);
    pages_.assign(pPages.size(), nullptr);
    for (std::size_t s = 0; s < pPages.size(); ++s) {
        const int step = static_cast<int>(s);
        const StepPage& page = pPages[s];
        const auto [frame, description] =
            MakeStepFrame(*this, step, step + pLabelOffset, page.title, page.description, page.page);
        lblStep_[s] = description;
        pages_[s] = page.page;
        stack_->addWidget(frame);
    }
}

// The position of a button is the index that cmdNav_Click() receives. The layout comes back
// without a parent, so the caller has to place it, for instance through arrangeForm().
QHBoxLayout* WizardFrame::buildNavButtons(QWidget* pLeading, const std::array<const char*, 5>& pCaptions,
                                          const std::array<int, 5>& pTags)
{
    auto* buttons = new QHBoxLayout;
    if (pLeading != nullptr)
        buttons->addWidget(pLeading);
    buttons->addStretch(1);
    for (int i = 0; i < 5; ++i) {
        const auto s = static_cast<std::size_t>(i);
        auto* button = Element(new QPushButton(QString::fromLatin1(pCaptions.at(s))), "cmdNav", i);
        // Otherwise a focused button in a dialog could take Enter for itself, against the default
        // chosen in setButtons().
        button->setAutoDefault(false);
        if (pTags.at(s) != 0)
            SetTag(*button, pTags.at(s));
        cmdNav_.at(s) = button;
        buttons->addWidget(button);
        if (i == 1)
            buttons->addSpacing(twips::toPixels(240));
        connect(button, &QPushButton::clicked, this, [this, i] { cmdNav_Click(i); });
    }
    return buttons;
}

void WizardFrame::arrangeForm(QLayout* pButtons)
{
    ArrangeWizardForm(*this, stack_, pButtons);
}

// The button ids equal the indexes in optDataSource_, 0 for text and 1 for database. The methods
// that read or change the source need this to have run.
QWidget* WizardFrame::buildSourceStep()
{
    auto* page = new QWidget;
    auto* frame = Named(new QGroupBox(QStringLiteral("Data Source Type")), "fraDataSource");
    sourceGroup_ = new QButtonGroup(this);
    auto* frameLayout = new QVBoxLayout(frame);
    const std::array<const char*, 2> captions{"&Text File", "&Database"};
    for (int i = 0; i < 2; ++i) {
        const auto s = static_cast<std::size_t>(i);
        auto* option = Element(new QRadioButton(QString::fromLatin1(captions.at(s))), "optDataSource", i);
        optDataSource_.at(s) = option;
        sourceGroup_->addButton(option, i);
        frameLayout->addWidget(option);
    }
    optDataSource_[0]->setChecked(true);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(frame);
    layout->addStretch(1);
    return page;
}

// A switch toggles two buttons, one off and one on. Only the one going on calls pChosen, so it
// runs once for each change. Connect after buildSourceStep(), which creates the group.
void WizardFrame::followSourceChoice(std::function<void()> pChosen)
{
    connect(sourceGroup_, &QButtonGroup::idToggled, this, [chosen = std::move(pChosen)](int, bool checked) {
        if (checked)
            chosen();
    });
}

void WizardFrame::allowSources(bool pTimeSeries)
{
    if (pTimeSeries) {
        // Text is chosen first, so the database option is not left both chosen and disabled.
        // Allowing databases again does not bring back an earlier choice.
        optDataSource_[0]->setChecked(true);
        optDataSource_[1]->setEnabled(false);
    } else {
        optDataSource_[1]->setEnabled(true);
    }
}

void WizardFrame::chooseSavedSource(const QString& pSection)
{
    bool ok = false;
    const int saved = settings_.read(pSection, QStringLiteral("TextDataSource"), QStringLiteral("1")).toInt(&ok);
    // A saved 1 means text and another number, such as 0 or 2, means database. A value that is no
    // number falls back to text, as does a disabled database option, so allowSources() has to come
    // before this.
    const bool text = !ok || saved == 1 || !optDataSource_[1]->isEnabled();
    optDataSource_[text ? 0 : 1]->setChecked(true);
}

// enterQueryStep() uses databaseStep_ directly, so this must have run by then.
QWidget* WizardFrame::addDatabaseStep(const DriverSetting& pDriverSetting)
{
    databaseStep_ = new DatabaseStep(messages(), pDriverSetting);
    return databaseStep_;
}

// pTop brings the caller's own controls; the stretch pushes the check button to the right of them,
// and the page's layout takes pTop over.
QWidget* WizardFrame::buildCheckStep(QHBoxLayout* pTop, std::function<void()> pCheckAll)
{
    auto* page = new QWidget;
    cmdCheckAll_ = Named(new QPushButton(QStringLiteral("Check All Values")), "cmdCheckAll");
    cmdCheckAll_->setAutoDefault(false);
    connect(cmdCheckAll_, &QPushButton::clicked, this, std::move(pCheckAll));
    pTop->addStretch(1);
    pTop->addWidget(cmdCheckAll_);
    flxDataSet_ = MakePreviewGrid(QStringLiteral("flxDataSet"));
    lblModelledColumn_ = Named(new QLabel, "lblModelledColumn");
    // Plain text keeps a column heading that contains something like <b> from being rendered as
    // markup.
    lblModelledColumn_->setTextFormat(Qt::PlainText);
    lblRowNumbers_ = Named(new QLabel, "lblRowNumbers");
    lblRowNumbers_->setTextFormat(Qt::PlainText);
    lblRowNumbers_->setWordWrap(true);
    lblRowNumbers_->hide();
    lblOverMax_ = Named(new QLabel, "lblOverMax");
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(pTop);
    layout->addWidget(flxDataSet_, 1);
    layout->addWidget(lblModelledColumn_);
    layout->addWidget(lblRowNumbers_);
    layout->addWidget(lblOverMax_);
    return page;
}

void WizardFrame::showPreview(IDataSet3& pSet, int32_t pShown, const QString& pLastHeading, bool pEmptyRow,
                              const QString& pDependentMark, bool pTellRowNumbers)
{
    const int32_t rows = pSet.Rows();
    // If a later call throws, no caption from the previous data is left behind.
    lblOverMax_->clear();
    PreviewColumns columns = PreviewColumnsOf(pSet, pLastHeading, pDependentMark);
    columns.firstColumnCountsRows = pTellRowNumbers && FirstColumnCountsRows(pSet);
    lblModelledColumn_->setText(ModelledColumnLine(columns));
    lblRowNumbers_->setText(RowNumbersLine(columns, IsDatabaseSource()));
    lblRowNumbers_->setVisible(!lblRowNumbers_->text().isEmpty());
    FillPreviewGrid(*flxDataSet_, pSet, pShown, columns, pEmptyRow);
    lblOverMax_->setText(PreviewCaption(rows, pShown));
}

int WizardFrame::previewRows() const
{
    return flxDataSet_->rowCount();
}

int WizardFrame::previewColumns() const
{
    return flxDataSet_->columnCount();
}

void WizardFrame::selectPreviewCell(int pRow, int pColumn)
{
    flxDataSet_->setCurrentCell(pRow, pColumn);
    flxDataSet_->scrollToItem(flxDataSet_->item(pRow, pColumn), QAbstractItemView::PositionAtTop);
}

// The connection is tested on every entry, and a failure refuses the step. The page is prepared
// only while its flag is false.
bool WizardFrame::enterQueryStep(QueryStep& pPage, QueryPageFlags& pFlags)
{
    if (!databaseStep_->TestConnection(true, false))
        return false;
    // Comes before the flag is read, so a change it makes to the flag takes effect on this entry.
    pFlags.enterSource(databaseStep_->GetDatabaseConnectionString());
    // A reference into pFlags: success is remembered for later entries, while a failed preparation
    // leaves it false and the next entry tries again.
    bool& loaded = pFlags.queryLoaded(pPage.index());
    if (!loaded)
        loaded = pPage.PrepareQueryPage();
    return loaded;
}

void WizardFrame::ShowHelp()
{
    const QString folder = helpFolder();
    if (folder.isEmpty()) {
        shell::MsgBox(prompter_, QStringLiteral("Unable to display the Help file."), shell::MsgButtons::OK,
                      shell::MsgIcon::Information, windowTitle());
        return;
    }
    const auto step = static_cast<std::size_t>(CurrentStep_);
    // With three topics, steps 0 to 2 have their own and step 3 gets the default page.
    const QString topic = step < helpTopics_.size() ? helpTopics_[step] : QStringLiteral("default.htm");
    if (!shell::HelpViewer::ShowTopic(this, folder, topic))
        ShowErrorMessage(messages(), QStringLiteral("Help file not found."));
}

void WizardFrame::closeHelp()
{
    shell::HelpViewer::Close(this);
}

// Call it from a catch block, as it works on the exception being handled. Without an error object
// it returns false and reports nothing.
bool WizardFrame::reportCurrentError()
{
    if (errObj_ == nullptr)
        return false;
    return shell::reportCurrentError(*errObj_, kErrorSource).second;
}

void WizardFrame::loadCaptions(MissingEntry pMissing)
{
    LoadResStrings(*this, strings_, pMissing);
}

MessageTarget WizardFrame::messages()
{
    return MessageTarget{prompter_, title_};
}

void WizardFrame::showError(const QString& pMessage)
{
    ShowErrorMessage(messages(), pMessage);
}

// pWork runs on another thread unless work is already under way, so it must not touch widgets. The
// call returns when the work has ended and passes on its exception.
void WizardFrame::awayFromWindow(const QString& pText, const std::function<void()>& pWork)
{
    runAwayFromWindow(pText, pWork, false);
}

// The work receives a function that turns true once the user asks to stop, and has to poll it. The
// result is false if a stop was asked for, even when the work still ran to its end.
bool WizardFrame::stoppableAwayFromWindow(const QString& pText,
                                          const std::function<void(const std::function<bool()>&)>& pWork)
{
    stopAsked_ = false;
    runAwayFromWindow(
        pText, [&] { pWork([this] { return stopAsked_.load(); }); }, true);
    return !stopAsked_.exchange(false);
}

std::optional<QString> WizardFrame::withSeparatorHint(const QString& pText, const QString& pMessage,
                                                      const QString& pPath, bool pHasLabels, SeparatorEnum pChosen,
                                                      std::optional<std::int32_t> pTerminalCount)
{
    QString message = pMessage;
    const bool ended = !stoppableAwayFromWindow(pText, [&](const std::function<bool()>& pStop) {
        // Written on the work's thread and read below only after that thread has ended, so it
        // needs no lock.
        message = datafile::WithSeparatorHint(pMessage, pPath, pHasLabels, pChosen, pTerminalCount, pStop);
    });
    // No value means the user stopped the search, which differs from a message returned without a
    // hint.
    return ended ? std::nullopt : std::optional<QString>(message);
}

void WizardFrame::runAwayFromWindow(const QString& pText, const std::function<void()>& pWork, bool pStoppable)
{
    // Work started inside other work runs directly on the calling thread; the outer call keeps the
    // flags and restores the page.
    if (working_)
        return pWork();
    const shell::Hourglass wait(shell::Hourglass::Events::Hold);
    const auto step = static_cast<std::size_t>(CurrentStep_);
    QLabel* line = lblStep_.at(step);
    QWidget* page = pages_.at(step);
    const QString description = line->text();
    // The page's own flag is read because isEnabled() is also false under a disabled parent, and
    // restoring from that would disable the page itself.
    const bool pageDisabled = page->testAttribute(Qt::WA_ForceDisabled);
    std::vector<QPushButton*> enabled;
    // Only buttons that were enabled are noted, so the restore cannot switch on one that was off.
    for (QPushButton* button : cmdNav_)
        if (button->isEnabled())
            enabled.push_back(button);
    working_ = true;
    stoppable_ = pStoppable;
    // The guard also runs when the work's exception is rethrown, so the form does not stay locked.
    const auto restore = qScopeGuard([&] {
        working_ = false;
        stoppable_ = false;
        line->setText(description);
        page->setEnabled(!pageDisabled);
        for (QPushButton* button : enabled)
            button->setEnabled(true);
    });
    line->setText(pText);
    page->setEnabled(false);
    // Cancel alone stays live, and only for stoppable work.
    for (QPushButton* button : enabled)
        button->setEnabled(pStoppable && button == cmdNav_[1]);
    // User input is still processed while waiting, which lets Cancel arrive; working_ turns the
    // other navigation clicks away.
    RunAwayFromWindow(pWork, QEventLoop::AllEvents, workGate_);
}

// An exception counts as a failed check and gets one general message, without its own details. A
// plain false passes through with no message from here.
bool WizardFrame::dataFileChecksPass(const std::function<bool()>& pChecks)
{
    try {
        return pChecks();
    } catch (...) {
        showError(QStringLiteral("Invalid data in one of the data files."));
        return false;
    }
}

void WizardFrame::showMessage(const QString& pMessage, shell::MsgIcon pIcon)
{
    shell::MsgBox(prompter_, pMessage, shell::MsgButtons::OK, pIcon, title_);
}

}  // namespace wizardshared
