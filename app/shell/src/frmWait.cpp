/*
 * Provides two wait boxes: one with a progress bar and a Cancel button, and a plain one with only
 * a message. Work is expected to run on the GUI thread: ShowWaitForm opens the box, the working
 * loop calls Increment for each step, and CloseWaitForm removes it. Cancelling neither closes the
 * box nor stops the work; it sets Cancelled and clears KeepRunning, which the loop has to test.
 */
#include "shell/frmWait.h"

#include <utilities/SettingsStore.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

namespace shell {

namespace {

constexpr qint64 ShowInterval = 50;  // milliseconds between two redraws of the progress

}  // namespace

frmWait::frmWait(QWidget* pParent)
    : QDialog(pParent), pBar_(new QProgressBar), lblValue_(new QLabel), cmdStop_(new QPushButton(tr("&Cancel")))
{
    setObjectName(QStringLiteral("frmWait"));
    pBar_->setObjectName(QStringLiteral("pBar"));
    lblValue_->setObjectName(QStringLiteral("lblValue"));
    cmdStop_->setObjectName(QStringLiteral("cmdStop"));
    setWindowTitle(QStringLiteral(" "));
    pBar_->setRange(0, 100);
    pBar_->setValue(0);
    pBar_->setTextVisible(false);
    pBar_->setMinimumWidth(320);
    // Keeps the Enter key from pressing Cancel by way of the dialog's default button.
    cmdStop_->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdStop_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pBar_);
    layout->addWidget(lblValue_);
    layout->addLayout(buttons);
    setSizeGripEnabled(false);

    connect(cmdStop_, &QPushButton::clicked, this, &frmWait::cancel);
}

frmWait::~frmWait() = default;

// The button, the Escape key and the window's close box all end here, so the flags are set the
// same way for each.
void frmWait::cancel()
{
    Cancelled = true;
    KeepRunning = false;
}

// QDialog calls this for Escape and would hide the box; the override keeps it up until its owner
// closes it.
void frmWait::reject()
{
    cancel();
}

void frmWait::closeEvent(QCloseEvent* pEvent)
{
    cancel();
    // Ignoring the event leaves the window open while the work winds down.
    pEvent->ignore();
}

void frmWait::setProgress(int value)
{
    // A value outside the bar's range leaves it as it is.
    if (value >= pBar_->minimum() && value <= pBar_->maximum()) {
        value_ = value;
        pBar_->setValue(value);
    }
}

void frmWait::SetMaxValue(std::int32_t pValue)
{
    // With minimum and maximum both 0, QProgressBar shows a busy indicator instead of progress, so
    // 0 becomes 1.
    pBar_->setMaximum(pValue == 0 ? 1 : pValue);
    // A value the new range no longer holds goes back to the minimum: at 80, a new maximum of 50
    // resets a bar that starts at 0 to 0.
    if (value_ < pBar_->minimum() || value_ > pBar_->maximum())
        setProgress(pBar_->minimum());
}

void frmWait::SetMinValue(std::int32_t pValue)
{
    pBar_->setMinimum(pValue);
    if (value_ < pBar_->minimum() || value_ > pBar_->maximum())
        setProgress(pBar_->minimum());
}

void frmWait::SetFormCaption(const QString& pCaption)
{
    setWindowTitle(pCaption);
}

void frmWait::SetCaptionText(const QString& pText)
{
    captionText_ = pText;
}

void frmWait::Init()
{
    // If 1 lies outside the range, setProgress ignores it and the old value stays.
    setProgress(1);
}

void frmWait::Reset()
{
    Init();
}

void frmWait::Increment()
{
    if (value_ < pBar_->maximum()) {
        // value_ counts every step while the drawn bar may lag behind it. shown_ is not valid
        // before its first start, so the first step is drawn at once.
        ++value_;
        // The bar and the count are drawn at most every 50 ms, and at the maximum.
        if (value_ == pBar_->maximum() || !shown_.isValid() || shown_.elapsed() >= ShowInterval) {
            pBar_->setValue(value_);
            lblValue_->setText(QString::number(value_) + captionText_);
            // Paints the count immediately, without waiting for a queued paint event.
            lblValue_->repaint();
            shown_.start();
        }
    }
    // Runs on every call, drawn or not, so that a click on Cancel has set the flags before the
    // caller tests them. Other waiting events are handled here too, so their handlers can run in
    // the middle of the work.
    QCoreApplication::processEvents();
}

void ShowWaitForm(std::unique_ptr<frmWait>& pForm, std::int32_t pMinValue, std::int32_t pMaxValue,
                  const QString& pCaption, const QString& pText, QWidget* pOwner)
{
    // Owned by the window (kept in front of it), not by its object tree: pForm deletes it.
    pForm = std::make_unique<frmWait>();
    // The minimum goes first. One above the initial maximum of 100, say 200, makes QProgressBar
    // raise the maximum to 200 until the next line sets the real one.
    pForm->SetMinValue(pMinValue);
    pForm->SetMaxValue(pMaxValue);
    pForm->SetFormCaption(pCaption);
    pForm->SetCaptionText(pText);
    pForm->setModal(false);
    if (pOwner) {
        // Asking for the id creates the native window, without which windowHandle() would still be
        // null before show().
        pForm->winId();
        if (QWindow* owner = pOwner->window()->windowHandle())
            pForm->windowHandle()->setTransientParent(owner);
    }
    pForm->show();
    QCoreApplication::processEvents();
}

void CloseWaitForm(std::unique_ptr<frmWait>& pForm)
{
    if (!pForm)
        return;
    pForm->hide();
    // The pointer is empty before events are processed, so a handler that runs then finds no form.
    // A second call returns at the test above.
    pForm.reset();
    QCoreApplication::processEvents();
}

// The message is only a default; a caller can replace it through lblMessage(), as the conversion
// of run files does.
frmWaitNoStop::frmWaitNoStop(QWidget* pParent)
    : QDialog(pParent), lblMessage_(new QLabel(tr("Creating new Run. Please wait...")))
{
    setObjectName(QStringLiteral("frmWaitNoStop"));
    lblMessage_->setObjectName(QStringLiteral("lblMessage"));
    setWindowTitle(QString::fromLatin1(ApplicationTitle));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblMessage_);
    layout->setContentsMargins(24, 18, 24, 18);
}

frmWaitNoStop::~frmWaitNoStop() = default;

}  // namespace shell
