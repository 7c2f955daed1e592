#pragma once

#include "shell/core/IStartPage.h"

#include "utilities/NumberedError.h"

#include <QString>

#include <memory>

class QPagedPaintDevice;
class Run;

// The panel protocol: what the main window calls on each of its nine hosted panels.
//
// A hosted panel is a QWidget that also derives from IPanel:
//
//   class ctlCode final : public QWidget, public shell::IPanel, public shell::ICodePanel {
//   public:
//       ctlCode(shell::ShellContext& pContext, shell::IPanelHost& pHost, QWidget* pParent = nullptr);
//       bool IsActive() const override { return isActive_; }
//       void SetIsActive(bool pValue) override { isActive_ = pValue; }
//       ...
//   };
//
// It is made by its maker in app/Components.cpp (shell/Components.h), which hands it the shell
// context and the window as its IPanelHost; the window gives it its object name (ctlMain,
// ctlDataSets, ...; shell/HostedPanels.h), its tag, its parent and its place. The window finds the
// protocol with dynamic_cast<IPanel*> on the widget and the optional members (shell/IPanel.h,
// below) with dynamic_cast on the panel.
//
// What the window relies on:
// - IsActive is True exactly while the panel is the shown one. The window sets it True before it
//   lays the panel out and restores it, and False on every panel when it hides them all; the panel
//   only stores it.
// - Visibility is the widget's own (setVisible); the window hides every panel before it shows one.
// - PrintContents is called only after CanPrint answered True, CopyToClipBoard only after CanCopy
//   did. A kind that cannot print answers CanPrint False for ever and keeps the default, which
//   raises 438 "Object doesn't support this property or method"; likewise for copying.
// - Init and Restore bind the panel to a run; the panel keeps the shared_ptr and writes every edit
//   into the run at once. A null run is "none" (the start page of ctlMain).
// - A run is changed (Run::SetIsDirty(true)) only by what the user does: an edit, a run, a model
//   or a data change. Filling the panel (Init, Restore, a node click, a panel switch) never marks
//   it, also when values written while filling go into the run's parameters; a run only looked at
//   closes without the save question. Every panel keeps this rule, those still to come included.
// - The panel reports to the window only through its IPanelHost (events), never by touching the
//   tree, the toolbar, the menus or the status bar.
// - Every member runs on the user-interface thread; a member that pumps messages must expect
//   other events of the window meanwhile (the window keeps the tree disabled while it restores).
// - Members fail by throwing (NumberedError, with the panel's "DOVRegressionTool_" source); the
//   window treats the failure as its Part says. Qt's own event handlers (showEvent, hideEvent,
//   slots) must let no exception out: a panel that raises Show or Hide from showEvent or hideEvent
//   catches a failure coming back from the window there and reports it itself.
namespace shell {

class IPanel {
public:
    virtual ~IPanel() = default;

    // True while the panel is the one shown; set by the window only.
    virtual bool IsActive() const = 0;
    virtual void SetIsActive(bool pValue) = 0;

    // True when the panel can show a run only if the run has a ready current model; the window
    // then refuses the panel with "Evolve a model before selecting this panel.". True for
    // ctlCode, ctlResults, ctlTimeSeriesRes and ctlHistory; False for the others.
    virtual bool ModelRequired() const = 0;

    // True when PrintContents may be called now; enables the toolbar's Print and Run > Print.
    virtual bool CanPrint() const = 0;
    // The name of what prints: Run > Print reads "&" + PrintCaption + "..." while CanPrint is True.
    virtual QString PrintCaption() const = 0;
    // Prints the panel on pPrinter, the printer the Print command set up (orientation chosen, one
    // copy per call: the command calls once per copy), or the PDF writer of the file that printer
    // prints into. Called only after CanPrint answered True.
    virtual void PrintContents(QPagedPaintDevice& pPrinter);

    // True when CopyToClipBoard may be called now; enables the toolbar's Copy and Edit > Copy.
    virtual bool CanCopy() const = 0;
    // The name of what copies: Edit > Copy reads "&" + CopyCaption while CanCopy is True.
    virtual QString CopyCaption() const = 0;
    // Puts the panel's contents on the clipboard. Called only after CanCopy answered True.
    virtual void CopyToClipBoard();

    // Binds the panel to pRun (null: none; the start page panel then shows the start page). Kinds
    // whose own Init takes more keep those overloads beside this one; the window calls only this
    // (ctlFunctions treats it as type 0). Failures go to the caller.
    virtual void Init(std::shared_ptr<Run> pRun) = 0;

    // Shows pData in the view state pStatus, field 2 of the clicked node's tag ("0" is the first
    // view; results panels keep texts such as "TABLE1" or "CHART"). The panel may replace pData
    // (the window takes the run back from it). A failing Restore raises 40001 with its own source
    // and the failure's description (RestoreFailed below).
    virtual void Restore(std::shared_ptr<Run>& pData, const QString& pStatus) = 0;

    // The current view state: the text the panel reports with StatusChanged; "" when it has none.
    virtual QString Status() const = 0;
};

// Error 40001, which a failing Restore raises: pSource is "DOVRegressionTool_" + the panel's kind +
// "_Restore"; the description is the failure's.
NumberedError RestoreFailed(const QString& pSource, const QString& pDescription);
inline constexpr long RestoreFailedNumber = 40001;

// ---- Optional members, offered by the kinds named; the window finds them with dynamic_cast ----

// A panel that keeps edits back before storing them (a time-series edit waiting for its timer, an
// open cell editor of a grid, a text box that stores on leaving it) offers this member; every such
// panel does. CommitPendingEdits writes every edit held into the bound run now, synchronously, and
// raises what a normal store of it raises. The window calls it on the shown panel first thing in
// Save, Save As, Close, Exit, Rename, Properties, New and Open, and before it hides the panel for
// a switch, so that what is saved is what the panel shows.
class IPendingEdits {
public:
    virtual ~IPendingEdits() = default;
    virtual void CommitPendingEdits() = 0;
};

// ctlData: Edit > Change ... Data hands the set to change (1 training, 2 testing or the series) to
// the data panel, which runs the change-data-set wizard; returns whether the set was changed.
class IDataPanel {
public:
    virtual ~IDataPanel() = default;
    virtual bool ChangeDataSet(int pDataset) = 0;
};

// ctlResults: the toolbar's CHART and TABLE. Switches to the chart for "CHART" and to the table for
// any other text, stores the mode in the settings store ("Results" "Mode") and raises
// StatusChanged with its new Status.
class IResultsPanel {
public:
    virtual ~IResultsPanel() = default;
    virtual void SetModeByName(const QString& pModeName) = 0;
};

// ctlCode: View > Reload Grammars; reloads the language list from the grammar files.
class ICodePanel {
public:
    virtual ~ICodePanel() = default;
    virtual void ReInitialiseGrammars() = 0;
};

// ctlTimeSeriesRes: the pop-up entry "&Copy chart"; the chart as a picture on the clipboard.
class ITimeSeriesResultsPanel {
public:
    virtual ~ITimeSeriesResultsPanel() = default;
    virtual void CopyChart() = 0;
};

// WdWebBrowser (ctlMain): IStartPage (shell/core/IStartPage.h), which the recent-files list calls
// when it changed: it shows the start page again when that is the page on view, else nothing.

}  // namespace shell
