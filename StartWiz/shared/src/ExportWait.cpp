#include "wizardshared/ExportWait.h"

#include "platform/Odbc.h"
#include "platform/OdbcReaderThread.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QLocale>
#include <QProgressDialog>
#include <QTimer>

#include <atomic>
#include <exception>

namespace wizardshared {

namespace {

constexpr int RedrawInterval = 50;  // milliseconds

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

void ExportWait::run(const Read& pRead)
{
    std::atomic<int32_t> written = 0;
    const std::shared_ptr<platform::odbc::Interrupt> interrupt = interrupt_;
    const std::function<bool(int32_t)> progress = [&written, interrupt](int32_t pWritten) {
        written.store(pWritten, std::memory_order_relaxed);
        return !interrupt->triggered();
    };
    // The thread uses nothing of the windows; all it touches lives longer than the reader.
    platform::odbc::ReaderThread reader(interrupt, [&] { pRead(interrupt, progress); });

    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        // Cancel again on every tick: a statement that had not reached its driver at the first
        // cancel is stopped by the next.
        if (cancelled())
            interrupt->trigger();
        showCount(written.load(std::memory_order_relaxed));
        if (reader.done())
            loop.quit();
    });
    const QPointer<QWidget> owner =
        dialog_ != nullptr && dialog_->parentWidget() != nullptr ? dialog_->parentWidget()->window() : nullptr;
    const QPointer<QWidget> focus = QApplication::focusWidget();
    const CloseGuard guard(owner, [interrupt] { interrupt->trigger(); });
    if (dialog_ != nullptr) {
        QObject::connect(dialog_, &QProgressDialog::canceled, &loop, [interrupt] { interrupt->trigger(); });
        dialog_->show();
    }
    tick.start(RedrawInterval);
    if (!reader.done())
        loop.exec();
    // The loop can also end because the application quits: the read is stopped then.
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
