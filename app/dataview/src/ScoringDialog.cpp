/*
 * Carries a scoring form from the check of its run's model through idle, running and stopping.
 * RunScoring frames a run; within it ScoreBlocks reads samples block by block, scores them, writes
 * them to the device that WriteOutput hands over and passes the results to ShowRow. Rows are
 * written on the window's thread, so a click gets through only while events are processed, and
 * Stop merely raises stop_, which the loops test between rows. A close during a run is put off
 * through closeAfterRun_ until the run has unwound.
 */
#include "dataview/ScoringDialog.h"

#include "dataview/ScoringOutput.h"

#include "datasets/LocaleNumber.h"
#include "dataview/ScoringServices.h"
#include "objectmodel/Errors.h"
#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"
#include "shell/core/ErrorReport.h"
#include "shell/core/Prompter.h"
#include "shell/core/SettingsKeys.h"
#include "shell/core/SettingsStore.h"
#include "shell/core/ShellContext.h"

#include "utilities/OutputFiles.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QIODevice>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <exception>

namespace dataview {

namespace keys = shell::settings;

ScoringServices::ScoringServices(shell::ShellContext& pContext)
    : ScoringServices(pContext.prompter(), pContext.errObj(), pContext.settings())
{
}

ScoringDialog::ScoringDialog(const ScoringServices& pContext, const QString& pFormName, const QString& pChooserHandler,
                             QWidget* pParent)
    : QDialog(pParent),
      context_(pContext),
      chkUseLabels_(new QCheckBox(QStringLiteral("&Use Labels"))),
      frOutFile_(
          new ScoringOutputFrame(pContext, QStringLiteral("DOVRegressionTool_") + pFormName + u'_', pChooserHandler)),
      cmdStart_(new QPushButton(QStringLiteral("&Start"))),
      cmdStop_(new QPushButton(StopText)),
      cmdClose_(new QPushButton(QStringLiteral("&Close"))),
      results_(new ScoringResults),
      sourcePrefix_(QStringLiteral("DOVRegressionTool_") + pFormName + u'_')
{
    setObjectName(pFormName);
    chkUseLabels_->setObjectName(QStringLiteral("chkUseLabels"));
    cmdStart_->setObjectName(QStringLiteral("cmdStart"));
    cmdStop_->setObjectName(QStringLiteral("cmdStop"));
    cmdClose_->setObjectName(QStringLiteral("cmdClose"));
    cmdStart_->setDefault(true);
    cmdStop_->setAutoDefault(false);
    cmdClose_->setAutoDefault(false);
    // The column of buttons is as wide as Stop while the run stops, so that nothing moves then.
    cmdStop_->setText(StoppingText);
    // Measured while the button still carries StoppingText; SetIdleState below puts StopText back.
    const int buttonWidth = cmdStop_->sizeHint().width();
    for (QPushButton* button : {cmdStart_, cmdStop_, cmdClose_})
        button->setMinimumWidth(buttonWidth);
    chkUseLabels_->setChecked(context_.settings().read(keys::CalculationUseLabels).trimmed() == u"1");
    SetIdleState();

    connect(chkUseLabels_, &QCheckBox::clicked, this, &ScoringDialog::chkUseLabels_Click);
    connect(cmdStop_, &QPushButton::clicked, this, &ScoringDialog::Stop);
    connect(cmdClose_, &QPushButton::clicked, this, &ScoringDialog::reject);
}

QString ScoringDialog::source(const char* pHandler) const
{
    return sourcePrefix_ + QLatin1String(pHandler);
}

// run_ is taken over only after the model check, so a refused run leaves the form without it.
// pMore runs inside the same report, so a failure in the derived form's own setup is reported
// under "Init" and raised as well.
void ScoringDialog::InitRun(std::shared_ptr<Run> pRun, const std::function<void()>& pMore)
{
    shell::runReported(context_.errObj(), source("Init"), shell::OnFailure::Raise, [&] {
        const std::shared_ptr<Models> models = pRun ? pRun->RunModels() : nullptr;
        if (!models || !models->HasModels() || !models->CurrentModel() || !models->CurrentModel()->IsReady())
            throw NumberedError(ErrParametersNotReady, source("Init"),
                                QStringLiteral("The run has no model ready for scoring."));
        run_ = std::move(pRun);
        results_->txtResults(0).setText(run_->Name());
        if (pMore)
            pMore();
    });
}

// Call once, as a widget takes only one layout. The output frame goes below the frames that the
// derived form has already put into pFrames; installing the layout also makes this dialog the
// parent of the controls, which were created without one.
void ScoringDialog::Arrange(QBoxLayout* pFrames, QWidget* pBelow)
{
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdStart_);
    buttons->addWidget(cmdStop_);
    buttons->addWidget(cmdClose_);
    buttons->addStretch();
    pFrames->addWidget(frOutFile_);
    auto* top = new QHBoxLayout;
    top->addLayout(pFrames, 1);
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(results_);
    if (pBelow != nullptr)
        layout->addWidget(pBelow);
}

