// The main window's hosted panels: making them, switching between them from the tree, and the
// events they raise.
#include "shell/frmMain.h"

#include "frmMainHelpers.h"

#include "shell/Hourglass.h"
#include "shell/IPanel.h"
#include "shell/NumberBox.h"
#include "shell/PlaceholderPanel.h"
#include "shell/SharedUIFunctions.h"
#include "shell/TreeView.h"

#include "shell/core/Confirmations.h"
#include "shell/core/ErrorReport.h"
#include "shell/core/Prompter.h"
#include "shell/core/RunFiles.h"
#include "shell/core/ShellContext.h"
#include "shell/core/TagParser.h"
#include "shell/core/TreeKeys.h"

#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"
#include "objectmodel/RunEnums.h"

#include "utilities/NumberedError.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QStringList>
#include <QTreeWidget>

#include <algorithm>

namespace shell {

namespace {

// Why a panel cannot show the run, or nullopt when it can.
std::optional<QString> refusalOf(IPanel& panel, bool isDataPanel, Run& run)
{
    // The checks run from left to right, so CurrentModel is asked only once the list exists and
    // holds at least one model. An empty history is refused here and never reaches the IsReady
    // call.
    if (panel.ModelRequired()) {
        const std::shared_ptr<Models> models = run.RunModels();
        if (!models || models->count() == 0 || !models->CurrentModel()->IsReady())
            return QStringLiteral("Evolve a model before selecting this panel.");
    }
    // The size limit concerns the data panel alone, and it is the training set that is measured. A
    // panel that also needs a model is refused for the model first.
    if (isDataPanel && !IsDataSetSmallEnough(run, dsTrainingSet))
        return QStringLiteral("This set is too large to show on screen.");
    return std::nullopt;
}

// Enables the tree again after a panel switch; disabling it took the keyboard focus from it, which
// it gets back when it had it.
void EnableTree(QTreeWidget& tree, bool hadFocus)
{
    tree.setEnabled(true);
    if (hadFocus)
        tree.setFocus();
}

}  // namespace

// ---- the hosted panels ----

void frmMain::buildPanels(const Components& pComponents)
{
    // The panels become children of the central widget, so that widget must exist before this
    // method runs.
    QWidget* client = centralWidget();
    const PanelSetup setup{context_, *this};
    // Each table row gives one panel. A kind with no maker in pComponents, or with an empty one,
    // gets the placeholder, so a row is never left without a widget.
    for (const HostedPanel& info : HostedPanels()) {
        const auto maker = pComponents.panels.find(info.kind);
        std::unique_ptr<QWidget> made = maker != pComponents.panels.end() && maker->second
                                            ? maker->second(setup)
                                            : PlaceholderMaker(info.kind)(setup);
        // The cast is tested while the unique_ptr still owns the widget, so the throw below also
        // frees it.
        auto* panel = dynamic_cast<IPanel*>(made.get());
        if (panel == nullptr)
            throw NumberedError(
                13, QStringLiteral("DOVRegressionTool_frmMain_Form_Load"),
                QStringLiteral("Type mismatch: the %1 panel is no hosted panel.").arg(QLatin1String(info.kindName)));
        // From here Qt owns the widget through its parent; panels_ keeps plain pointers and must
        // not delete them.
        QWidget* widget = made.release();
        widget->setParent(client);
        widget->setObjectName(QLatin1String(info.name));
        // panelForTag later compares the first field of this tag with a clicked node's tag. The
        // second field starts at "0".
        widget->setProperty("Tag", MakeTag(QLatin1String(info.field), QStringLiteral("0")));
        // At start the WdWebBrowser panel is the one shown; the others wait until a switch shows
        // them.
        widget->setVisible(info.kind == PanelKind::WdWebBrowser);
        // The widget pointer and the panel pointer name the same object through two types. The row
        // is kept by address, so the table must live as long as panels_ is used.
        panels_.push_back({widget, panel, &info});
    }
}

// Looks a panel up by kind and dereferences the hit without a test, so buildPanels must have run
// and its table must hold the kind asked for. The event handlers reach this through isHosted.
const frmMain::Hosted& frmMain::hosted(PanelKind pKind) const
{
    return *std::find_if(panels_.begin(), panels_.end(), [pKind](const Hosted& h) { return h.info->kind == pKind; });
}

QWidget& frmMain::panelWidget(PanelKind pKind) const
{
    return *hosted(pKind).widget;
}

IPanel& frmMain::panel(PanelKind pKind) const
{
    return *hosted(pKind).panel;
}

// Compares addresses, not contents: an event counts as coming from a kind only when the sender is
// the very object made for it.
bool frmMain::isHosted(const IPanel& pPanel, PanelKind pKind) const
{
    return hosted(pKind).panel == &pPanel;
}

// Finds the panel whose tag agrees with pTag in field 1, so nodes that differ only in field 2, the
// view state, lead to the same panel. The first match wins; the result points into panels_ and is
// null when nothing matches.
const frmMain::Hosted* frmMain::panelForTag(const QString& pTag) const
{
    for (const Hosted& h : panels_) {
        const QString own = h.widget->property("Tag").toString();
        if (IsTag(own) && CompareTagField(own, pTag, 1))
            return &h;
    }
    return nullptr;
}

void frmMain::HideAllUserControls()
{
    // A failing panel must not keep the others on screen, so the loop runs to its end and throws
    // afterwards. When several fail, the description of the last one is reported under number
    // 40000.
    std::optional<NumberedError> failure;
    for (const Hosted& h : panels_) {
        if (!IsTag(h.widget->property("Tag").toString()))
            continue;
        try {
            h.widget->setVisible(false);
        } catch (...) {
            failure = currentError();
        }
        // Clearing the flag is tried apart from hiding, so a widget that could not be hidden is
        // still made inactive and GetActivePanel does not pick it up.
        try {
            h.panel->SetIsActive(false);
        } catch (...) {
            failure = currentError();
        }
    }
    if (failure)
        throw NumberedError(40000, QStringLiteral("DOVRegressionTool_frmMain_HideAllUserControls"),
                            failure->description());
}

void frmMain::commitPendingEdits()
{
    // A number typed into any box of the window is settled first, while its panel holds the run.
    CommitNumberBoxes(*this);
    IPanel* shown = nullptr;
    passOver("finding the shown panel: a panel that cannot say commits nothing", [&] { shown = GetActivePanel(); });
    // The cast gives null both when no panel was found and when the shown one holds no pending
    // edits, so one test covers both cases.
    if (auto* pending = dynamic_cast<IPendingEdits*>(shown))
        pending->CommitPendingEdits();
}

IPanel* frmMain::GetActivePanel() const
{
    // The loop does not stop at the first hit: if two panels were active at once, the later one in
    // panels_ would be returned. Null means that none is active.
    IPanel* active = nullptr;
    try {
        for (const Hosted& h : panels_)
            if (h.panel->IsActive())
                active = h.panel;
    } catch (...) {
        throw NumberedError(40000, QStringLiteral("DOVRegressionTool_frmMain_GetActivePanel"),
                            currentError().description());
    }
    return active;
}

// ---- switching ----

void frmMain::tvTreeView_NodeClick(QTreeWidgetItem* pNode)
{
    Hourglass hourglass;
    if (pNode == nullptr || !m_Runs.HasRuns())
        return;
    // This must come before m_CurrentRun is reset below, because the edits belong to the run and
    // panel still shown.
    passOver("committing the shown panel's held edits: the switch goes on with what is stored",
             [&] { commitPendingEdits(); });
    const QString key = TreeView::key(pNode);
    const QString tag = TreeView::tag(pNode);
    // Both are kept so that a refusal can put the window back exactly as it was.
    const std::shared_ptr<Run> previousRun = m_CurrentRun;
    IPanel* const previousPanel = m_ActivePanel;

    // Asked before the tree is disabled, since disabling takes the focus away and the answer would
    // then be false.
    const bool treeFocused = tvTreeView_->hasFocus();
    // The switch handles waiting events further down; a disabled tree cannot take a second click
    // in the meantime.
    passOver("disabling the tree during the switch: the switch goes on", [&] { tvTreeView_->setEnabled(false); });
    // A node that leads to no panel, or whose run is not found, thus leaves the window without a
    // current run instead of with the previous one.
    m_CurrentRun.reset();

    const Hosted* found = IsTag(tag) ? panelForTag(tag) : nullptr;
    bool refused = false;
    if (found != nullptr) {
        // A lookup that throws leaves m_CurrentRun empty. The refusal is then not asked, and
        // Restore receives an empty run.
        passOver("finding the run of the clicked node: the panel is shown without one",
                 [&] { m_CurrentRun = m_Runs.Item(RunKeyFromNodeKey(key)); });
        // Set before the panel has accepted the run; the refusal branch puts the previous panel
        // back.
        m_ActivePanel = found->panel;
        std::optional<QString> refusal;
        passOver("asking whether the panel takes the run: a panel that cannot say takes it", [&] {
            if (m_CurrentRun)
                refusal = refusalOf(*found->panel, found->info->kind == PanelKind::ctlData, *m_CurrentRun);
        });
        if (refusal) {
            // The panel still shown keeps describing itself: its run, its panel and its node.
            refused = true;
            MsgBox(context_.prompter(), *refusal, MsgButtons::OK, MsgIcon::Information);
            // m_LastNode still names the node of the panel on screen, because a switch stores the
            // new key only after the panel was accepted. The selection therefore returns to the
            // node that matches what is shown.
            if (QTreeWidgetItem* last = tvTreeView_->findNode(m_LastNode))
                tvTreeView_->setCurrentItem(last);
            m_CurrentRun = previousRun;
            m_ActivePanel = previousPanel;
        } else {
            // Hiding also clears the active flags, so it has to come before the chosen panel is
            // activated; the other way round, GetActivePanel would find nothing.
            passOver("hiding the shown panels: the switch goes on", [&] { HideAllUserControls(); });
            passOver("activating the chosen panel: the switch goes on", [&] { found->panel->SetIsActive(true); });
            // SizeControls receives a local copy, so nothing it does to its argument reaches
            // splitterLeft_.
            passOver("laying out the window for the panel: the layout keeps what it had", [&] {
                double x = splitterLeft_;
                SizeControls(x);
            });
            // Field 2 of the node's tag tells the panel which view to restore. The local pointer
            // is copied back only if Restore returns, so a throw leaves m_CurrentRun at the run
            // that was found.
            passOver("restoring the chosen panel: it shows what it could restore", [&] {
                std::shared_ptr<Run> run = m_CurrentRun;
                found->panel->Restore(run, GetTagField2(tag));
                m_CurrentRun = run;
            });
            // The widget appears after it was laid out and filled, so the user does not see it
            // with the contents of an earlier run.
            passOver("showing the chosen panel: the switch goes on", [&] { found->widget->setVisible(true); });
            m_LastNode = key;
            // Lets the new panel paint before the remaining updates; the tree is still disabled
            // here.
            QCoreApplication::processEvents();
        }
    }

    // A refused switch leaves title, status bar and buttons as they describe the panel still
    // shown. A node without a panel does get its title and status here, with no current run.
    if (!refused && key != QLatin1String(RootKey)) {
        passOver("titling the shown panel: the title keeps what it showed", [&] { setNodeTitle(*pNode); });
        UpdateStatusBar();
        if (tag.contains(QLatin1String("MAIN")))
            passOver("marking the run's main node: the mark is only a help", [&] { BoldNode(pNode, *tvTreeView_); });
        if (m_CurrentRun) {
            passOver("updating the run node's picture: the picture is only a help",
                     [&] { UpdateRunNodeImage(*m_CurrentRun, *tvTreeView_); });
            toolbarButton(QStringLiteral("Close"))->setEnabled(true);
            toolbarButton(QStringLiteral("Save"))->setEnabled(true);
            if (found != nullptr)
                passOver("enabling Copy and Print for the panel: the buttons keep their state",
                         [&] { UpdateCopyPrintButtons(found->panel); });
        }
    }

    // The root stands for no run: the start page replaces the panel, the title is emptied and the
    // buttons that act on a run go off.
    if (key == QLatin1String(RootKey)) {
        passOver("showing the start page: the switch goes on", [&] { ShowStartPage(); });
        lblTitle_[1]->clear();
        for (const char* button : {"Close", "Save", "Copy", "Print"})
            toolbarButton(QLatin1String(button))->setEnabled(false);
    }

    // After a refusal the mark stays on the run that is still current, not on the node that was
    // clicked.
    if (!refused)
        passOver("marking the current run's node: the mark is only a help",
                 [&] { MarkCurrentRunNode(pNode, *tvTreeView_); });
    passOver("enabling the tree again: the tree keeps its state", [&] { EnableTree(*tvTreeView_, treeFocused); });
    // Menu shortcuts act without the menu being opened: their states follow the shown panel.
    UpdateMenuStates();
}

void frmMain::setNodeTitle(const QTreeWidgetItem& pNode)
{
    // The root has no parent and leaves the title alone. A node directly under the root is a run:
    // "Run1" gives " Run1 - Report". A node "Data" below it gives " Run1 - Data".
    const QTreeWidgetItem* parent = pNode.parent();
    if (parent == nullptr)
        return;
    const bool runNode = TreeView::key(parent) == QLatin1String(RootKey);
    lblTitle_[1]->setText(runNode ? u' ' + pNode.text(0) + QStringLiteral(" - Report")
                                  : u' ' + parent->text(0) + QStringLiteral(" - ") + pNode.text(0));
}

void frmMain::ShowPanelForNode(QTreeWidgetItem* pNode)
{
    // A shorter way than tvTreeView_NodeClick: it commits no edits, hides no other panel, asks for
    // no refusal, and leaves m_LastNode and m_ActivePanel as they are. SetLastNode is what brings
    // those two up to date.
    if (pNode == nullptr || !m_Runs.HasRuns())
        return;
    const bool treeFocused = tvTreeView_->hasFocus();
    passOver("disabling the tree while the panel is shown: showing goes on", [&] { tvTreeView_->setEnabled(false); });
    const QString tag = TreeView::tag(pNode);
    if (const Hosted* found = IsTag(tag) ? panelForTag(tag) : nullptr) {
        passOver("activating the node's panel: showing goes on", [&] { found->panel->SetIsActive(true); });
        passOver("laying out the window for the panel: the layout keeps what it had", [&] {
            double x = splitterLeft_;
            SizeControls(x);
        });
        // Lookup and restore form one step here, so a run that is not found skips Restore and
        // leaves m_CurrentRun unchanged; the panel is still shown afterwards.
        passOver("restoring the node's panel: it shows what it could restore", [&] {
            std::shared_ptr<Run> run = m_Runs.Item(RunKeyFromNodeKey(TreeView::key(pNode)));
            found->panel->Restore(run, GetTagField2(tag));
            m_CurrentRun = run;
        });
        QCoreApplication::processEvents();
        passOver("showing the node's panel: showing goes on", [&] { found->widget->setVisible(true); });
    }
    passOver("enabling the tree again: the tree keeps its state", [&] { EnableTree(*tvTreeView_, treeFocused); });
}

void frmMain::ShowStartPage()
{
    // Hiding comes first because it clears the active flags, the start page's own included, which
    // is set again below.
    passOver("hiding the shown panels: the start page is shown all the same", [&] { HideAllUserControls(); });
    IPanel& start = panel(PanelKind::WdWebBrowser);
    passOver("preparing the start page: it shows what it has", [&] { start.Init(nullptr); });
    passOver("activating the start page: it is shown all the same", [&] { start.SetIsActive(true); });
    passOver("laying out the window for the start page: the layout keeps what it had", [&] {
        double x = splitterLeft_;
        SizeControls(x);
    });
    passOver("showing the start page: the window stays as it was",
             [&] { panelWidget(PanelKind::WdWebBrowser).setVisible(true); });
    // Outside the guarded steps, so the start page becomes the active panel even when one of them
    // failed.
    m_ActivePanel = &start;
}

void frmMain::SetLastNode(QTreeWidgetItem* pNode)
{
    // pNode is taken as the node of the panel now shown: a later refusal in tvTreeView_NodeClick
    // selects the node with this key again. If GetActivePanel throws, the assignment below does
    // not happen.
    m_LastNode = TreeView::key(pNode);
    passOver("finding the shown panel: the window keeps the one it knew", [&] { m_ActivePanel = GetActivePanel(); });
}

void frmMain::UpdateCopyPrintButtons(IPanel* pPanel)
{
    // A null panel turns both buttons off without being asked anything.
    toolbarButton(QStringLiteral("Copy"))->setEnabled(pPanel != nullptr && pPanel->CanCopy());
    toolbarButton(QStringLiteral("Print"))->setEnabled(pPanel != nullptr && pPanel->CanPrint());
}

// ---- panel events ----

void frmMain::MarkNodeStatus(const QString& pStatus)
{
    // The status goes to the node selected in the tree, whichever panel sent it. It is stored in
    // field 2 of the tag, which the next click on that node hands to Restore, so the panel comes
    // back in the same view.
    QTreeWidgetItem* node = tvTreeView_->currentItem();
    if (node == nullptr)
        return;
    QString tag = TreeView::tag(node);
    SetTagField2(pStatus, tag);
    TreeView::setTag(node, tag);
}

void frmMain::OnRunConsistencyBroken(std::shared_ptr<Run>& pRun)
{
    // The models no longer fit the changed run, so they are dropped and the emptied list is
    // written to the run's Path. A run without models needs no write; its node is marked in either
    // case.
    const std::shared_ptr<Models> models = pRun->RunModels();
    if (models && models->count() >= 1) {
        models->Clear();
        SavePersistable(pRun.get(), pRun->Path(), static_cast<int>(pwModels));
    }
    SetRunNodeResultsOff(*pRun, *tvTreeView_);
}

void frmMain::SetResultsMode(const QString& pKey)
{
    // The mode is passed on when the results panel is active, but the node is marked with pKey for
    // any active panel. With none active nothing changes.
    IPanel* active = GetActivePanel();
    if (active == nullptr)
        return;
    if (isHosted(*active, PanelKind::ctlResults))
        if (auto* results = dynamic_cast<IResultsPanel*>(active))
            results->SetModeByName(pKey);
    MarkNodeStatus(pKey);
}

void frmMain::pressResultsButton(bool pChart)
{
    // The two buttons exclude each other, and Print follows the chart: showing the table turns it
    // off.
    toolbarButton(QStringLiteral("CHART"))->setChecked(pChart);
    toolbarButton(QStringLiteral("TABLE"))->setChecked(!pChart);
    toolbarButton(QStringLiteral("Print"))->setEnabled(pChart);
}

void frmMain::StatusChanged(IPanel& pSender, const QString& pStatus)
{
    // A results status such as "TABLE1" also presses the matching button. CHART is looked for
    // first, and a status with neither word leaves the buttons alone but is still stored on the
    // node.
    if (isHosted(pSender, PanelKind::ctlResults)) {
        if (pStatus.contains(QLatin1String("CHART")))
            pressResultsButton(true);
        else if (pStatus.contains(QLatin1String("TABLE")))
            pressResultsButton(false);
        MarkNodeStatus(pStatus);
    } else if (isHosted(pSender, PanelKind::ctlData) || isHosted(pSender, PanelKind::ctlSettings) ||
               isHosted(pSender, PanelKind::ctlFunctions) || isHosted(pSender, PanelKind::ctlCode)) {
        MarkNodeStatus(pStatus);
    }
    // A view switch may change what the panel prints and copies, and the node's tag.
    UpdateMenuStates();
}

void frmMain::ConsistencyBroken(IPanel& pSender, std::shared_ptr<Run>& pRun)
{
    // These three panels can change what the models were built from; the event is ignored from any
    // other sender.
    if (isHosted(pSender, PanelKind::ctlData) || isHosted(pSender, PanelKind::ctlSettings) ||
        isHosted(pSender, PanelKind::ctlFunctions)) {
        OnRunConsistencyBroken(pRun);
        // The status bar no longer names a model of the cleared history.
        UpdateStatusBar();
    }
}

void frmMain::BeforeRunStarts(IPanel& pSender)
{
    if (!isHosted(pSender, PanelKind::ctlRun))
        return;
    // evolving_ stays true until RunFinished clears it, so the two events must come in pairs. The
    // old results are marked off at once, before the evolution has produced new ones.
    evolving_ = true;
    if (m_CurrentRun)
        SetRunNodeResultsOff(*m_CurrentRun, *tvTreeView_);
    EnableRunMenus(false);
}

void frmMain::RunFinished(IPanel& pSender, const std::shared_ptr<Run>& pRun)
{
    if (!isHosted(pSender, PanelKind::ctlRun))
        return;
    evolving_ = false;
    // An empty pRun skips the picture, while the menus are still given back.
    if (pRun)
        UpdateRunNodeImage(*pRun, *tvTreeView_);
    EnableRunMenus(true);
    UpdateStatusBar();
}

void frmMain::BeforeTestingStarts(IPanel& pSender)
{
    // Paired with TestingFinishes, which enables the menus again. Unlike an evolution, testing
    // leaves evolving_ untouched.
    if (isHosted(pSender, PanelKind::ctlHistory))
        EnableRunMenus(false);
}

void frmMain::TestingFinishes(IPanel& pSender)
{
    if (!isHosted(pSender, PanelKind::ctlHistory))
        return;
    EnableRunMenus(true);
    UpdateStatusBar();
}

void frmMain::ModelSelected(IPanel& pSender, const QString& /*pName*/)
{
    if (isHosted(pSender, PanelKind::ctlHistory))
        UpdateStatusBar();
}

void frmMain::Show(IPanel& pSender, std::optional<int> pStatus)
{
    if (isHosted(pSender, PanelKind::ctlCode)) {
        toolbarButton(QStringLiteral("Copy"))->setEnabled(true);
        toolbarButton(QStringLiteral("Print"))->setEnabled(true);
    } else if (isHosted(pSender, PanelKind::ctlResults)) {
        // An unknown view throws here, before the two view buttons are enabled and before the menu
        // states are updated.
        showResultsMode(pStatus, QStringLiteral("Show"));
        toolbarButton(QStringLiteral("CHART"))->setEnabled(true);
        toolbarButton(QStringLiteral("TABLE"))->setEnabled(true);
    }
    UpdateMenuStates();
}

void frmMain::Hide(IPanel& pSender, std::optional<int> pStatus)
{
    if (isHosted(pSender, PanelKind::ctlCode)) {
        toolbarButton(QStringLiteral("Print"))->setEnabled(false);
    } else if (isHosted(pSender, PanelKind::ctlResults)) {
        // The view is still applied on hiding, so the pressed button matches the panel's last view
        // even while both are disabled.
        showResultsMode(pStatus, QStringLiteral("Hide"));
        toolbarButton(QStringLiteral("CHART"))->setEnabled(false);
        toolbarButton(QStringLiteral("TABLE"))->setEnabled(false);
    }
    UpdateMenuStates();
}

void frmMain::showResultsMode(std::optional<int> pStatus, const QString& pEvent)
{
    // 0 is the table and 1 the chart. An empty optional equals neither, so it ends in the error as
    // "none", just as 2 would end there as "2".
    if (pStatus == 0)
        pressResultsButton(false);
    else if (pStatus == 1)
        pressResultsButton(true);
    else
        throw NumberedError(RestoreFailedNumber, QStringLiteral("DOVRegressionTool_frmMain_ctlRunResults_") + pEvent,
                            QStringLiteral("The results panel reported an unknown view (%1).")
                                .arg(pStatus ? QString::number(*pStatus) : QStringLiteral("none")));
}

void frmMain::MouseDown(IPanel& pSender, int pButton, int /*pShift*/, double pX, double pY)
{
    if (!isHosted(pSender, PanelKind::ctlTimeSeriesRes) || pButton != 2)
        return;
    const QWidget& widget = panelWidget(PanelKind::ctlTimeSeriesRes);
    // The position arrives relative to the panel and is rounded to whole pixels before mapping:
    // 10.6 and 20.2 become 11 and 20. popup returns at once, without waiting for a choice.
    mnuFloat01_->popup(widget.mapToGlobal(QPoint(qRound(pX), qRound(pY))));
}

void frmMain::TimeSeriesValuesChanged(IPanel& pSender, const std::shared_ptr<Run>& pRun,
                                      std::int32_t pEmbeddingDimension, std::int32_t pDelayTime,
                                      std::int32_t pTestingSamples, bool& pCancel)
{
    if (!isHosted(pSender, PanelKind::ctlSettings))
        return;
    // Nothing between here and the matching call below may leave the method early, or the menus
    // would stay off; that is why a failing apply step is caught and turned into a refusal.
    passOver("disabling the run menus while settings apply: applying goes on", [&] { EnableRunMenus(false); });
    // The menus, the toolbar and the tree show as off while the values apply; no event runs
    // meanwhile, so the run of the panel that asked is the one laid out.
    passOver("drawing the run menus as off: applying goes on", [&] { repaintRunMenus(); });
    try {
        // Without the apply step, or when it fails, the values are refused: the panel must not
        // keep settings that the run's data do not follow.
        if (!applyTimeSeriesSettings_ || !pRun ||
            !applyTimeSeriesSettings_(*pRun, pEmbeddingDimension, pDelayTime, pTestingSamples))
            pCancel = true;
    } catch (...) {
        // pCancel is only ever set to true here, so the caller must pass it in as false for
        // accepted values to count as accepted.
        pCancel = true;
    }
    passOver("enabling the run menus again: they keep their state", [&] { EnableRunMenus(true); });
    // New values may add or drop the testing samples, which menu entries follow.
    UpdateMenuStates();
}

void frmMain::CreateNewRun(IPanel& pSender)
{
    if (isHosted(pSender, PanelKind::WdWebBrowser))
        mnuFileNew_Click();
}

void frmMain::OpenRun(IPanel& pSender, const QString& pPath)
{
    if (!isHosted(pSender, PanelKind::WdWebBrowser))
        return;
    const std::optional<NumberedError> failure = runReported(
        context_.errObj(), QStringLiteral("DOVRegressionTool_frmMain_ctlMain_OpenRun"), OnFailure::End, [&] {
            // Without a path the user goes through the Open menu command. With one, the status bar
            // is updated only after the run opened, since a failure leaves the step at once.
            if (pPath.isEmpty()) {
                mnuFileOpen_Click();
            } else {
                OpenRunFromPath(pPath);
                UpdateStatusBar();
            }
        });
    // Failure 53 takes the path off the recent list; after any other failure the entry stays and
    // can be tried again.
    if (failure && failure->number() == 53)
        context_.mru().RemoveByValue(pPath);
}

QStringList frmMain::OpenRunPaths() const
{
    // Two entries per run, the user's file and then the work file, so three open runs give six.
    // Nothing is filtered, so a path may appear twice.
    QStringList files;
    for (const std::shared_ptr<Run>& run : m_Runs.NewEnum())
        files << run->OriginalPath() << run->Path();
    return files;
}

}  // namespace shell
