#include "wizardshared/ExportWait.h"

#include "platform/Odbc.h"
#include "platform/OdbcReaderThread.h"

#include <QApplication>
#include <QEvent>
#include <QLocale>
#include <QProgressDialog>
#include <QPushButton>

#include <atomic>
#include <exception>

namespace wizardshared {

namespace {

QString countText(int32_t pWritten)
{
    return QStringLiteral("%1 records read.").arg(QLocale().toString(pWritten));
}

// Keeps a window open while a read runs: closing it cancels the read instead.
class CloseGuard final : public QObject {
public:
    CloseGuard(QWidget* pWindow, std::function<void()> pOnClose) : onClose_(std::move(pOnClose))
    {
        if (pWindow != nullptr)
            pWindow->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        if (pEvent->type() != QEvent::Close)
            return QObject::eventFilter(pWatched, pEvent);
        pEvent->ignore();
        onClose_();
        return true;
    }

private:
    std::function<void()> onClose_;
};

}  // namespace

ExportWait::ExportWait(QWidget* pOwner, const QString& pTitle, int32_t pExpected, const QString& pText)
    : dialog_(new QProgressDialog(pText.isEmpty() ? countText(0) : pText, QStringLiteral("&Cancel"), 0,
                                  pExpected > 0 ? pExpected : 0, pOwner)),
      text_(pText),
      interrupt_(std::make_shared<platform::odbc::Interrupt>())
{
    dialog_->setObjectName(QStringLiteral("frmExportWait"));
    dialog_->setWindowTitle(pTitle);
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(0);
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
}

ExportWait::~ExportWait()
{
    delete dialog_.data();
}

bool ExportWait::cancelled() const
{
    return interrupt_->triggered() || (dialog_ != nullptr && dialog_->wasCanceled());
}

void ExportWait::showCount(int32_t pWritten)
{
    if (dialog_ == nullptr || !text_.isEmpty())
        return;
    dialog_->setLabelText(countText(pWritten));
    if (dialog_->maximum() > 0)
        dialog_->setValue(std::min(pWritten, dialog_->maximum()));
}

void ExportWait::showCancelling()
{
    if (dialog_ == nullptr || dialog_->labelText() == CancellingText)
        return;
    dialog_->setLabelText(CancellingText);
    if (auto* button = dialog_->findChild<QPushButton*>())
        button->setEnabled(false);
    // A cancel of the dialog's own hides it.
    dialog_->show();
}

void ExportWait::run(const Read& pRead)
{
    std::atomic<int32_t> written = 0;
    const std::shared_ptr<platform::odbc::Interrupt> interrupt = interrupt_;
    const std::function<bool(int32_t)> progress = [&written, interrupt](int32_t pWritten) {
        written.store(pWritten, std::memory_order_relaxed);
        return !interrupt->triggered();
    };
    // The thread uses nothing of the windows; all it touches lives longer than the reader.
    platform::odbc::ReaderThread reader(interrupt,
                                        [&](platform::odbc::ReaderThread::Link&) { pRead(interrupt, progress); });
    const QPointer<QWidget> owner =
        dialog_ != nullptr && dialog_->parentWidget() != nullptr ? dialog_->parentWidget()->window() : nullptr;
    const QPointer<QWidget> focus = QApplication::focusWidget();
    // A cancel keeps the window up, saying so, until the read has ended: a server that does not
    // answer may hold the read's last call a while, and the owner is not to go on meanwhile.
    const auto cancel = [&reader, this] {
        reader.stop();
        showCancelling();
    };
    const CloseGuard guard(owner, cancel);
    QObject context;
    if (dialog_ != nullptr) {
        QObject::connect(dialog_, &QProgressDialog::canceled, &context, cancel);
        dialog_->show();
    }
    (void)reader.wait({}, [&] {
        if (cancelled())
            cancel();
        else
            showCount(written.load(std::memory_order_relaxed));
    });
    // The wait also ends when the application quits: the read, which uses the caller's objects,
    // is stopped and waited for then.
    const std::exception_ptr failure = reader.join();
    if (dialog_ != nullptr)
        dialog_->hide();
    // The owner gets the focus back that it had.
    if (owner != nullptr && owner->isVisible()) {
        owner->activateWindow();
        if (focus != nullptr && focus->window() == owner)
            focus->setFocus();
    }
    if (failure)
        std::rethrow_exception(failure);
}

}  // namespace wizardshared
