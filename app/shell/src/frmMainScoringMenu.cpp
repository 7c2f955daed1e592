// The main window's Scoring menu: the current model scores database tables or text files.
#include "shell/frmMain.h"

#include "frmMainHelpers.h"

#include "shell/Hourglass.h"

#include "shell/core/ErrorReport.h"
#include "shell/core/Prompter.h"
#include "shell/core/ShellContext.h"

#include "objectmodel/Models.h"
#include "objectmodel/Run.h"
#include "utilities/PassOver.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace shell {

void frmMain::buildScoringMenu()
{
    // The entries and the separator all go into mnuCalc_ in order, so an action's place in that
    // list equals its "Index" property: 0, 1, 2.
    mnuCalcSet_ = menuBar()->addMenu(QStringLiteral("1113"));
    mnuCalcSet_->setObjectName(QStringLiteral("mnuCalcSet"));
    const auto add = [this](int index, const char* caption, const QKeySequence& shortcut) {
        QAction* action = mnuCalcSet_->addAction(QLatin1String(caption));
        action->setObjectName(QStringLiteral("mnuCalc"));
        action->setProperty("Index", index);
        action->setShortcut(shortcut);
        // The index is captured by value, so each action passes on its own number: F12 leads to
        // mnuCalc_Click(0) and Shift+F12 to mnuCalc_Click(2).
        connect(action, &QAction::triggered, this, [this, index] { mnuCalc_Click(index); });
        mnuCalc_.append(action);
    };
    add(0, "1118", QKeySequence(Qt::Key_F12));
    QAction* separator = mnuCalcSet_->addSeparator();
    separator->setObjectName(QStringLiteral("mnuCalc"));
    separator->setProperty("Index", 1);
    mnuCalc_.append(separator);
    add(2, "1114", QKeySequence(Qt::SHIFT | Qt::Key_F12));
    // The entries are enabled or disabled afresh each time the menu opens. A shortcut can fire
    // without the menu opening, so mnuCalc_Click tests for a current run itself.
    connect(mnuCalcSet_, &QMenu::aboutToShow, this, &frmMain::mnuCalcSet_Click);
}

void frmMain::mnuCalcSet_Click()
{
    bool enabled = false;
    try {
        // The && chain stops at the first condition that fails, so neither a missing run nor a
        // missing model list is dereferenced. Anything thrown on the way leaves the entries
        // disabled.
        enabled = m_CurrentRun && m_CurrentRun->ProblemCategory() != TimeSeries && m_CurrentRun->RunModels() &&
                  m_CurrentRun->RunModels()->count() >= 1;
    } catch (...) {
        enabled = false;
    }
    for (QAction* entry : mnuCalc_)
        entry->setEnabled(enabled);
}

void frmMain::mnuCalc_Click(int pIndex)
{
    if (!m_CurrentRun)
        return;
    passOver("committing the shown panel's held edits: scoring goes on with what is stored",
             [&] { commitPendingEdits(); });
    std::unique_ptr<IScoringDialog> dialog;
    // An unset factory and a factory that returns null end alike: dialog stays empty and the user
    // gets a message.
    if (createScoringDialog_)
        dialog = createScoringDialog_(pIndex, context_.prompter(), this);
    if (!dialog) {
        MsgBox(context_.prompter(),
               pIndex == 0 ? QStringLiteral("The database scoring dialog is not built yet.")
                           : QStringLiteral("The text-file scoring dialog is not built yet."),
               MsgButtons::OK, MsgIcon::Information);
        return;
    }
    Hourglass hourglass;
    std::exception_ptr failure;
    try {
        // A save that throws skips the rest of the block, so the dialog is then neither
        // initialised nor shown.
        saveToWorkFile(*m_CurrentRun);
        dialog->Init(m_CurrentRun);
        dialog->SetOpenRunFiles(OpenRunPaths());
        // The cursor is put back before ShowModal, which lasts until the user closes the dialog.
        hourglass.Default();
        context_.prompter().ShowModal(dialog->Dialog());
    } catch (...) {
        // The failure is kept, not reported here, so that the dialog is destroyed before any error
        // message appears.
        failure = std::current_exception();
    }
    dialog.reset();
    reportAfterCleanUp(context_.errObj(), QStringLiteral("DOVRegressionTool_frmMain_mnuCalc_Click"), failure);
}

}  // namespace shell
