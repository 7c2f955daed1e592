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
// Cancel; the window is never hidden while its read runs. A read holds whatever it uses (captured
// by value) and hands over nothing but its result, so that a second Cancel, or the application's
// quit, lets go of it: it ends on its own thread, freeing what it holds, and its result is never
// used. An owner whose close let go of a read is closed once the wait is over.
class ExportWait {
public:
    // pExpected: the records to come (0 when unknown); pText: the window's text instead of the
    // record count, for a read that brings no rows.
    ExportWait(QWidget* pOwner, const QString& pTitle, int32_t pExpected, const QString& pText = {});
    ~ExportWait();
    ExportWait(const ExportWait&) = delete;
    ExportWait& operator=(const ExportWait&) = delete;

    // The progress call of a counted read (ExportQueryToFile's): told the records read so far, and
    // false once Cancel was pressed.
    using Progress = std::function<bool(int32_t)>;

    // Runs pRead on a thread of its own and returns its result when it has ended, the window's
    // thread running events meanwhile; an exception of the read passes on. A read let go throws
    // platform::odbc::Cancelled, as a cancelled read may at its end. Nothing of pRead may touch a
    // window.
    template <class Result>
    Result read(std::function<Result(const std::shared_ptr<platform::odbc::Interrupt>&)> pRead)
    {
        const auto result = std::make_shared<std::optional<Result>>();
        runOwned([result, read = std::move(pRead)](const std::shared_ptr<platform::odbc::Interrupt>& pInterrupt,
                                                   const Progress&) { *result = read(pInterrupt); });
        return std::move(**result);
    }
    // As read, for a read that reports its records: the window counts them.
    template <class Result>
    Result readCounted(std::function<Result(const std::shared_ptr<platform::odbc::Interrupt>&, const Progress&)> pRead)
    {
        const auto result = std::make_shared<std::optional<Result>>();
        runOwned(
            [result, read = std::move(pRead)](const std::shared_ptr<platform::odbc::Interrupt>& pInterrupt,
                                              const Progress& pProgress) { *result = read(pInterrupt, pProgress); });
        return std::move(**result);
    }
    bool cancelled() const;
    // Whether the last read was let go by the user (a second Cancel or close), not by the
    // application's quit.
    bool letGoByUser() const { return letGo_ == LetGo::ByUser; }
    QProgressDialog* dialog() const { return dialog_.data(); }

    // The window's text from the first Cancel until the read ends: a server that does not answer
    // holds the read, and the second Cancel is the way out.
    static inline const QString CancellingText =
        QStringLiteral("Cancelling...\nPress Cancel again to stop waiting for the database.");

private:
    enum class LetGo { No, ByUser, ByQuit };

    void showCount(int32_t pWritten);
    void showCancelling();
    void runOwned(std::function<void(const std::shared_ptr<platform::odbc::Interrupt>&, const Progress&)> pRead);
    // Waits for pReader with the window up, pRound at every round until a cancel; a second cancel
    // or the application's quit abandons the read: false then. The read's failure passes on.
    bool wait(platform::odbc::ReaderThread& pReader, const std::function<void()>& pRound);

    QPointer<QProgressDialog> dialog_;
    QPointer<QWidget> owner_;
    QString text_;
    std::shared_ptr<platform::odbc::Interrupt> interrupt_;
    LetGo letGo_ = LetGo::No;
    // The owner's close asked for the let-go: it closes once the wait is over.
    bool closeOwner_ = false;
};

}  // namespace wizardshared
