#pragma once

#include <QWidget>

class QLabel;

namespace shell {

// The start-up window: the program's picture, its title lblTitle ("Solvenar 3.0", which start-up
// copies to the main window's caption), lblVersion "Ver. 3.0.2054" and a line about the program.
// Frameless, centred on the screen; start-up shows it modeless and lets it go once the main
// window shows.
class frmSplash final : public QWidget {
    Q_OBJECT

public:
    frmSplash();
    ~frmSplash() override;

    QString TitleCaption() const;

private:
    QLabel* lblTitle_;
    QLabel* lblVersion_;
};

}  // namespace shell
