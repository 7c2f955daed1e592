#include "wizardshared/ExportWait.h"

#include "platform/Odbc.h"
#include "platform/OdbcReaderThread.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>

#include <atomic>
#include <exception>

namespace wizardshared {

namespace {

QString countText(int32_t pWritten)
{
    return QStringLiteral("%1 records read.").arg(QLocale().toString(pWritten));
}

// Keeps the owner and the wait window open while a read runs: closing either, or Escape on the wait
// window, asks for a cancel instead.
class CancelRequests final : public QObject {
public:
    CancelRequests(QWidget* pOwner, QWidget* pWaitWindow, std::function<void()> pOnRequest)
        : waitWindow_(pWaitWindow), onRequest_(std::move(pOnRequest))
    {
        for (QWidget* window : {pOwner, pWaitWindow})
            if (window != nullptr)
                window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Close) {
            pEvent->ignore();
            onRequest_();
            return true;
        }
        // The dialog's own Escape would hide it, the read still waiting.
        if (pWatched == waitWindow_ && pEvent->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(pEvent)->key() == Qt::Key_Escape) {
            onRequest_();
            return true;
        }
        return QObject::eventFilter(pWatched, pEvent);
    }

private:
    QObject* waitWindow_;
    std::function<void()> onRequest_;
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
    // Wide enough for its title: the window managers cut a title at the window's width.
    dialog_->setMinimumWidth(dialog_->fontMetrics().horizontalAdvance(pTitle) + 160);
    // A cancel keeps the window up: what it does is this class's (see wait).
    QObject::disconnect(dialog_, SIGNAL(canceled()), dialog_, SLOT(cancel()));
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

void ExportWait::showCancelling(bool pMayLetGo)
{
    if (dialog_ == nullptr)
        return;
    dialog_->setLabelText(CancellingText);
    // A read that holds whatever it uses may be let go by a second cancel; any other is waited for.
    if (auto* button = dialog_->findChild<QPushButton*>())
        button->setEnabled(pMayLetGo);
    // A cancel of the dialog's own (its cancel slot) hides it.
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
    (void)wait(reader, false, [&] { showCount(written.load(std::memory_order_relaxed)); });
}

void ExportWait::runOwned(std::function<void(const std::shared_ptr<platform::odbc::Interrupt>&)> pRead)
{
    platform::odbc::ReaderThread reader(interrupt_, [interrupt = interrupt_, read = std::move(pRead)](
                                                        platform::odbc::ReaderThread::Link&) { read(interrupt); });
    if (!wait(reader, true, {}))
        throw platform::odbc::Cancelled();
}

bool ExportWait::wait(platform::odbc::ReaderThread& pReader, bool pMayLetGo, const std::function<void()>& pRound)
{
    const QPointer<QWidget> owner =
        dialog_ != nullptr && dialog_->parentWidget() != nullptr ? dialog_->parentWidget()->window() : nullptr;
    const QPointer<QWidget> focus = QApplication::focusWidget();
    // A cancel keeps the window up, saying so, until the read has ended: a server that does not
    // answer may hold the read's last call a while, and the owner is not to go on meanwhile. A read
    // that may be let go is, at the next cancel.
    bool letGo = false;
    const auto cancel = [&] {
        if (!pReader.stopped()) {
            pReader.stop();
            showCancelling(pMayLetGo);
        } else if (pMayLetGo && !letGo) {
            letGo = true;
            pReader.abandon();
        }
    };
    const CancelRequests requests(owner, dialog_, cancel);
    // Cancel may be clicked meanwhile, whatever wait cursor the command put up.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    const auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    QObject context;
    if (dialog_ != nullptr) {
        QObject::connect(dialog_, &QProgressDialog::canceled, &context, cancel);
        dialog_->show();
    }
    const bool ended = pReader.wait([&] { return letGo; },
                                    [&] {
                                        // A cancel through the dialog's own slot.
                                        if (dialog_ != nullptr && dialog_->wasCanceled() && !pReader.stopped())
                                            cancel();
                                        else if (!pReader.stopped() && pRound)
                                            pRound();
                                    });
    // The wait also ends when the application quits: a read that uses the caller's objects is
    // stopped and waited for then, any other let go.
    std::exception_ptr failure;
    if (!ended && pMayLetGo && !letGo) {
        letGo = true;
        pReader.abandon();
    }
    if (!letGo)
        failure = pReader.join();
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
    return !letGo;
}

}  // namespace wizardshared
