// The main window's View menu: toolbar, status bar, warnings and the hidden entries.
#include "shell/frmMain.h"

#include "frmMainHelpers.h"

#include "shell/IPanel.h"

#include "shell/core/SettingsKeys.h"
#include "shell/core/SettingsStore.h"
#include "shell/core/ShellContext.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace shell {

namespace {

// The text form in which flipBar stores a bar's state. The warnings setting is written as "1" or
// "0" instead, so the two are not interchangeable.
QString booleanText(bool pValue)
{
    return pValue ? QStringLiteral("True") : QStringLiteral("False");
}

}  // namespace

void frmMain::buildViewMenu()
{
    mnuView_ = menuBar()->addMenu(QStringLiteral("1011"));
    mnuView_->setObjectName(QStringLiteral("mnuView"));
    const auto add = [this](const char* name, const char* caption, void (frmMain::*command)()) {
        QAction* action = mnuView_->addAction(QLatin1String(caption));
        action->setObjectName(QLatin1String(name));
        // An entry without a command is still created and named, but choosing it does nothing.
        if (command != nullptr)
            connect(action, &QAction::triggered, this, command);
        return action;
    };
    mnuViewToolbar_ = add("mnuViewToolbar", "1012", &frmMain::mnuViewToolbar_Click);
    mnuViewToolbar_->setCheckable(true);
    // setChecked emits toggled and not triggered, so setting a mark here or in mnuView_Click does
    // not run the command.
    mnuViewToolbar_->setChecked(true);
    mnuViewStatusBar_ = add("mnuViewStatusBar", "1013", &frmMain::mnuViewStatusBar_Click);
    mnuViewStatusBar_->setCheckable(true);
    mnuViewStatusBar_->setChecked(true);
    mnuView_->addSeparator();
    mnuWarnings_ = add("mnuWarnings", "1015", &frmMain::mnuWarnings_Click);
    mnuWarnings_->setCheckable(true);
    mnuWarnings_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    // Hidden entries: nothing shows them.
    mnuReinitGrammars_ = add("mnuReinitGrammars", "1016", &frmMain::mnuReinitGrammars_Click);
    mnuReinitGrammars_->setVisible(false);
    QAction* details = add("mnuListViewMode", "1017", nullptr);
    details->setProperty("Index", 3);
    details->setVisible(false);
    add("mnuViewOptions", "1018", nullptr)->setVisible(false);
    connect(mnuView_, &QMenu::aboutToShow, this, &frmMain::mnuView_Click);
}

void frmMain::mnuView_Click()
{
    // The marks are taken from the bars each time the menu opens, so they are right even if a bar
    // was shown or hidden by another route. isVisibleTo(this) ignores whether the window itself is
    // visible, for instance before it is first shown.
    mnuViewToolbar_->setChecked(tbToolBar_->isVisibleTo(this));
    mnuViewStatusBar_->setChecked(sbStatusBar_->isVisibleTo(this));
}

void frmMain::mnuViewToolbar_Click()
{
    flipBar(*tbToolBar_, *mnuViewToolbar_, settings::ToolBar);
}

void frmMain::mnuViewStatusBar_Click()
{
    flipBar(*sbStatusBar_, *mnuViewStatusBar_, settings::StatusBar);
}

// Serves both bars. The entry's mark decides the bar's visibility and the stored setting, and then
// the window is laid out again. Each step has its own passOver, so a failure in one does not keep
// the others from running.
void frmMain::flipBar(QWidget& pBar, const QAction& pEntry, const SettingKey& pKey)
{
    // A checkable entry has turned its mark over before the command runs.
    passOver("showing or hiding the bar: the entry keeps its mark", [&] { pBar.setVisible(pEntry.isChecked()); });
    passOver("keeping the bar's setting: it is written again at the next change",
             [&] { context_.settings().write(pKey, booleanText(pEntry.isChecked())); });
    passOver("laying out the window for the bar: the layout keeps what it had", [&] {
        // The layout is redone at the present splitter position, so only the space gained or lost
        // by the bar changes. A copy is passed, which leaves splitterLeft_ out of the call.
        double x = splitterLeft_;
        SizeControls(x);
    });
}

void frmMain::mnuWarnings_Click()
{
    // Only the setting is written here; no panel is told of the change.
    context_.settings().write(settings::Warnings,
                              mnuWarnings_->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void frmMain::mnuReinitGrammars_Click()
{
    passOver("reloading the grammars: the code panel reported its failure", [&] {
        // The pointer form of dynamic_cast gives null if the panel does not implement ICodePanel,
        // and the command then does nothing.
        if (auto* code = dynamic_cast<ICodePanel*>(&panel(PanelKind::ctlCode)))
            code->ReInitialiseGrammars();
    });
}

}  // namespace shell
