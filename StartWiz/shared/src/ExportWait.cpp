#include "wizardshared/ExportWait.h"

#include "platform/Odbc.h"
#include "platform/OdbcReaderThread.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMetaObject>
#include <QProgressDialog>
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
// window, asks for a cancel instead; pOnRequest is told whether the owner's close asked.
class CancelRequests final : public QObject {
public:
    CancelRequests(QWidget* pOwner, QWidget* pWaitWindow, std::function<void(bool)> pOnRequest)
        : owner_(pOwner), waitWindow_(pWaitWindow), onRequest_(std::move(pOnRequest))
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
            onRequest_(pWatched == owner_);
            return true;
        }
        // The dialog's own Escape would hide it, the read still waiting.
        if (pWatched == waitWindow_ && pEvent->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(pEvent)->key() == Qt::Key_Escape) {
            onRequest_(false);
            return true;
        }
        return QObject::eventFilter(pWatched, pEvent);
    }

private:
    QObject* owner_;
    QObject* waitWindow_;
    std::function<void(bool)> onRequest_;
};

}  // namespace

ExportWait::ExportWait(QWidget* pOwner, const QString& pTitle, int32_t pExpected, const QString& pText)
    : dialog_(new QProgressDialog(pText.isEmpty() ? countText(0) : pText, QStringLiteral("&Cancel"), 0,
                                  pExpected > 0 ? pExpected : 0, pOwner)),
      owner_(pOwner != nullptr ? pOwner->window() : nullptr),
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
    // Posted: the owner's handler that waited is still running, and may have something to say first.
    if (closeOwner_ && owner_ != nullptr)
        QMetaObject::invokeMethod(
            owner_.data(), [owner = owner_.data()] { owner->close(); }, Qt::QueuedConnection);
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
    if (dialog_ == nullptr)
        return;
    dialog_->setLabelText(CancellingText);
    // A cancel of the dialog's own (its cancel slot) hides it.
    dialog_->show();
}

void ExportWait::runOwned(std::function<void(const std::shared_ptr<platform::odbc::Interrupt>&, const Progress&)> pRead)
{
    const auto written = std::make_shared<std::atomic<int32_t>>(0);
    // Everything the thread uses is its own: it may outlive this wait.
    platform::odbc::ReaderThread reader(
        interrupt_, [interrupt = interrupt_, written, read = std::move(pRead)](platform::odbc::ReaderThread::Link&) {
            read(interrupt, [interrupt, written](int32_t pWritten) {
                written->store(pWritten, std::memory_order_relaxed);
                return !interrupt->triggered();
            });
        });
    if (!wait(reader, [&] { showCount(written->load(std::memory_order_relaxed)); }))
        throw platform::odbc::Cancelled();
}

bool ExportWait::wait(platform::odbc::ReaderThread& pReader, const std::function<void()>& pRound)
{
    const QPointer<QWidget> focus = QApplication::focusWidget();
    letGo_ = LetGo::No;
    // A cancel keeps the window up, saying so, until the read has ended: a server that does not
    // answer may hold the read's last call a while, and the owner is not to go on meanwhile. The
    // next cancel lets go of the read.
    const auto cancel = [&](bool pOwnerClose) {
        if (!pReader.stopped()) {
            pReader.stop();
            showCancelling();
        } else if (letGo_ == LetGo::No) {
            letGo_ = LetGo::ByUser;
            closeOwner_ = pOwnerClose;
            pReader.abandon();
        }
    };
    const CancelRequests requests(owner_, dialog_, cancel);
    // Cancel may be clicked meanwhile, whatever wait cursor the command put up.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    const auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    QObject context;
    if (dialog_ != nullptr) {
        QObject::connect(dialog_, &QProgressDialog::canceled, &context, [&] { cancel(false); });
        dialog_->show();
    }
    const bool ended = pReader.wait([&] { return letGo_ != LetGo::No; },
                                    [&] {
                                        // A cancel through the dialog's own slot.
                                        if (dialog_ != nullptr && dialog_->wasCanceled() && !pReader.stopped())
                                            cancel(false);
                                        else if (!pReader.stopped() && pRound)
                                            pRound();
                                    });
    // The wait also ends when the application quits: the read is let go then.
    std::exception_ptr failure;
    if (!ended && letGo_ == LetGo::No) {
        letGo_ = LetGo::ByQuit;
        pReader.abandon();
    }
    if (letGo_ == LetGo::No)
        failure = pReader.join();
    if (dialog_ != nullptr)
        dialog_->hide();
    // The owner gets the focus back that it had.
    if (owner_ != nullptr && owner_->isVisible()) {
        owner_->activateWindow();
        if (focus != nullptr && focus->window() == owner_)
            focus->setFocus();
    }
    if (failure)
        std::rethrow_exception(failure);
    return letGo_ == LetGo::No;
}

}  // namespace wizardshared
