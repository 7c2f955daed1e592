// The main window's Help menu: the help pages and the About box.
#include "shell/frmMain.h"

#include "shell/frmAbout.h"

#include "shell/core/Prompter.h"
#include "shell/core/ShellContext.h"
#include "shell/help/HelpViewer.h"

#include "utilities/SettingsStore.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

namespace shell {

void frmMain::buildHelpMenu()
{
    mnuHelp_ = menuBar()->addMenu(QStringLiteral("1021"));
    mnuHelp_->setObjectName(QStringLiteral("mnuHelp"));
    QAction* contents = mnuHelp_->addAction(QStringLiteral("1022"));
    contents->setObjectName(QStringLiteral("mnuHelpContents"));
    contents->setShortcut(QKeySequence(Qt::Key_F1));
    connect(contents, &QAction::triggered, this, &frmMain::mnuHelpContents_Click);
    QAction* search = mnuHelp_->addAction(QStringLiteral("1023"));
    search->setObjectName(QStringLiteral("mnuHelpSearchForHelpOn"));
    // Has no command connected, so it is kept out of sight.
    search->setVisible(false);
    mnuHelp_->addSeparator();
    QAction* about = mnuHelp_->addAction(QStringLiteral("1024"));
    about->setObjectName(QStringLiteral("mnuHelpAbout"));
    connect(about, &QAction::triggered, this, &frmMain::mnuHelpAbout_Click);
}

void frmMain::mnuHelpContents_Click()
{
    // Without a help file there is nothing to open, so the viewer is not tried and the user gets a
    // plain notice.
    if (helpFile_.isEmpty()) {
        MsgBox(context_.prompter(), QStringLiteral("Unable to display the Help file."), MsgButtons::OK,
               MsgIcon::Information, windowTitle());
        return;
    }
    // A viewer that returns false and one that throws end the same way: shown is false and the
    // message below appears. The event handling sits in the same try block, so an exception from
    // there counts as a failure too.
    bool shown = false;
    try {
        shown = HelpViewer::ShowTopic(this, helpFile_, QStringLiteral("default.htm"));
        QCoreApplication::processEvents();
    } catch (...) {
        shown = false;
    }
    if (!shown)
        MsgBox(context_.prompter(), QStringLiteral("Help file not found."), MsgButtons::OK, MsgIcon::Critical,
               QString::fromLatin1(ApplicationTitle));
}

void frmMain::mnuHelpAbout_Click()
{
    // The box lives on the stack, which suits a modal call: it is destroyed once ShowModal has
    // returned.
    frmAbout about(context_.prompter(), this);
    context_.prompter().ShowModal(about);
}

}  // namespace shell
