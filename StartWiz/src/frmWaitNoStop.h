#pragma once

#include <QDialog>

namespace Brevant {

// The wait window shown while the new run is built: the title "Solvenar 3.0" and one line,
// "Creating new Run. Please wait...". It has no button and cannot be closed by the user.
class frmWaitNoStop final : public QDialog {
    Q_OBJECT

public:
    explicit frmWaitNoStop(QWidget* pOwner = nullptr);

protected:
    void reject() override {}
    void closeEvent(QCloseEvent* pEvent) override;
};

}  // namespace Brevant
