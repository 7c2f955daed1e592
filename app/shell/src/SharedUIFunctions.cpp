/*
 * Builds the tree of open runs and keeps the window in step with it. BuildRunTree makes one root,
 * a node for each run and the fixed children under it; RefreshRunTree calls it, hands the current
 * run to the active panels and selects that run's "Run" node, or falls back to the start page. The
 * other functions find nodes again by key or by the MAIN part of their tag to change boldness,
 * image or selection, so the keys and tags given in addRunNodes are what they all depend on.
 */
#include "shell/SharedUIFunctions.h"

#include "shell/IPanel.h"
#include "shell/TreeView.h"
#include "shell/frmMain.h"

#include "shell/core/SettingsStore.h"
#include "shell/core/ShellContext.h"
#include "shell/core/TagParser.h"
#include "shell/core/TreeKeys.h"

#include "objectmodel/Run.h"
#include "objectmodel/RunEnums.h"
#include "objectmodel/Runs.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QToolBar>

namespace shell {

namespace {

QColor windowText()
{
    return QApplication::palette().color(QPalette::WindowText);
}

void setBold(QTreeWidgetItem* node, bool bold)
{
    QFont font = node->font(0);
    font.setBold(bold);
    node->setFont(0, font);
}

void allNotBold(TreeView& tree)
{
    for (QTreeWidgetItemIterator it(&tree); *it != nullptr; ++it)
        setBold(*it, false);
}

// Index 5 is the one addRunNodes gives the "Run" child, so the two must change together. A run
// with no node in the tree is passed over.
void setResultsImage(const Run& run, TreeView& tree, const char* image)
{
    if (QTreeWidgetItem* node = tree.findNode(NodeKey(run.HashCode(), 5)))
        tree.setImage(node, QLatin1String(image));
}

bool isTimeSeries(const Run& run)
{
    // A category that cannot be read counts as not a time series, so the run still gets its nodes,
    // with "Results" rather than "Predictions".
    try {
        return run.ProblemCategory() == TimeSeries;
    } catch (...) {
        return false;
    }
}

void addRunNodes(TreeView& tree, QTreeWidgetItem* root, Run& run, const QString& currentKey,
                 const SettingsStore& settings)
{
    const QColor text = windowText();
    const QString key = run.HashCode();
    QTreeWidgetItem* runNode =
        AddNode(tree, root, NodeKey(key, 1), run.Name(), QStringLiteral("@;MAIN;") + key,
                QStringLiteral("CLOSED_FOLDER"), QStringLiteral("OPEN_FOLDER"), {}, false, false, text);
    if (runNode == nullptr)
        return;
    // The captures are by reference, which is sound because the lambda is used only within this
    // call.
    const auto child = [&](int index, const char* caption, const QString& tag, const char* image) {
        AddNode(tree, runNode, NodeKey(key, index), QLatin1String(caption), tag, QLatin1String(image), {}, {}, false,
                false, text);
    };
    // The indices only form the keys and do not follow the order of the calls: 9 is added before
    // 6. "Predictions" and "Results" share index 6, as a run has one or the other.
    child(2, "Data", MakeTag(QStringLiteral("DATA"), QStringLiteral("1")), "DATA");
    child(3, "Settings", QStringLiteral("@;SETTINGS;0"), "SETTINGS");
    child(4, "Functions", QStringLiteral("@;FUNCTIONSET;0"), "FUNCTIONSET");
    child(5, "Run", QStringLiteral("@;RUN;0"), run.HasModels() ? "RESULTSON" : "RESULTSOFF");
    child(9, "History", QStringLiteral("@;HISTORY;0"), "HISTORY");
    if (isTimeSeries(run))
        child(6, "Predictions", QStringLiteral("@;PREDICTIONS;0"), "RESULTS");
    else
        child(6, "Results", QStringLiteral("@;RESULTS;") + settings.read(settings::ResultsMode), "RESULTS");
    child(7, "Model", QStringLiteral("@;CODE;0"), "CODE");
    runNode->setExpanded(true);
    if (key == currentKey)
        setBold(runNode, true);
}

}  // namespace

// Returns the node of the last run listed, not of the current one, and null when there are no
// runs.
QTreeWidgetItem* BuildRunTree(Runs& pRuns, TreeView& pTree, const QString& pCurrentKey, const SettingsStore& pSettings)
{
    ClearNodes(pTree);
    QTreeWidgetItem* last = nullptr;
    for (const std::shared_ptr<Run>& run : pRuns.NewEnum()) {
        // The root is made with the first run and found by its key for the later ones, so an empty
        // collection leaves the tree without even a root.
        QTreeWidgetItem* root = pTree.topLevelItemCount() == 0
                                    ? AddRootNode(pTree, QLatin1String(RootKey), QStringLiteral("Runs"), {},
                                                  QStringLiteral("CLOSED_FOLDER"), QStringLiteral("OPEN_FOLDER"), {},
                                                  false, false, windowText())
                                    : pTree.findNode(QLatin1String(RootKey));
        addRunNodes(pTree, root, *run, pCurrentKey, pSettings);
        root->setExpanded(true);
        last = pTree.findNode(NodeKey(run->HashCode(), 1));
    }
    return last;
}

// Returns the tree's current item after the rebuild, or null when there is no run to show.
QTreeWidgetItem* RefreshRunTree(const std::shared_ptr<Run>& pCurrentRun, Runs& pRuns, frmMain& pWindow)
{
    QCoreApplication::processEvents();
    TreeView& tree = pWindow.tvTreeView();
    if (pRuns.HasRuns() && pCurrentRun) {
        BuildRunTree(pRuns, tree, pCurrentRun->HashCode(), pWindow.context().settings());
        // The current run's node, also when it is not the last (the exit's Cancel keeps another).
        QTreeWidgetItem* runNode = tree.findNode(NodeKey(pCurrentRun->HashCode(), 1));
        // Only panels already active are given the run here.
        for (PanelKind kind : {PanelKind::WdWebBrowser, PanelKind::ctlData, PanelKind::ctlFunctions,
                               PanelKind::ctlSettings, PanelKind::ctlRun, PanelKind::ctlCode, PanelKind::ctlHistory,
                               PanelKind::ctlTimeSeriesRes, PanelKind::ctlResults}) {
            IPanel& panel = pWindow.panel(kind);
            if (panel.IsActive())
                panel.Init(pCurrentRun);
        }
        pWindow.setPanelTitle(pCurrentRun->Name());
        // One panel shows: the one of the "Run" node.
        pWindow.HideAllUserControls();
        // The child is found by its caption, so changing "Run" in addRunNodes would leave no node
        // selected and no panel shown. A null runNode skips the loop.
        for (int i = 0; runNode != nullptr && i < runNode->childCount(); ++i) {
            QTreeWidgetItem* child = runNode->child(i);
            if (child->text(0) == QLatin1String("Run")) {
                tree.setCurrentItem(child);
                pWindow.ShowPanelForNode(child);
                pWindow.SetLastNode(child);
                break;
            }
        }
        pWindow.toolbarButton(QStringLiteral("Close"))->setEnabled(true);
        pWindow.toolbarButton(QStringLiteral("Save"))->setEnabled(true);
        pWindow.UpdateCopyPrintButtons(pWindow.GetActivePanel());
        pWindow.PostInitResise();
        return tree.currentItem();
    }
    // Without a current run, Copy and Print are switched off directly along with Close and Save,
    // not worked out from the active panel as above.
    ClearNodes(tree);
    pWindow.ShowStartPage();
    for (const char* button : {"Close", "Save", "Copy", "Print"})
        pWindow.toolbarButton(QLatin1String(button))->setEnabled(false);
    pWindow.setPanelTitle(QString());
    pWindow.PostInitResise();
    return nullptr;
}

QTreeWidgetItem* FindNodeByKey(const QString& pKey, TreeView& pTree)
{
    return pTree.findNode(pKey);
}

// Clears only the run nodes, known by MAIN in their tag, before making pNode bold; a null pNode
// leaves no run node bold.
void BoldNode(QTreeWidgetItem* pNode, TreeView& pTree)
{
    for (QTreeWidgetItemIterator it(&pTree); *it != nullptr; ++it)
        if (TreeView::key(*it) != QLatin1String(RootKey) && TreeView::tag(*it).contains(QLatin1String("MAIN")))
            setBold(*it, false);
    if (pNode != nullptr)
        setBold(pNode, true);
}

// Takes a run node or a direct child of one: with the "Data" node of a run, the run node above it
// becomes bold. Unlike BoldNode it clears every node first, and for null or the root it stops
// there.
void MarkCurrentRunNode(QTreeWidgetItem* pNode, TreeView& pTree)
{
    allNotBold(pTree);
    if (pNode == nullptr || TreeView::key(pNode) == QLatin1String(RootKey))
        return;
    if (TreeView::tag(pNode).contains(QLatin1String("MAIN")))
        setBold(pNode, true);
    else if (pNode->parent() != nullptr && TreeView::tag(pNode->parent()).contains(QLatin1String("MAIN")))
        setBold(pNode->parent(), true);
}

void SelectRunNode(const QString& pName, const Run& pRun, TreeView& pTree)
{
    // pName is the part of the key after the bar, not the caption the user sees.
    QTreeWidgetItem* node = pTree.findNode(pRun.HashCode() + u'|' + pName);
    if (node == nullptr)
        return;
    // The parent is the run node, so the run turns bold while its child is selected.
    BoldNode(node->parent(), pTree);
    if (node->parent() != nullptr)
        pTree.scrollToItem(node->parent());
    pTree.setCurrentItem(node);
}

void UpdateRunNodeImage(const Run& pRun, TreeView& pTree)
{
    if (pRun.HasModels())
        SetRunNodeResultsOn(pRun, pTree);
    else
        SetRunNodeResultsOff(pRun, pTree);
}

void SetRunNodeResultsOn(const Run& pRun, TreeView& pTree)
{
    setResultsImage(pRun, pTree, "RESULTSON");
}

void SetRunNodeResultsOff(const Run& pRun, TreeView& pTree)
{
    setResultsImage(pRun, pTree, "RESULTSOFF");
}

// The tree, menus and toolbar are looked up by object name, and one that is not found is skipped,
// so renaming a widget quietly takes it out of this switch.
void SetMenusEnabled(bool pEnabled, QWidget& pWindow)
{
    if (auto* tree = pWindow.findChild<QWidget*>(QStringLiteral("tvTreeView")))
        tree->setEnabled(pEnabled);
    // Disabling the menu's action greys its title in the menu bar, so the menu cannot be opened
    // from there.
    for (const char* name : {"mnuFile", "mnuEdit", "mnuView", "mnuPanels", "mnuCalcSet", "mnuHelp"})
        if (auto* menu = pWindow.findChild<QMenu*>(QLatin1String(name)))
            menu->menuAction()->setEnabled(pEnabled);
    if (auto* toolbar = pWindow.findChild<QToolBar*>(QStringLiteral("tbToolBar")))
        toolbar->setEnabled(pEnabled);
}

}  // namespace shell
