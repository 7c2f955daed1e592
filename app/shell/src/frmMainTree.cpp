// The navigation tree's own events (renaming a run in place, the pop-up Run menu, dropped files)
// and the dragging of the splitter between tree and panels.
#include "shell/frmMain.h"

#include "frmMainHelpers.h"

#include "shell/IPanel.h"
#include "shell/TreeView.h"

#include "shell/core/MainLayout.h"
#include "shell/core/ShellContext.h"

#include "objectmodel/Run.h"

#include "utilities/Twips.h"

#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

namespace shell {

namespace {

// The tag is the only test for a run's main node; a null node gives false.
bool isRunNode(const QTreeWidgetItem* pNode)
{
    return pNode != nullptr && TreeView::tag(pNode).contains(QLatin1String(";MAIN;"));
}

}  // namespace

// ---- renaming ----

void frmMain::tvTreeView_BeforeLabelEdit(QTreeWidgetItem* pNode, bool& pCancel)
{
    // Only a run's main node may be edited in place, so other labels are refused before the editor
    // opens.
    pCancel = !isRunNode(pNode);
}

void frmMain::tvTreeView_AfterLabelEdit(QTreeWidgetItem* pNode, const QString& pNewString, bool& pCancel)
{
    // The edit counts as refused until the last line is reached, so an early return leaves the old
    // label on the node.
    pCancel = true;
    // The run of the edited node, whichever run is current; a run keeps a name that is not blank.
    const std::shared_ptr<Run> run = isRunNode(pNode) ? runOfNode(pNode) : nullptr;
    if (!run || pNewString.trimmed().isEmpty())
        return;
    // passOver returns false when the action failed; nothing after this line may run for a name
    // the run did not take.
    if (!passOver("renaming the run: a refused name leaves the node as it was", [&] { run->SetName(pNewString); }))
        return;
    passOver("marking the renamed run changed: the new name stands either way", [&] { run->SetIsDirty(true); });
    passOver("renaming the run in the recent-files list: the list is only a help",
             [&] { context_.mru().Add(run->Name(), run->OriginalPath()); });
    // Renaming a run that is not the current one leaves the title and the run page alone, since
    // they show another run.
    if (run == m_CurrentRun) {
        passOver("titling the renamed run: the title keeps what it showed",
                 [&] { lblTitle_[1]->setText(u' ' + pNewString + QStringLiteral(" - Report")); });
        // The run page shows the new name.
        showRunPageAgain(run);
    }
    passOver("updating the status bar: it shows the new name at the next update", [&] { UpdateStatusBar(); });
    pCancel = false;
}

// ---- pop-up menu and dropped files ----

void frmMain::tvTreeView_MouseUp(Qt::MouseButton pButton, const QPoint& pGlobalPos)
{
    if (pButton != Qt::RightButton)
        return;
    mnuFile_->popup(pGlobalPos);
}

void frmMain::tvTreeView_OLEDragDrop(const QStringList& pPaths)
{
    // The dropped paths are opened one after another, in the order they came.
    for (const QString& path : pPaths)
        OpenRunCommand(path);
}

// ---- the splitter ----

void frmMain::imgSplitter_MouseDown()
{
    // splitterBar_ is the state the three mouse handlers share: set here from the handle, shifted
    // by each move and read at release. It is held in twips and turned into pixels only for the
    // widget.
    passOver("showing the splitter bar: the drag goes on without it", [&] {
        splitterBar_ = SplitterBar(splitterHandle_);
        picSplitter_->setGeometry(pixelsOf(splitterBar_));
        picSplitter_->raise();
        picSplitter_->show();
    });
    // Set outside the passOver, so the drag starts even if the bar could not be shown.
    m_SplitterMoving = true;
}

void frmMain::imgSplitter_MouseMove(double pX)
{
    if (!m_SplitterMoving)
        return;
    passOver("moving the splitter bar: the drag goes on", [&] {
        // pX is measured from the handle's own left edge, so the handle's position is added to get
        // a window position: a handle at 3000 twips and pX of 150 give 3150. The bar moves
        // sideways only; its y is kept.
        splitterBar_.left = SplitterBarLeft(pX + splitterHandle_.left, twips::fromPixels(width()));
        picSplitter_->move(twips::toPixels(splitterBar_.left), picSplitter_->y());
    });
}

void frmMain::imgSplitter_MouseUp()
{
    passOver("laying out the window at the splitter: the layout keeps what it had", [&] {
        // A local copy is handed over, so splitterBar_ keeps its value whatever SizeControls does
        // with its argument.
        double x = splitterBar_.left;
        SizeControls(x);
    });
    passOver("hiding the splitter bar: the drag is over either way", [&] { picSplitter_->hide(); });
    // Cleared whether or not the layout worked; otherwise later moves would still drag the bar.
    m_SplitterMoving = false;
}

// Returning true keeps the three mouse events from reaching the splitter widget. Its other events,
// and those of other objects, take the normal QMainWindow path.
bool frmMain::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == imgSplitter_) {
        switch (pEvent->type()) {
        case QEvent::MouseButtonPress:
            imgSplitter_MouseDown();
            return true;
        case QEvent::MouseMove:
            // The event gives the position in pixels within the widget, while the handler expects
            // twips. Qt keeps sending moves to the pressed widget even when the pointer has left
            // it, so x may be negative or beyond its width.
            imgSplitter_MouseMove(twips::fromPixels(qRound(static_cast<QMouseEvent*>(pEvent)->position().x())));
            return true;
        case QEvent::MouseButtonRelease:
            imgSplitter_MouseUp();
            return true;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(pWatched, pEvent);
}

}  // namespace shell
