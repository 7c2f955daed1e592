#pragma once

#include "shell/Components.h"
#include "shell/IPanelHost.h"

#include "shell/core/MRUManagement.h"
#include "shell/core/MainLayout.h"
#include "shell/core/OpenRunFiles.h"
#include "shell/core/SettingsKeys.h"

#include "objectmodel/Runs.h"

#include <QList>
#include <QMainWindow>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QActionGroup;
class QLabel;
class QListView;
class QMenu;
class QPrinter;
class QStatusBar;
class QTimer;
class QToolBar;
class QTreeWidgetItem;
class Run;

namespace shell {

class Hourglass;
class IPanel;
class ShellContext;
class TreeView;

// The program's main window: the navigation tree of the open runs on the left, the hosted panel
// on the right with a splitter between them, the title strip above both, the Run menu and the
// status bar. It holds the open runs and the current run, and its unload step (every close of
// the window) asks to save each changed run.
//
// Controls keep their names as object names: tvTreeView, imgSplitter, picTitles, lblTitle (two,
// property "Index" 0 above the tree and 1 above the panel), lvListView (the hidden placeholder
// whose rectangle the active panel takes), sbStatusBar (labels Panel1 to Panel5: status or run
// name, run file, active model, date, time), tbToolBar (its buttons' actions carry their key as
// property "Key"), picSplitter (the bar that follows a dragged splitter), mnuFile with mnuFileNew,
// mnuFileOpen, mnuFileClose, mnuFileSave, mnuFileSaveAs, mnuFileRename, mnuImport and
// mnuFileExport (both hidden), mnuFilePrint, mnuFileId, the recent files mnuFileMRU and
// mnuFileExit, mnuEdit with mnuEditCopy, mnuChangeSeed and mnuEditChangeData (1, 2), mnuView,
// mnuPanels, mnuCalcSet, mnuHelp, and the pop-up mnuFloat01 with mnuFloatCopyChart.
//
// The Run menu shows the recent-files list of the context (shell/core/MRUManagement.h), linked at
// load; opening, Save and Save As put the run first in the list, and a file found missing leaves it.
//
// It hosts the nine panels (shell/HostedPanels.h), made by the makers of pComponents, each with
// its instance name as object name and "@;" + field + ";0" as its "Tag" property; only ctlMain is
// visible after the load step. It is the host of their events (shell/IPanelHost.h).
class frmMain final : public QMainWindow, public IPanelHost, public IMRUMenu {
    Q_OBJECT

public:
    // The load step: captions, placement and view flags from the settings store, an empty
    // collection of open runs, the hosted panels.
    explicit frmMain(ShellContext& pContext, const Components& pComponents = {}, QWidget* pParent = nullptr);
    ~frmMain() override;

    // The first initialisation after the load step.
    void Init();
    // Lays the window out once (the load step's own resizes do nothing).
    void PostInitResise();
    // Lays out tree, splitter, titles, placeholder and active panel for a splitter requested at
    // pX twips (shell/core/MainLayout.h); pX receives the value used.
    void SizeControls(double& pX);
    // Opens the run file at pPath as Run > Open does, then updates the status bar and enables the
    // menus; a failure is reported to the error handler.
    void OpenRunCommand(const QString& pPath);

    // Opens a run file into the open runs as the current run: a missing file or an already open
    // one (the same file, also under another path) gets its message and nothing else. Failures
    // go to the caller.
    void OpenRunFromPath(const QString& pPath);
    // Saves the run under a name chosen in the Save As dialog. Returns whether it was saved; a
    // file error offers a retry, declined gives false; a chosen file that the user may not change
    // is kept, and the retry prompt's No shows the dialog again with another name. Other failures
    // (the cancelled dialog included) are reported, and raised again when the handler leaves them
    // unhandled. The run keeps its former file when the save did not happen. pTitle is the
    // dialog's title; the dialog proposes pProposed, or the run's own file when that is empty.
    bool SaveAsRun(const std::shared_ptr<Run>& pRun, const QString& pTitle = QStringLiteral("Save As"),
                   const QString& pProposed = QString());

