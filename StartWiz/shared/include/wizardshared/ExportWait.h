#pragma once

#include <QPointer>
#include <QProgressDialog>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

namespace platform::odbc {
class Interrupt;
}

namespace wizardshared {

// The wait window of a read that may take long (a query's export, a table's record count). The
// read runs on a thread of its own; meanwhile this window is up from the start, shows the records
// read so far where rows are coming, and every window repaints. Cancel interrupts the read: a
// statement that the server is still running is cancelled and the fetch stops; the window stays,
// saying that it cancels, until the read has ended, which never waits for the server's answer to
// the cancel.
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
    bool cancelled() const;
    QProgressDialog* dialog() const { return dialog_.data(); }

private:
    static inline const QString CancellingText = QStringLiteral("Cancelling...");

    void showCount(int32_t pWritten);
    void showCancelling();

    QPointer<QProgressDialog> dialog_;
    QString text_;
    std::shared_ptr<platform::odbc::Interrupt> interrupt_;
};

}  // namespace wizardshared