void ScoringDialog::Refuse(const QString& pMessage, QWidget* pFocus)
{
    shell::MsgBox(context_.prompter(), pMessage, shell::MsgButtons::OK, shell::MsgIcon::Critical);
    pFocus->setFocus();
}

// Each result is remembered but drawn only when ShowInterval has passed since the last drawing.
// The first row of a run is drawn at once, because SetRunningState invalidates shown_; a last row
// that was skipped is drawn by RunScoring's guard.
void ScoringDialog::ShowRow(int64_t pRow, const QVariant& pResult)
{
    lastRow_ = pRow;
    lastResult_ = pResult;
    rowShown_ = false;
    // Showing a row is what costs; Stop is only seen here, so a run always stops at a shown row.
    if (running_ && shown_.isValid() && shown_.elapsed() < ShowInterval)
        return;
    shown_.start();
    QCoreApplication::processEvents();
    DrawLastRow();
    QCoreApplication::processEvents();
}

void ScoringDialog::DrawLastRow()
{
    if (rowShown_)
        return;
    rowShown_ = true;
    results_->txtResults(1).setText(QString::number(lastRow_));
    results_->txtResults(2).setText(lastResult_.typeId() == QMetaType::Double
                                        ? LocaleNumber().write(lastResult_.toDouble())
                                        : lastResult_.toString());
    // Updates of results_ are off during a run, and repaint() does nothing while they are; they
    // are let through for just these two boxes and then set back to fit running_.
    results_->setUpdatesEnabled(true);
    results_->txtResults(1).repaint();
    results_->txtResults(2).repaint();
    results_->setUpdatesEnabled(!running_);
}

// Alternates between filling the block and writing it out. Row numbers count samples, not lines:
// for a sample, an empty line and a sample, the boxes show 1 and then 2. After a stop, rows
// already scored but not yet written are dropped.
void ScoringDialog::ScoreBlocks(SharedScoring::SampleBlock& pBlock, const QString& pCode, QIODevice& pOutput,
                                const std::function<bool(SharedScoring::SampleBlock&)>& pReadRow)
{
    int64_t row = 0;
    bool more = true;
    while (more && !stop_) {
        std::exception_ptr failure;
        try {
            while (!pBlock.full() && (more = pReadRow(pBlock)))
                ;
        } catch (...) {
            // Kept rather than passed on at once, so that the rows of this block read before the
            // failure still get scored and written; clearing `more` makes this the last pass.
            failure = std::current_exception();
            more = false;
        }
        if (pBlock.filled()) {
            pBlock.score(pCode, sctModel_);
            while (pBlock.pending() && !stop_) {
                // An empty line is written but shown nowhere: it is no sample.
                const QVariant result = pBlock.writeNext(pOutput);
                if (result.isValid())
                    ShowRow(++row, result);
            }
        }
        // The rows read before a failed read are written first; a stop before them ends the run
        // as it would have before that row was read.
        if (failure && !stop_)
            std::rethrow_exception(failure);
    }
}

// A failure in pWrite is held back until writeOutputFile has returned, so the rows written so far
// go through the same commit as a whole run. If writeOutputFile itself throws, its error is the
// one that gets out and the held one is dropped.
void ScoringDialog::WriteOutput(const QString& pSource, const QString& pPath,
                                const std::function<void(QIODevice&)>& pWrite)
{
    std::exception_ptr failure;
    writeOutputFile(pSource, pPath, openRunFiles_, [&](QIODevice& output) {
        try {
            pWrite(output);
        } catch (...) {
            // A failed write of the file fails its commit, which tells the cause with the file.
            failure = std::current_exception();
        }
    });
    if (failure)
        std::rethrow_exception(failure);
}

bool ScoringDialog::OutputIsOpenRunFile() const
{
    return isOpenRunFile(frOutFile_->txtOutputPath().text(), openRunFiles_);
}