    // Commands of the Run menu.
    // The new-run wizard makes a run; it is saved under a name the user chooses and joins the open
    // runs as the current run. Failures, a cancelled save dialog included, are reported; a run
    // that does not join the open runs leaves no file behind.
    void mnuFileNew_Click();
    void mnuFileOpen_Click();
    void mnuFileSave_Click();
    void mnuFileSaveAs_Click();
    void mnuFileClose_Click();
    // Asks for the printer, copies and orientation, then prints the active panel once per copy
    // when it can print. A cancelled dialog is reported; failures while printing are ignored.
    void mnuFilePrint_Click();
    void mnuFileExit_Click();
    // A recent-files entry (pIndex from 1): opens its run file; when the file is not found the
    // entry leaves the list.
    void mnuFileMRU_Click(std::int16_t pIndex);
    // The recent-files entries mnuFileMRU(1..) of the Run menu: "Index" n, the path as data.
    void SetMRUMenuEntries(const std::vector<MRUMenuEntry>& pEntries) override;
    // Starts editing the label of the selected run node; the new name is taken when the edit ends.
    void mnuFileRename_Click();
    // "Author Identification & Comments" for the current run.
    void mnuFileId_Click();
    // The Run menu opens: Save, Save As, Close, Print, Rename and Properties follow the current
    // run, the selected node and the active panel ("&" + PrintCaption + "..." while it can print).
    void mnuFile_Click();
    // Edit > Copy: the active panel's contents to the clipboard when it can copy; failures ignored.
    void mnuEditCopy_Click();
    // The Edit menu opens: Copy follows the active panel ("&" + CopyCaption while it can copy).
    void mnuEdit_Click();
    // "&Copy chart" of the pop-up menu: the chart of the time-series results panel.
    void mnuFloatCopyChart_Click();
    // Edit > Change Seed: the seed dialog edits the current model of a clone of the current run;
    // after OK the run takes the changed model (the history is replaced by it when its gene count
    // changed) and is marked changed. The clone and its file go in every case; failures are
    // reported. Without a seed dialog maker only a message says so.
    void mnuChangeSeed_Click();
    // Edit > Change Training Data (1), Change Testing Data or Time Series (2): the data panel runs
    // the change-data-set wizard for that set; failures are reported.
    void mnuEditChangeData_Click(int pIndex);

    // View menu: the marks follow the toolbar and status bar; each entry flips its bar, stores
    // it ("View" "ToolBar", "StatusBar": "True"/"False") and lays the window out; Warnings stores
    // "Settings" "Warnings" "1" or "0"; Reload Grammars (hidden) reloads the code panel's languages.
    void mnuView_Click();
    void mnuViewToolbar_Click();
    void mnuViewStatusBar_Click();
    void mnuWarnings_Click();
    void mnuReinitGrammars_Click();

    // Panels menu: mnuPanelsSel(0..21) and one "Model in " + language entry per valid grammar
    // file (property "Tag": the code panel's view state, "2" up). Entry states follow the selected
    // node and the current run; an entry selects its node of the current run in its view.
    void mnuPanels_Click();
    void mnuPanelsSel_Click(int pIndex);
    // The language entries of the Panels menu, from the grammar files of the program folder in
    // the code panel's order; the load step adds them, a second call adds nothing.
    void LoadGrammarMenus();

    // Scoring menu: mnuCalc(0) databases, mnuCalc(2) text files, enabled for a run with models
    // that is not a time series. An entry shows its scoring dialog for the current run; failures
    // (42001 for a model that is not ready) are reported.
    void mnuCalcSet_Click();
    void mnuCalc_Click(int pIndex);

    // Help > Contents: "default.htm" of the help folder in the help window; Help > About.
    void mnuHelpContents_Click();
    void mnuHelpAbout_Click();
    // The program folder's help folder ("" for none).
    const QString& HelpFile() const { return helpFile_; }
    void setHelpFile(const QString& pFolder) { helpFile_ = pFolder; }

