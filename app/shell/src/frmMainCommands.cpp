// The main window's toolbar and the commands it shares with the menus: Print, Copy and the
// chart pop-up.
#include "shell/frmMain.h"

#include "shell/Hourglass.h"
#include "shell/IPanel.h"
#include "shell/SharedPrintFunctions.h"

#include "shell/core/ErrorReport.h"
#include "shell/core/Prompter.h"
#include "shell/core/SettingsKeys.h"
#include "shell/core/ShellContext.h"
#include "utilities/PassOver.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QIcon>
#include <QPagedPaintDevice>
#include <QPrinter>
#include <QToolBar>

namespace shell {

namespace {

// One position of the toolbar: a button with its key, its tool tip (a string number, or a text
// that stays), its picture and the theme icon preferred to it; a separator has no key.
struct ToolbarPosition {
    // Null marks a separator. Otherwise it is both the button's first text and its "Key" property,
    // and tbToolBar_ButtonClick compares it without regard to case.
    const char* key;
    // Null sets no tool tip, so Qt falls back on the button's text, as CHART does.
    const char* toolTip;
    // The bare name of the resource: "TB_NEW" becomes ":/icons/TB_NEW.svg".
    const char* picture;
    const char* themeIcon;
};

// The order here is the order on screen, and toolbarButtonAt counts it from 1 with the separators
// included: 1 is the leading separator, 2 is New, 6 the separator before Cut. The keys are
// repeated, letter for letter, in the lists of buildToolBar, so a renamed key has to change in
// both places.
constexpr ToolbarPosition kToolbar[] = {
    {nullptr, nullptr, nullptr, nullptr},
    {"New", "1025", "TB_NEW", "document-new"},
    {"Open", "1026", "TB_OPEN", "document-open"},
    {"Close", "Close", "TB_CLOSE", "document-close"},
    {"Save", "1027", "TB_SAVE", "document-save"},
    {nullptr, nullptr, nullptr, nullptr},
    {"Cut", "1028", "TB_CUT", "edit-cut"},
    {"Copy", "1029", "TB_COPY", "edit-copy"},
    {"Paste", "1030", "TB_PASTE", "edit-paste"},
    {nullptr, nullptr, nullptr, nullptr},
    {"Properties", "1032", "TB_PROPERTIES", "document-properties"},
    {nullptr, nullptr, nullptr, nullptr},
    {"CHART", nullptr, "TB_CHART", nullptr},
    {"TABLE", "1034", "TB_TABLE", nullptr},
    {"View List", "1035", "TB_VIEW_LIST", nullptr},
    {"View Details", "1036", "TB_VIEW_DETAILS", nullptr},
    {"Print", "Print", "TB_PRINT", "document-print"},
};

QIcon pictureOf(const ToolbarPosition& position)
{
    // Our own picture is always made, because it also stands in when the desktop theme lacks the
    // named icon.
    const QIcon ours(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(position.picture)));
    return position.themeIcon != nullptr ? QIcon::fromTheme(QLatin1String(position.themeIcon), ours) : ours;
}

}  // namespace

// ---- toolbar ----

void frmMain::buildToolBar()
{
    tbToolBar_ = new QToolBar(this);
    tbToolBar_->setObjectName(QStringLiteral("tbToolBar"));
    tbToolBar_->setMovable(false);
    tbToolBar_->setFloatable(false);
    // Without this, a right click would reach the main window, whose standard pop-up lets the user
    // hide the toolbar.
    tbToolBar_->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(Qt::TopToolBarArea, tbToolBar_);
    resultsModes_ = new QActionGroup(this);
    // Checking CHART unchecks TABLE and the other way round; only these two join the group.
    resultsModes_->setExclusive(true);

    for (const ToolbarPosition& position : kToolbar) {
        if (position.key == nullptr) {
            tbToolBar_->addSeparator();
            continue;
        }
        const QString key = QLatin1String(position.key);
        QAction* button = tbToolBar_->addAction(pictureOf(position), key);
        // Lookups go by this property and not by the text, so a caption can change without losing
        // the button.
        button->setProperty("Key", key);
        // The caption loader turns a numeric tool tip into its string.
        if (position.toolTip != nullptr)
            button->setToolTip(QLatin1String(position.toolTip));
        if (key == QLatin1String("CHART") || key == QLatin1String("TABLE")) {
            button->setCheckable(true);
            resultsModes_->addAction(button);
        }
        // The key is captured by value, since the loop's string is gone by the time the button is
        // clicked.
        connect(button, &QAction::triggered, this, [this, key] { tbToolBar_ButtonClick(key); });
    }
    // toolbarButton matches case exactly and its result is used at once, so each key listed here
    // must stand in kToolbar just as written.
    for (const char* key : {"CHART", "TABLE", "Copy", "Print"})
        toolbarButton(QLatin1String(key))->setEnabled(false);
    // No run is open yet, as after closing the last one.
    for (const char* key : {"Close", "Save"})
        toolbarButton(QLatin1String(key))->setEnabled(false);
    // The buttons without a command look it.
    for (const char* key : {"Cut", "Paste", "Properties", "View List", "View Details"})
        toolbarButton(QLatin1String(key))->setEnabled(false);
}

