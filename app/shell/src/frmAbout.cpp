/*
 * Builds a dialog that shows the program's picture, a title with the version, a disclaimer and two
 * buttons. The constructor names the controls, lays them out and runs the caption loader before it
 * sets the texts fixed in code. One button closes the dialog with the accepted result; the other
 * shows a message through the prompter handed to the constructor and leaves the dialog open.
 */
#include "shell/frmAbout.h"

#include "shell/LoadResStrings.h"

#include "shell/core/ProgramVersion.h"
#include "shell/core/Prompter.h"

#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

namespace {

// The label is made without a parent. The layout that receives it gives it to the dialog, which
// then deletes it.
QLabel* programPicture()
{
    auto* picture = new QLabel;
    picture->setObjectName(QStringLiteral("imgIcon"));
    picture->setPixmap(QIcon(QStringLiteral(":/icons/PROGRAM.svg")).pixmap(64, 64));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    return picture;
}

}  // namespace

frmAbout::frmAbout(Prompter& pPrompter, QWidget* pParent)
    : QDialog(pParent),
      prompter_(pPrompter),
      lblTitle_(new QLabel),
      lblDisclaimer_(new QLabel),
      cmdOK_(new QPushButton(QStringLiteral("OK"))),
      cmdSysInfo_(new QPushButton(QStringLiteral("&System Info...")))
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About QEL"));
    lblTitle_->setObjectName(QStringLiteral("lblTitle"));
    lblDisclaimer_->setObjectName(QStringLiteral("lblDisclaimer"));
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdSysInfo_->setObjectName(QStringLiteral("cmdSysInfo"));
    cmdOK_->setDefault(true);
    lblTitle_->setTextFormat(Qt::PlainText);
    lblDisclaimer_->setTextFormat(Qt::PlainText);
    lblDisclaimer_->setWordWrap(true);

    auto* layout = new QGridLayout(this);
    layout->addWidget(programPicture(), 0, 0, 2, 1);
    layout->addWidget(lblTitle_, 0, 1);
    layout->addWidget(lblDisclaimer_, 1, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdSysInfo_);
    buttons->addStretch();
    layout->addLayout(buttons, 0, 2, 2, 1);
    // Only the text column takes extra width, so a wider dialog gives the disclaimer longer lines
    // while the picture and the buttons keep their size.
    layout->setColumnStretch(1, 1);
    connect(cmdOK_, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    connect(cmdSysInfo_, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);

    // Runs before the font and texts below are set, so those win over anything the loader puts on
    // the two labels.
    LoadResStrings(*this);
    QFont title = lblTitle_->font();
    title.setBold(true);
    // The size counts from the font the label already has: 9 points become 11.
    title.setPointSize(title.pointSize() + 2);
    lblTitle_->setFont(title);
    lblTitle_->setText(QStringLiteral("Solvenar (") + VersionText() + u')');
    lblDisclaimer_->setText(QStringLiteral("Solvenar 3.0. All rights reserved.\n"
                                           "\n"
                                           "This program is protected by copyright law and international treaties.\n"
                                           "Parts of the methods it applies are the subject of a pending patent."));
    resize(520, 220);
}

frmAbout::~frmAbout() = default;

void frmAbout::cmdOK_Click()
{
    accept();
}

void frmAbout::cmdSysInfo_Click()
{
    MsgBox(prompter_, QStringLiteral("System Information is not accessible."), MsgButtons::OK, MsgIcon::Information);
}

}  // namespace shell