void ScoringDialog::chkUseLabels_Click()
{
    shell::runReported(context_.errObj(), source("chkUseLabels_Click"), shell::OnFailure::Clear, [&] {
        context_.settings().write(keys::CalculationUseLabels,
                                  chkUseLabels_->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    });
}

void ScoringDialog::RunScoring(const std::function<void()>& pRun)
{
    // A guard, so that the form also returns to idle when pRun throws. The order matters: the last
    // row is drawn first, and closing comes last, once running_ is false. Clearing closeAfterRun_
    // while reading it keeps a later run from closing the form.
    struct Idle {
        ScoringDialog& form;
        ~Idle()
        {
            form.DrawLastRow();
            form.SetInputEnabled(true);
            form.SetIdleState();
            if (std::exchange(form.closeAfterRun_, false))
                form.QDialog::reject();
        }
    };
    // Left over from a stopped run, it would end ScoreBlocks before its first row.
    stop_ = false;
    // The boxes show only this run's rows: none until its first.
    lastRow_ = 0;
    lastResult_ = QVariant();
    // Nothing is waiting to be drawn: a run that ends without a row leaves the boxes empty instead
    // of showing row 0.
    rowShown_ = true;
    for (int box : {1, 2}) {
        results_->txtResults(box).clear();
        results_->txtResults(box).repaint();
    }
    // Comes after the boxes are cleared, since it turns their updates off.
    SetRunningState();
    Idle idle{*this};
    pRun();
}

// The derived form's inputs are not enabled here but in RunScoring: the constructor calls this
// too, when a virtual call cannot yet reach the derived class.
void ScoringDialog::SetIdleState()
{
    running_ = false;
    results_->setUpdatesEnabled(true);
    cmdStart_->setEnabled(true);
    cmdStop_->setEnabled(false);
    cmdStop_->setText(StopText);
    cmdClose_->setEnabled(true);
    frOutFile_->setEnabled(true);
}

void ScoringDialog::SetRunningState()
{
    running_ = true;
    shown_.invalidate();
    results_->setUpdatesEnabled(false);
    cmdStart_->setEnabled(false);
    cmdStop_->setEnabled(true);
    cmdClose_->setEnabled(false);
    frOutFile_->setEnabled(false);
    SetInputEnabled(false);
}

void ScoringDialog::Stop()
{
    // Set before OnStop, so whatever that call sets off already finds the run stopping.
    stop_ = true;
    OnStop();
    // The run ends once its source lets go, which a server that does not answer may delay: the
    // form says that it stops, and Close is the way out that does not wait.
    if (running_) {
        cmdStop_->setEnabled(false);
        cmdStop_->setText(StoppingText);
        cmdClose_->setEnabled(true);
    }
}

// The run is still on the call stack below this event, so the form cannot close yet; RunScoring's
// guard does it. The first close asks the run to stop, and a close after that, or after Stop,
// calls OnLetGo.
void ScoringDialog::CloseWhileRunning()
{
    // A run that stops already is let go; the first close stops it as Stop does.
    if (stop_)
        OnLetGo();
    else
        Stop();
    closeAfterRun_ = true;
}

void ScoringDialog::reject()
{
    if (running_)
        return CloseWhileRunning();
    QDialog::reject();
}

// Fits the height to wrapped text that appears or goes, and gives back only what it added itself.
// At height 400 with 430 needed, grownFrom_ becomes 400 and the form 430 high; when 380 is enough
// again, it returns to 400, not 380. If the height is no longer grownTo_, someone else has resized
// the form, and that height is kept.
bool ScoringDialog::event(QEvent* pEvent)
{
    const bool handled = QDialog::event(pEvent);
    if (pEvent->type() == QEvent::LayoutRequest) {
        const int needed = heightForWidth(width());
        if (grownFrom_ > 0 && height() != grownTo_)
            grownFrom_ = 0;
        if (needed > height()) {
            grownFrom_ = grownFrom_ > 0 ? grownFrom_ : height();
            grownTo_ = needed;
            resize(width(), needed);
        } else if (grownFrom_ > 0 && needed < height()) {
            grownTo_ = std::max(needed, grownFrom_);
            resize(width(), grownTo_);
            if (grownTo_ == grownFrom_)
                grownFrom_ = 0;
        }
    }
    return handled;
}

void ScoringDialog::closeEvent(QCloseEvent* pEvent)
{
    if (running_) {
        CloseWhileRunning();
        // A close event is accepted unless told otherwise, and the window would vanish with its
        // run still going.
        pEvent->ignore();
        return;
    }
    QDialog::closeEvent(pEvent);
}

}  // namespace dataview