    // A toolbar button, by its key ("New", "Open", "Close", "Save", "Cut", "Copy", "Paste",
    // "Properties", "CHART", "TABLE", "View List", "View Details", "Print"); null for others.
    QAction* toolbarButton(const QString& pKey) const;
    // The toolbar's action at a position from 1 to 17, separators included.
    QAction* toolbarButtonAt(int pPosition) const;
    // A toolbar button was clicked: its key, upper-cased, names the command.
    void tbToolBar_ButtonClick(const QString& pKey);
    // CHART or TABLE: the results panel switches its view; the selected node keeps pKey as state.
    void SetResultsMode(const QString& pKey);
    // The selected node's tag keeps pStatus as its state field; nothing without a selected node.
    void MarkNodeStatus(const QString& pStatus);
    // The run's model history is cleared and the models part saved (when it held any); its "Run"
    // node shows no results.
    void OnRunConsistencyBroken(std::shared_ptr<Run>& pRun);

    // The status bar from the current run: its name, its file and the active model; then the
    // menus' entries (UpdateMenuStates), which follow the same changes.
    void UpdateStatusBar();
    // The enabled states of the menus' entries from the current run and node, as each menu sets
    // them when it drops down, so that shortcuts act on the current state.
    void UpdateMenuStates();
    // Enables or disables the tree, the menus and the toolbar together.
    void EnableRunMenus(bool pEnabled);
    // Hides and deactivates every hosted panel; a failure raises 40000.
    void HideAllUserControls();
    // The last of the hosted panels, in their fixed order, whose IsActive is True; null when none
    // is. Asking a panel that fails raises 40000.
    IPanel* GetActivePanel() const;
    // A click on a tree node: shows the panel its tag names for its run, unless the panel needs a
    // ready model the run lacks or the data are too large to show (the previous panel and node
    // then stay); sets title, status bar, bold run and toolbar. The root shows the start page.
    void tvTreeView_NodeClick(QTreeWidgetItem* pNode);
    // Shows the hosted panel of a tree node without checks and without hiding the others; title,
    // status bar, toolbar, the active panel and the last node stay as they are.
    void ShowPanelForNode(QTreeWidgetItem* pNode);
    // The start page alone: every panel hidden, ctlMain initialised without a run, active, placed
    // and shown.
    void ShowStartPage();
    // After the tree was rebuilt around pNode, whose panel shows: it becomes the last node and the
    // shown panel the active panel, which Print and Copy act on.
    void SetLastNode(QTreeWidgetItem* pNode);
    // Copy and Print of the toolbar follow the panel's CanCopy and CanPrint; both off without one.
    void UpdateCopyPrintButtons(IPanel* pPanel);

    ShellContext& context() { return context_; }
    Runs& openRuns() { return m_Runs; }
    const std::shared_ptr<Run>& currentRun() const { return m_CurrentRun; }
    // The panel chosen by the last node click (Print and Copy act on it), or null.
    IPanel* activePanel() const { return m_ActivePanel; }
    // The hosted panel of a kind, as widget and as panel.
    QWidget& panelWidget(PanelKind pKind) const;
    IPanel& panel(PanelKind pKind) const;
    // Ends the program the way Run > Exit does, without a question: changes not saved are dropped,
    // the user's files stay as they are (the end asked by a signal). The process ends within the
    // call, through the program's one end (endProgram), with pExitCode.
    [[noreturn]] void EndWithoutQuestions(int pExitCode);
    // Set while a run evolves (from the run panel's BeforeRunStarts to its RunFinished); the window
    // then refuses to close.
    bool evolving() const { return evolving_; }
    void setEvolving(bool pEvolving) { evolving_ = pEvolving; }
    // The printer of the Print command, kept between commands.
    QPrinter& printer();
    TreeView& tvTreeView() { return *tvTreeView_; }
    // The title above the panel (lblTitle 1).
    void setPanelTitle(const QString& pTitle);
    // The title of the panel of a node below the root: "<run> - Report" for a run's own node,
    // "<run> - <node>" for one of its parts.
    void setNodeTitle(const QTreeWidgetItem& pNode);
    // The splitter's left edge in twips.
    double splitterLeft() const { return splitterLeft_; }

