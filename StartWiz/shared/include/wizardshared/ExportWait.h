#pragma once

#include <QPointer>
#include <QProgressDialog>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace platform::odbc {
class Interrupt;
class ReaderThread;
}  // namespace platform::odbc

namespace wizardshared {

// The wait window of every read of an outside database that may wait for a server (a connect, a
// table or field list, a record count, a query's export). The read runs on a thread of its own;
// meanwhile this window is up from the start, window-modal over its owner, shows the records read
// so far where rows are coming, and every window repaints. Cancel interrupts the read: a connect
// is given up, a statement that the server is still running is cancelled and the fetch stops; the
// window stays, saying that it cancels, until the read has ended, which never waits for the
// server's answer to the cancel. Escape and the close of the wait window or of its owner are
// Cancel; the window is never hidden while its read runs. A read that holds whatever it uses
// (read) is let go by a second Cancel: it ends on its own thread, freeing what it holds, and what
// it reads is never used.
class ExportWait {
public:
    // pExpected: the records to come (0 when unknown); pText: the window's text instead of the
    // record count, for a read that brings no rows.
    ExportWait(QWidget* pOwner, const QString& pTitle, int32_t pExpected, const QString& pText = {});
    ~ExportWait();
    ExportWait(const ExportWait&) = delete;
    ExportWait& operator=(const ExportWait&) = delete;

    // What a read is given: the interrupt of its connection, and the progress call of
    // ExportQueryToFile, which counts the records and is false once Cancel was pressed.
    using Read =
        std::function<void(const std::shared_ptr<platform::odbc::Interrupt>&, const std::function<bool(int32_t)>&)>;
    // Runs pRead on a thread of its own and returns when it has ended, the window's thread
    // running events meanwhile; an exception of the read passes on. Nothing of pRead may touch a
    // window.
    void run(const Read& pRead);
    // Runs pRead like run and gives its result. pRead holds whatever it uses (captured by value)
    // and hands over nothing but its result: a second Cancel, or the application's quit, lets go
    // of it, and platform::odbc::Cancelled is thrown then, as on a cancelled read's end.
    template <class Result>
    Result read(std::function<Result(const std::shared_ptr<platform::odbc::Interrupt>&)> pRead)
    {
        const auto result = std::make_shared<std::optional<Result>>();
        runOwned([result, read = std::move(pRead)](const std::shared_ptr<platform::odbc::Interrupt>& pInterrupt) {
            *result = read(pInterrupt);
        });
        return std::move(**result);
    }
    bool cancelled() const;
    QProgressDialog* dialog() const { return dialog_.data(); }

private:
    static inline const QString CancellingText = QStringLiteral("Cancelling...");

    void showCount(int32_t pWritten);
    void showCancelling(bool pMayLetGo);
    void runOwned(std::function<void(const std::shared_ptr<platform::odbc::Interrupt>&)> pRead);
    // Waits for pReader with the window up, pRound at every round until a cancel; with pMayLetGo a
    // second cancel or the application's quit abandons the read: false then. The read's failure
    // passes on.
    bool wait(platform::odbc::ReaderThread& pReader, bool pMayLetGo, const std::function<void()>& pRound);

    QPointer<QProgressDialog> dialog_;
    QString text_;
    std::shared_ptr<platform::odbc::Interrupt> interrupt_;
};

}  // namespace wizardshared
