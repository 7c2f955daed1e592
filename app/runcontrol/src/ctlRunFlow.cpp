// The run panel from Evolve or Optimize to the end of the run or of its chain.
#include "runcontrol/ctlRun.h"

#include "runcontrol/Chart.h"
#include "runcontrol/EvolutionSteps.h"
#include "runcontrol/EvolveFF.h"
#include "runcontrol/RunParameters.h"
#include "runcontrol/RunResults.h"
#include "runcontrol/RunTexts.h"
#include "runcontrol/StopCondition.h"

#include "StatusBanner.h"

#include "shell/IPanelHost.h"
#include "shell/NumberBox.h"
#include "shell/core/ErrorReport.h"
#include "shell/core/LoadingScope.h"
#include "shell/core/NumberEntry.h"
#include "shell/core/RunFiles.h"
#include "shell/core/RunSharedFunctions.h"
#include "shell/core/ShellContext.h"
#include "shell/core/VariantNumbers.h"
#include "shell/frmWait.h"

#include "datasets/LocaleNumber.h"
#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"
#include "utilities/IDictionary.h"

#include "utilities/PassOver.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

namespace runcontrol {

// ---- stop condition ----

std::int32_t ctlRun::StopCondition()
{
    return cmbStopCondition_->currentIndex();
}

double ctlRun::StopConditionValue()
{
    double value = -1;
    shell::runReported(context_.errObj(), QStringLiteral("DOVRegressionTool_ctlRunner_StopConditionValue"),
                       shell::OnFailure::Raise, [&] {
                           const StopValueCheck check =
                               CheckStopValue(txtStopValue_->text(), StopCondition(), lblVal_[6]->text());
                           if (!check.Message.isEmpty()) {
                               showMessage(check.Message, static_cast<int>(shell::MsgIcon::Critical));
                               txtStopValue_->setFocus();
                               return;
                           }
                           if (check.Text != txtStopValue_->text())
                               txtStopValue_->setText(check.Text);
                           value = check.Value;
                       });
    return value;
}

void ctlRun::UpdateStopValueField()
{
    const std::int32_t condition = StopCondition();
    if (condition == scMaxFitness) {
        if (boundRun_)
            txtStopValue_->setText(NumberText(boundRun_->MaxFitness(dsTrainingSet)));
        txtStopValue_->setEnabled(false);
    } else {
        txtStopValue_->setEnabled(true);
    }
    const QString text = StopValueFieldText(txtStopValue_->text(), condition);
    if (text != txtStopValue_->text())
        txtStopValue_->setText(text);
}

void ctlRun::cmbStopCondition_Click()
{
    if (loading_)
        return;
    shell::runReported(context_.errObj(), QStringLiteral("DOVRegressionTool_ctlRunner_cmbStopCondition_Click"),
                       shell::OnFailure::Clear, [&] {
                           UpdateStopValueField();
                           PanelSettingChanged();
                       });
}

void ctlRun::txtStopValue_Change()
{
    if (loading_)
        return;
    shell::runReported(context_.errObj(), QStringLiteral("DOVRegressionTool_ctlRunner_txtStopValue_Change"),
                       shell::OnFailure::Clear, [&] {
                           // A text left unfinished is settled by txtStopValue_Left, which runs after this.
                           if (!TypedStopValue(txtStopValue_->text(), StopCondition())) {
                               if (!shell::isUnfinishedNumber(txtStopValue_->text(), LocaleNumber()))
                                   RefuseStopValue();
                               return;
                           }
                           const QString text = EditedStopValueText(txtStopValue_->text());
                           if (text != txtStopValue_->text())
                               txtStopValue_->setText(text);
                           PanelSettingChanged();
                       });
}

void ctlRun::txtStopValue_Left()
{
    if (loading_ || !boundRun_)
        return;
    const QString stored = StoredStopValueText();
    if (txtStopValue_->text() == stored)
        return;
    const std::optional<double> shown = TypedStopValue(txtStopValue_->text(), StopCondition());
    if (!shown) {
        RefuseStopValue();
        return;
    }
    // ".5", "5." or a pasted " 0,5 " shows as the run holds it.
    if (shown == NumberIn(stored)) {
        const shell::LoadingScope loading(loading_);
        txtStopValue_->setText(stored);
    }
}

void ctlRun::RefuseStopValue()
{
    // The box goes back to what it held before the refused number was typed (its change handling
    // writes that back), else to the stored value.
    const std::int32_t condition = StopCondition();
    shell::RefuseCommittedText(
        *txtStopValue_, [condition](const QString& pText) { return TypedStopValue(pText, condition).has_value(); },
        StoredStopValueText(),
        [this, condition](const QString& pKept) {
            const QString text = txtStopValue_->text();
            // A number refused lies above the range of the condition shown.
            if (shell::enteredNumber(text, LocaleNumber())) {
                const StopValueRange range = StopValueRangeOf(condition, lblVal_[6]->text());
                return shell::OutOfRangeNumberText(text, range.Minimum, range.Maximum, QStringLiteral("the field"),
                                                   pKept);
            }
            return shell::RefusedNumberText(text, false, QStringLiteral("the field"), pKept);
        },
        [this](const QString& pStored) {
            const shell::LoadingScope loading(loading_);
            txtStopValue_->setText(pStored);
        });
}

QString ctlRun::StoredStopValueText() const
{
    const std::optional<double> stored =
        boundRun_ ? NumberIn(ParameterText(QStringLiteral("run_status#StopValue"), *boundRun_)) : std::nullopt;
    return stored ? LocaleNumber().write(*stored) : QString();
}

void ctlRun::showMessage(const QString& pText, int pIcon)
{
    shell::MsgBox(context_.prompter(), pText, shell::MsgButtons::OK, static_cast<shell::MsgIcon>(pIcon));
}

// ---- a click of Evolve or Optimize ----

// The runs of a complexity chain follow each other in this loop, each after the previous one has
// ended, so the chain never deepens the call stack.
void ctlRun::cmdResAction_Click(std::int32_t pIndex)
{
    if (running_ || !boundRun_)
        return;
    // A number typed into a box (the stop value) is settled before the run reads its settings.
    shell::CommitNumberBoxes(*window());
    stopPressed_ = false;
    engineStarts_ = 0;
    std::exception_ptr failure;
    bool ended = false;
    try {
        // A refused first start leaves the panel as it was; a refused restart ends the chain.
        ended = flow_.Chain(boundRun_, *this, *this, pIndex == 1);
    } catch (...) {
        failure = std::current_exception();
        ended = true;
        // What the panel shows of a run that failed on its way is the run's: a later save writes it.
        if (running_)
            passOver("keeping the shown figures in the run: the failure is reported either way",
                     [&] { SavePanelValues(); });
    }
    if (ended) {
        const std::exception_ptr endFailure = endOfRunSteps();
        if (!failure)
            failure = endFailure;
    }
    if (failure) {
        const QString work = boundRun_ ? boundRun_->Path() : QString();
        shell::runReported(context_.errObj(), QStringLiteral("DOVRegressionTool_ctlRunner_cmdResAction_Click"),
                           shell::OnFailure::Clear,
                           [&] { throw shell::WorkFileFailure(shell::toNumberedError(failure), work); });
    }
}

// ---- the steps of a start, as the evolution flow tells them ----

shell::Prompter& ctlRun::HostPrompter()
{
    return context_.prompter();
}

bool ctlRun::StartAllowed()
{
    return StopConditionValue() >= 0;
}

void ctlRun::StartRefused(const StepMessage& pMessage, bool /*pRestart*/)
{
    if (!pMessage.Text.isEmpty())
        showMessage(pMessage.Text, static_cast<int>(pMessage.Icon));
}

void ctlRun::Starting()
{
    // A start the engine refuses before its first generation puts these back.
    before_ = panelBefore();
    host_.BeforeRunStarts(*this);
    running_ = true;
    SetRunningState();
    showCaptions(true, true, 0);
    showNote({});
    cmdStop_->setFocus();
}

// A seed the engine could not score, or of zero fitness, is told; the panel is then idle again,
// or the chain ends.
void ctlRun::SeedRefused(const StepMessage& pMessage, bool pRestart)
{
    showMessage(pMessage.Text, static_cast<int>(pMessage.Icon));
    if (!pRestart) {
        running_ = false;
        SetIdleState();
        host_.RunFinished(*this, boundRun_);
    }
    restoreAfterFailedStart(*before_);
}

void ctlRun::EngineStarting()
{
    cmdStop_->setEnabled(true);
    InitChart();
    // A restart of a chain goes on from the figures of the run before it.
    figures_.Start(*boundRun_, engineStarts_++ > 0);
    SetRunningState();
    lblVal_[4]->setText(figures_.ChangedGeneration());
    lblVal_[5]->setText(figures_.ChangeTime());
    ContinueFlag_ = 1;
    FirstReportPending_ = true;
}

void ctlRun::EngineEnded(std::int32_t /*pResult*/, const ResultHandling& pHandling,
                         const std::optional<TimeSeriesTestingTexts>& pTesting)
{
    if (FirstReportPending_ && pHandling.Kind == ResultKind::Message)
        restoreAfterFailedStart(*before_);
    switch (pHandling.Kind) {
    case ResultKind::Processed:
        if (boundRun_->ProblemCategory() == TimeSeries) {
            lblTestFitness_->setText(pTesting ? pTesting->Fitness : QStringLiteral(" --"));
            lblTestRsquare_->setText(pTesting ? pTesting->RSquare : QStringLiteral(" --"));
            lblTestMaxFitness_->setText(pTesting ? pTesting->MaxFitness : QStringLiteral(" --"));
        }
        break;
    case ResultKind::Message:
        showMessage(pHandling.Text, static_cast<int>(pHandling.Icon));
        break;
    case ResultKind::Ignored:
        break;
    }
}

ctlRun::PanelBefore ctlRun::panelBefore() const
{
    Run& run = *boundRun_;
    PanelBefore before{std::dynamic_pointer_cast<IDictionary>(run.Parameters()->Clone()), run.IsDirty(), {}};
    // The chart's own labels come with its data.
    for (QLabel* label : findChildren<QLabel*>())
        if (!rtChart_->isAncestorOf(label))
            before.labels.push_back({label, label->text(), label->isHidden()});
    return before;
}

// No evolution ran (the engine refused the start, or the seed): the run gets back its parameters
// (the mark of a changed basis among them) and its changed state, the panel its chart from them
// and every text it showed.
void ctlRun::restoreAfterFailedStart(const PanelBefore& pBefore)
{
    Run& run = *boundRun_;
    if (pBefore.parameters)
        run.Parameters()->BulkUpdateAdd(*pBefore.parameters);
    run.Save(run.Path(), pwParameters);
    fill(boundRun_);
    const shell::LoadingScope loading(loading_);
    for (const PanelBefore::Label& shown : pBefore.labels) {
        shown.label->setText(shown.text);
        shown.label->setHidden(shown.hidden);
    }
    run.SetIsDirty(pBefore.dirty);
}

// After each run of a chain, another follows unless Stop was pressed.
bool ctlRun::ChainGoesOn(ChainStep pStep)
{
    HideStatus();
    ShowStatus(pStep == ChainStep::ComplexityIncreased ? QStringLiteral("Increasing Complexity...")
                                                       : QStringLiteral("Creating Mass Extinction..."));
    closeTestingProgress();
    return !stopPressed_;
}

// The end of a run or of its chain: every step runs, whatever failed before; the first failure
// is handed back.
std::exception_ptr ctlRun::endOfRunSteps()
{
    std::exception_ptr failure;
    auto step = [&](auto&& body) {
        try {
            body();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    };
    step([&] { aci_.EndChain(); });
    step([&] { closeTestingProgress(); });
    step([&] { HideStatus(); });
    step([&] {
        running_ = false;
        SetIdleState();
    });
    step([&] { host_.RunFinished(*this, boundRun_); });
    step([&] { cmdResAction_[1]->setFocus(); });
    return failure;
}

void ctlRun::SetRunningState()
{
    cmdResAction_[0]->setEnabled(false);
    cmdResAction_[1]->setEnabled(false);
    cmbStopCondition_->setEnabled(false);
    cmdStop_->setEnabled(true);
}

// Optimize needs a current model to start from.
void ctlRun::SetIdleState()
{
    cmdResAction_[0]->setEnabled(true);
    cmdResAction_[1]->setEnabled(hasReadyModel());
    cmdStop_->setEnabled(false);
    cmbStopCondition_->setEnabled(true);
    if (banner_->Visible())
        HideStatus();
}

bool ctlRun::hasReadyModel() const
{
    if (!boundRun_ || !boundRun_->HasModels())
        return false;
    const std::shared_ptr<Model> current = boundRun_->RunModels()->CurrentModel();
    return current && current->IsReady();
}

// ---- the end of one run, called by the evolution driver ----

void ctlRun::EndRun()
{
    ContinueFlag_ = 0;
    lblTrainFitness_->setText(lblVal_[1]->text());
    lblTrainRsquare_->setText(lblVal_[2]->text());
    lblTrainMaxFitness_->setText(lblVal_[6]->text());
    auto isZero = [](const QString& text) { return NumberIn(text) == 0.0; };
    if (StopCondition() == scGenerationNumber && isZero(txtStopValue_->text()) && isZero(lblVal_[4]->text()) &&
        isZero(lblVal_[0]->text()))
        lblActualGeneration_->setText(QStringLiteral("Generation:"));
    showFirstPopulationNote();
    // A run the complexity increase stopped leaves the parameters to the next run of its chain.
    const bool chainGoesOn = aci_.Enabled() && aci_.Stopped();
    if (!chainGoesOn)
        SavePanelValues();
    FormatLabels();
    if (!chainGoesOn)
        PanelSettingChanged();
}

}  // namespace runcontrol
