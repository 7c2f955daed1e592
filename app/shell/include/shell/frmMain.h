#pragma once

#include <QMainWindow>

namespace shell {

class ShellContext;

// The program's main window.
class frmMain final : public QMainWindow {
    Q_OBJECT

public:
    // The load step: placement from the settings store.
    explicit frmMain(ShellContext& pContext, QWidget* pParent = nullptr);
    ~frmMain() override;

    // The first initialisation after the load step.
    void Init();
    // The first layout pass.
    void PostInitResise();

protected:
    // The unload step: keeps the placement unless the window is minimised.
    void closeEvent(QCloseEvent* pEvent) override;

private:
    ShellContext& context_;
};

}  // namespace shell
