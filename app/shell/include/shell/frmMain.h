#pragma once

#include "objectmodel/Runs.h"

#include <QList>
#include <QMainWindow>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QListView;
class QMenu;
class QStatusBar;
class QTimer;
class QTreeWidgetItem;
class Run;

namespace shell {

class Hourglass;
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
// name, run file, active model, date, time), mnuFile with mnuFileOpen, mnuFileClose,
// mnuFileSave, mnuFileSaveAs and mnuFileExit.
class frmMain final : public QMainWindow {
    Q_OBJECT

public:
    // The load step: captions, placement and view flags from the settings store, an empty
    // collection of open runs.
    explicit frmMain(ShellContext& pContext, QWidget* pParent = nullptr);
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
    // file error offers a retry, declined gives false. Other failures (the cancelled dialog
    // included) are reported, and raised again when the handler leaves them unhandled. The run
    // keeps its former file when the save did not happen.
    bool SaveAsRun(const std::shared_ptr<Run>& pRun);

    // Commands of the Run menu.
    void mnuFileOpen_Click();
    void mnuFileSave_Click();
    void mnuFileSaveAs_Click();
    void mnuFileClose_Click();
    void mnuFileExit_Click();
    // The Run menu opens: Save, Save As and Close follow the current run and the selected node.
    void mnuFile_Click();

    // The status bar from the current run: its name, its file and the active model.
    void UpdateStatusBar();
    // Enables or disables the tree, the menus and the toolbar together.
    void EnableRunMenus(bool pEnabled);
    // Hides every hosted panel.
    void HideAllUserControls();
    // Shows the hosted panel of a tree node.
    void ShowPanelForNode(QTreeWidgetItem* pNode);

    ShellContext& context() { return context_; }
    Runs& openRuns() { return m_Runs; }
    const std::shared_ptr<Run>& currentRun() const { return m_CurrentRun; }
    QWidget* activePanel() const { return m_ActivePanel; }
    // Set while a run evolves; the window then refuses to close.
    bool evolving() const { return evolving_; }
    void setEvolving(bool pEvolving) { evolving_ = pEvolving; }
    TreeView& tvTreeView() { return *tvTreeView_; }
    // The title above the panel (lblTitle 1).
    void setPanelTitle(const QString& pTitle);
    // The splitter's left edge in twips.
    double splitterLeft() const { return splitterLeft_; }

protected:
    // The unload step.
    void closeEvent(QCloseEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    enum class Outcome { Done, Declined };
    void buildControls();
    void buildRunMenu();
    void loadPlacement();
    void savePlacement();
    void updateDateAndTime();
    // Runs the steps in order; a file error offers the retry prompt: Yes repeats the step, No
    // ends with Declined. Other failures go to the caller.
    Outcome runWithRetry(const std::vector<std::function<void()>>& pSteps, Hourglass* pHourglass);
    // The Save command; false when the run was not written.
    bool saveCurrentRun();
    // Saves everything but the data sets into the run's work file.
    void saveToWorkFile(Run& pRun);
    // Leaves the collection: disposed, its work file deleted.
    void releaseRun(const std::shared_ptr<Run>& pRun);
    void deleteTemporaryFiles();

    ShellContext& context_;
    Runs m_Runs;
    std::shared_ptr<Run> m_CurrentRun;
    QWidget* m_ActivePanel = nullptr;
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
    QAction* mnuFileOpen_ = nullptr;
    QAction* mnuFileClose_ = nullptr;
    QAction* mnuFileSave_ = nullptr;
    QAction* mnuFileSaveAs_ = nullptr;
    QAction* mnuFileExit_ = nullptr;

    // The splitter and the placement as last read or set, in twips, so that unchanged values are
    // written back exactly.
    double splitterLeft_ = 2310;
    QRect placementPixels_;
    double placementTwips_[4] = {};
};

}  // namespace shell
