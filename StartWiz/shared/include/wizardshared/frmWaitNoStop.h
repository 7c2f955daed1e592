#pragma once

#include <QDialog>

class QString;

namespace wizardshared {

// The wait window shown while a wizard changes a run after Finish: the title "Solvenar 3.0" and
// one line of text. It has no button, cannot be closed by the user, and stands in the middle of
// the screen each time it is shown.
class frmWaitNoStop final : public QDialog {
    Q_OBJECT

public:
    frmWaitNoStop(const QString& pMessage, QWidget* pOwner = nullptr);

protected:
    void reject() override {}
    void closeEvent(QCloseEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;
};

}  // namespace wizardshared