// Returns the first action whose "Key" equals pKey, case included, or null when there is none.
// Separators carry no such property and read as an empty key.
QAction* frmMain::toolbarButton(const QString& pKey) const
{
    for (QAction* action : tbToolBar_->actions())
        if (action->property("Key").toString() == pKey)
            return action;
    return nullptr;
}

// Positions start at 1: 2 gives actions.at(1), the New button. Zero, a negative number or one past
// the end gives null.
QAction* frmMain::toolbarButtonAt(int pPosition) const
{
    const QList<QAction*> actions = tbToolBar_->actions();
    return pPosition >= 1 && pPosition <= actions.size() ? actions.at(pPosition - 1) : nullptr;
}

void frmMain::tbToolBar_ButtonClick(const QString& pKey)
{
    // Only the comparison uses upper case; SetResultsMode receives pKey as it came. File and edit
    // buttons run the very methods of the menu entries, so both ways behave alike.
    const QString key = pKey.toUpper();
    if (key == QLatin1String("NEW"))
        mnuFileNew_Click();
    else if (key == QLatin1String("OPEN"))
        mnuFileOpen_Click();
    else if (key == QLatin1String("SAVE"))
        mnuFileSave_Click();
    else if (key == QLatin1String("CLOSE"))
        mnuFileClose_Click();
    else if (key == QLatin1String("COPY"))
        mnuEditCopy_Click();
    else if (key == QLatin1String("PRINT"))
        mnuFilePrint_Click();
    else if (key == QLatin1String("CHART") || key == QLatin1String("TABLE"))
        runReported(context_.errObj(), QStringLiteral("DOVRegressionTool_frmMain_tbToolBar_ButtonClick"),
                    OnFailure::End, [&] { SetResultsMode(pKey); });
    // The other buttons have no command.
}

// ---- Copy and the pop-up menu ----

void frmMain::mnuEditCopy_Click()
{
    Hourglass hourglass;
    passOver("copying the shown panel: copying fails quietly", [&] {
        if (m_ActivePanel != nullptr && m_ActivePanel->CanCopy())
            m_ActivePanel->CopyToClipBoard();
    });
}

void frmMain::mnuFloatCopyChart_Click()
{
    // The panel is tested for its kind first and then cast to the interface that has CopyChart;
    // with another panel on view nothing happens.
    passOver("copying the series chart: copying fails quietly", [&] {
        if (m_ActivePanel != nullptr && isHosted(*m_ActivePanel, PanelKind::ctlTimeSeriesRes))
            if (auto* series = dynamic_cast<ITimeSeriesResultsPanel*>(m_ActivePanel))
                series->CopyChart();
    });
}

// ---- Print ----

QPrinter& frmMain::printer()
{
    // Made at the first call and then kept by the window, so later prints work on the same object
    // and find the settings left on it.
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

void frmMain::mnuFilePrint_Click()
{
    QPrinter& target = printer();
    const auto failed = runReported(context_.errObj(), QStringLiteral("DOVRegressionTool_frmMain_mnuFilePrint_Click"),
                                    OnFailure::End, [&] {
                                        ChoosePrinter(context_.prompter(), target);
                                        // Lets the window repaint where the dialog stood before
                                        // printing starts. The shown panel is looked up only after
                                        // this, since the events handled here may change it.
                                        QCoreApplication::processEvents();
                                    });
    if (failed)
        return;
    if (!passOver("asking the shown panel whether it prints: one that cannot say prints nothing", false,
                  [&] { return m_ActivePanel != nullptr && m_ActivePanel->CanPrint(); }))
        return;
    // One copy per pass: the printer itself is told to print one.
    const int copies = target.copyCount();
    // Remembered before the first pass and set again before each one, so a panel that turns the
    // page does not turn the next copy.
    const QPageLayout::Orientation orientation = target.pageLayout().orientation();
    // The chosen count has to be read before this line. With 3 copies chosen, the loop makes 3
    // passes of one copy each; a printer still set to 3 would give 9.
    target.setCopyCount(1);
    for (int copy = 0; copy < copies; ++copy) {
        target.setPageOrientation(orientation);
        // A file that cannot be written is told, and the copies after it would fare no better.
        if (PrintsToFile(target)) {
            if (runReported(context_.errObj(), QStringLiteral("DOVRegressionTool_frmMain_mnuFilePrint_Click"),
                            OnFailure::End, [&] {
                                PrintToFile(target, QStringLiteral("PrintToFile"), OpenRunPaths(),
                                            [&](QPagedPaintDevice& pFile) { m_ActivePanel->PrintContents(pFile); });
                            }))
                return;
            // A copy written to a file is done; without this it would go on to the direct printing
            // below.
            continue;
        }
        passOver("printing a copy of the shown panel: a failed copy ends only that copy",
                 [&] { m_ActivePanel->PrintContents(target); });
    }
}

}  // namespace shell
