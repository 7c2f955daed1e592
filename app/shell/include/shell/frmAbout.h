#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace shell {

class Prompter;

// Help > About: "About QEL" with the program's picture, lblTitle "Solvenar (3.0.2054)", the legal
// notice lblDisclaimer (four lines: rights, a blank line, legal protection, patent), cmdOK which
// closes it and cmdSysInfo, which says "System Information is not accessible." through pPrompter:
// the program has no system information tool to start.
class frmAbout final : public QDialog {
    Q_OBJECT

public:
    explicit frmAbout(Prompter& pPrompter, QWidget* pParent = nullptr);
    ~frmAbout() override;

    void cmdOK_Click();
    void cmdSysInfo_Click();

private:
    Prompter& prompter_;
    QLabel* lblTitle_;
    QLabel* lblDisclaimer_;
    QPushButton* cmdOK_;
    QPushButton* cmdSysInfo_;
};

}  // namespace shell
