#pragma once

#include <QString>

#include <memory>

class QTreeWidgetItem;
class QWidget;
class Run;
class Runs;

namespace shell {

class SettingsStore;
class TreeView;
class frmMain;

// The navigation tree of the main window: one root "Runs" (key "theRoot"), one node per open run
// (key Run::HashCode, tag "@;MAIN;" + HashCode) and under it the panel nodes Data, Settings,
// Functions, Run, History, Results (Predictions for a time series) and Model (keys from NodeKey,
// shell/core/TreeKeys.h; tags from MakeTag, shell/core/TagParser.h).

// Clears the tree and builds it for the open runs, in their order; the node of the run whose key
// is pCurrentKey is bold. The Results node's state is the stored results view ("Results" "Mode").
// Returns the run node added last, or null when no run is open.
QTreeWidgetItem* BuildRunTree(Runs& pRuns, TreeView& pTree, const QString& pCurrentKey, const SettingsStore& pSettings);

// Rebuilds the tree after runs were opened or closed. With a current run: builds the tree, gives
// the run to the active panels again (Init), puts the run's name above the panel, hides every
// panel, selects and shows the run's "Run" node (which becomes the last node, its panel the
// active one), enables Close and Save, sets Copy and Print by the shown panel and lays the window
// out; returns the selected node. Without: clears the tree, shows the start page alone, disables
// Close, Save, Copy and Print, lays out; returns null.
QTreeWidgetItem* RefreshRunTree(const std::shared_ptr<Run>& pCurrentRun, Runs& pRuns, frmMain& pWindow);

// The first node whose key is pKey, or null.
QTreeWidgetItem* FindNodeByKey(const QString& pKey, TreeView& pTree);
// Every node but the root whose tag holds "MAIN" loses bold; then pNode becomes bold.
void BoldNode(QTreeWidgetItem* pNode, TreeView& pTree);
// Every node loses bold; then the run node that pNode belongs to (itself or its parent) becomes bold.
void MarkCurrentRunNode(QTreeWidgetItem* pNode, TreeView& pTree);
// Selects the panel node pRun.HashCode + "|" + pName, making its run node the bold one.
void SelectRunNode(const QString& pName, const Run& pRun, TreeView& pTree);
// The "Run" node's picture follows the run's history: RESULTSON with models, else RESULTSOFF.
void UpdateRunNodeImage(const Run& pRun, TreeView& pTree);
void SetRunNodeResultsOn(const Run& pRun, TreeView& pTree);
void SetRunNodeResultsOff(const Run& pRun, TreeView& pTree);

// Enables or disables together the navigation tree, the top-level menus (mnuFile, mnuEdit,
// mnuView, mnuPanels, mnuCalcSet, mnuHelp) and the toolbar (tbToolBar) of the main window,
// found by their object names; missing ones are passed over.
void SetMenusEnabled(bool pEnabled, QWidget& pWindow);

}  // namespace shell