    // The tree's own events: only a run's node may be renamed; a name is taken unless blank; the
    // right button pops the Run menu up; dropped files are opened one after the other.
    void tvTreeView_BeforeLabelEdit(QTreeWidgetItem* pNode, bool& pCancel);
    void tvTreeView_AfterLabelEdit(QTreeWidgetItem* pNode, const QString& pNewString, bool& pCancel);
    void tvTreeView_MouseUp(Qt::MouseButton pButton, const QPoint& pGlobalPos);
    void tvTreeView_OLEDragDrop(const QStringList& pPaths);
    // Dragging the splitter handle, pX in twips from the handle's left edge: the bar shows at the
    // handle, follows the pointer between 250 from either edge of the window, and its release
    // lays the window out there.
    void imgSplitter_MouseDown();
    void imgSplitter_MouseMove(double pX);
    void imgSplitter_MouseUp();
    // The bar's place in twips while the splitter is dragged.
    const TwipsRect& splitterBar() const { return splitterBar_; }

    // Events of the hosted panels.
    void StatusChanged(IPanel& pSender, const QString& pStatus) override;
    void ConsistencyBroken(IPanel& pSender, std::shared_ptr<Run>& pRun) override;
    void BeforeRunStarts(IPanel& pSender) override;
    void RunFinished(IPanel& pSender, const std::shared_ptr<Run>& pRun) override;
    void BeforeTestingStarts(IPanel& pSender) override;
    void TestingFinishes(IPanel& pSender) override;
    void ModelSelected(IPanel& pSender, const QString& pName) override;
    void Show(IPanel& pSender, std::optional<int> pStatus) override;
    void Hide(IPanel& pSender, std::optional<int> pStatus) override;
    void MouseDown(IPanel& pSender, int pButton, int pShift, double pX, double pY) override;
    void TimeSeriesValuesChanged(IPanel& pSender, const std::shared_ptr<Run>& pRun, std::int32_t pEmbeddingDimension,
                                 std::int32_t pDelayTime, std::int32_t pTestingSamples, bool& pCancel) override;
    void CreateNewRun(IPanel& pSender) override;
    void OpenRun(IPanel& pSender, const QString& pPath) override;
    // The files of the open runs and their work files, which no output may replace.
    QStringList OpenRunPaths() const override;

protected:
    // The unload step.
    void closeEvent(QCloseEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    // The splitter handle's mouse.
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void showRunStatus();
    // One hosted panel: its widget, its protocol and what kind it is.
    struct Hosted {
        QWidget* widget = nullptr;
        IPanel* panel = nullptr;
        const HostedPanel* info = nullptr;
    };

    // SaveAs: the user chose to save the run under another name instead.
    enum class Outcome { Done, Declined, SaveAs };
    void buildControls();
    void buildRunMenu();
    void buildEditMenu();
    void buildViewMenu();
    void buildPanelsMenu();
    void buildScoringMenu();
    void buildHelpMenu();
    // The toolbar or status bar follows its View entry's mark, which is stored under pKey; the
    // window is laid out again. Failures are passed over.
    void flipBar(QWidget& pBar, const QAction& pEntry, const SettingKey& pKey);
    void buildToolBar();
    void buildPanels(const Components& pComponents);
    // Whether pPanel is the hosted panel of that kind.
    bool isHosted(const IPanel& pPanel, PanelKind pKind) const;
    // The first hosted panel whose tag names the same panel as pTag, or null.
    const Hosted* panelForTag(const QString& pTag) const;
    // The results panel's CHART and TABLE: pressed by the mode, Print with CHART.
    void pressResultsButton(bool pChart);
    // The menu bar, the toolbar and the tree drawn now as they stand (after EnableRunMenus).
    void repaintRunMenus();
    // The results panel's Show or Hide (pEvent) with its mode: 0 table, 1 chart; any other raises
    // 40001.
    void showResultsMode(std::optional<int> pStatus, const QString& pEvent);
    void loadPlacement();
    // The size of a window opened without a stored size, within pRoom (pixels; invalid: no bound).
    WindowSize firstWindowSize(const QSize& pRoom) const;
    void savePlacement();
    void updateDateAndTime();
    // Runs the steps in order; a file error offers the retry prompt, which says first what failed
    // (saveRetryQuestion, naming pRun's file): Yes repeats the step, No ends with Declined; for a
    // run file that the user may not change, No ends with SaveAs and Cancel with Declined. Other
    // failures go to the caller.
    Outcome runWithRetry(const std::vector<std::function<void()>>& pSteps, const Run& pRun, Hourglass* pHourglass);
    // The one commit before a command saves, closes, leaves or reads a run: a number typed into any
    // box of the window is settled (CommitNumberBoxes), then the shown panel writes the edits it
    // holds back into its run (IPendingEdits).
    void commitPendingEdits();
    // The Save command; false when the run was not written. A run file that the user may not
    // change is kept, and the retry prompt's No saves the run as another file.
    bool saveCurrentRun();
    // Shows the run page again when it shows pRun, the current run: its name and file as they are.
    void showRunPageAgain(const std::shared_ptr<Run>& pRun);
    // Writes the run's work file over its user's file, unless another program changed that file
    // since this one read or wrote it: the user then chooses to replace it all the same, to save
    // the run as another file, or to write nothing (Declined). File errors go to the caller.
    Outcome writeRunFile(const std::shared_ptr<Run>& pRun, bool pCompact, Hourglass* pHourglass);
    // For a run unchanged here whose file another program changed since this one read or wrote it,
    // at Close or at the exit (pAtExit): asks whether to save the run into it again. Yes writes it
    // (with the retry prompt of file errors; at Close compacted, as Save does), No leaves the file
    // as it is; Declined for Cancel and for a save that did not happen, which has been told. Done,
    // asking nothing, where the file is as this program left it.
    Outcome offerSaveBack(const std::shared_ptr<Run>& pRun, bool pAtExit);
    // Save As writes over the run's own file, never over the file of another open run nor over a
    // work file: a path that leads to one of them, through any link, raises openRunOutputError.
    void refuseOpenRunFile(const Run& pRun, const QString& pPath) const;
    // The file the new run pRun is saved as, chosen by the user in the Save As dialog; the file of an
    // open run is refused (refuseOpenRunFile), said, and the dialog asks again with another name.
    // Cancel raises the dialog's cancel error.
    QString chooseNewRunFile(const Run& pRun);
    // Tells the user that another running instance of the program has the run's file open too.
    void noticeOpenElsewhere(const Run& pRun);
    // What every end of the program does last: the work files go, script debugging is restored.
    void finishEnd();
    // Saves everything but the data sets into the run's work file, written again first from the
    // open run where another program removed it; a failure of the temporary folder says so.
    void saveToWorkFile(Run& pRun);
    // Leaves the collection: disposed, its work file deleted.
    void releaseRun(const std::shared_ptr<Run>& pRun);
    // Deletes a work file of the program's temporary folder; other paths are left alone.
    void removeWorkFile(const QString& pPath) const;
    // Converts an old run file into a new run saved under a name the user chooses, behind the
    // wait box; null when that save did not happen. Failures go to the caller; a run that is not
    // returned leaves no work file.
    std::shared_ptr<Run> convertRunFile(const QString& pPath);
    // The open run of a node of the tree, or null.
    std::shared_ptr<Run> runOfNode(QTreeWidgetItem* pNode);
    void deleteTemporaryFiles();

    const Hosted& hosted(PanelKind pKind) const;

    ShellContext& context_;
    std::function<bool(Run&, std::int32_t, std::int32_t, std::int32_t)> applyTimeSeriesSettings_;
    decltype(Components::createNewRunWizard) createNewRunWizard_;
    decltype(Components::createConverter) createConverter_;
    decltype(Components::createSeedDialog) createSeedDialog_;
    decltype(Components::createScoringDialog) createScoringDialog_;
    QString helpFile_;
    // In the order of HostedPanels().
    std::vector<Hosted> panels_;
    Runs m_Runs;
    // The user's files of the open runs as last read or written here.
    OpenRunFiles openFiles_;
    std::shared_ptr<Run> m_CurrentRun;
    IPanel* m_ActivePanel = nullptr;
    // The key of the node whose panel was last shown by a click ("" for none): refused clicks
    // select it again, if it is still in the tree.
    QString m_LastNode;
    bool evolving_ = false;
    bool loading_ = false;

    TreeView* tvTreeView_ = nullptr;
    QWidget* imgSplitter_ = nullptr;
    QWidget* picTitles_ = nullptr;
    QList<QLabel*> lblTitle_;
    QListView* lvListView_ = nullptr;
    QStatusBar* sbStatusBar_ = nullptr;
    QList<QLabel*> statusPanels_;
    QTimer* clock_ = nullptr;
    QMenu* mnuFile_ = nullptr;
    QAction* mnuFileNew_ = nullptr;
    QAction* mnuFileOpen_ = nullptr;
    QAction* mnuFileClose_ = nullptr;
    QAction* mnuFileSave_ = nullptr;
    QAction* mnuFileSaveAs_ = nullptr;
    QAction* mnuFileRename_ = nullptr;
    QAction* mnuImport_ = nullptr;
    QAction* mnuFileExport_ = nullptr;
    QAction* mnuFilePrint_ = nullptr;
    QAction* mnuFileId_ = nullptr;
    QAction* mnuFileExit_ = nullptr;
    // mnuFileMRU(0), hidden, marks the place of the recent files; the entries follow it.
    QAction* mnuFileMRU0_ = nullptr;
    QList<QAction*> mnuFileMRU_;
    QMenu* mnuEdit_ = nullptr;
    QAction* mnuEditCopy_ = nullptr;
    QAction* mnuEditCut_ = nullptr;
    QAction* mnuEditCopy2_ = nullptr;
    QAction* mnuEditPaste_ = nullptr;
    QAction* mnuChangeSeed_ = nullptr;
    // mnuEditChangeData(1) and (2).
    QList<QAction*> mnuEditChangeData_;
    QMenu* mnuView_ = nullptr;
    QAction* mnuViewToolbar_ = nullptr;
    QAction* mnuViewStatusBar_ = nullptr;
    QAction* mnuWarnings_ = nullptr;
    QAction* mnuReinitGrammars_ = nullptr;
    QMenu* mnuPanels_ = nullptr;
    // Separators included, by index.
    QList<QAction*> mnuPanelsSel_;
    QMenu* mnuCalcSet_ = nullptr;
    QList<QAction*> mnuCalc_;
    QMenu* mnuHelp_ = nullptr;
    QMenu* mnuFloat01_ = nullptr;
    QAction* mnuFloatCopyChart_ = nullptr;
    QToolBar* tbToolBar_ = nullptr;
    QActionGroup* resultsModes_ = nullptr;
    std::unique_ptr<QPrinter> printer_;

    // The splitter and the placement as last read or set, in twips, so that unchanged values are
    // written back exactly.
    double splitterLeft_ = 2310;
    QWidget* picSplitter_ = nullptr;
    bool m_SplitterMoving = false;
    // The splitter handle as last laid out, in twips of the client area.
    TwipsRect splitterHandle_;
    TwipsRect splitterBar_;
    QRect placementPixels_;
    double placementTwips_[4] = {};
};

}  // namespace shell
