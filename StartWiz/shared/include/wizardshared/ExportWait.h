#pragma once

#include <QElapsedTimer>
#include <QString>

#include <cstdint>
#include <memory>

class QProgressDialog;
class QWidget;

namespace wizardshared {

// The wait window of a query export: the records written so far and Cancel. It comes up once the
// export has run for a moment; the count is redrawn, and events run, at most every 50 ms, so the
// wizard repaints and a Cancel is seen at once.
class ExportWait {
public:
    ExportWait(QWidget* pOwner, const QString& pTitle, int32_t pExpected);
    ~ExportWait();
    ExportWait(const ExportWait&) = delete;
    ExportWait& operator=(const ExportWait&) = delete;

    // The progress call of ExportQueryToFile: false once Cancel was pressed.
    bool operator()(int32_t pWritten);
    QProgressDialog* dialog() const { return dialog_.get(); }

private:
    std::unique_ptr<QProgressDialog> dialog_;
    QElapsedTimer shown_;
};

}  // namespace wizardshared
