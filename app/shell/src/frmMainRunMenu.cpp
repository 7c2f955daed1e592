// The Run menu's commands that make and change runs: New through the new-run wizard, the
// conversion of older run files behind Open, Rename and Properties.
#include "shell/frmMain.h"

#include "frmMainHelpers.h"

#include "shell/IPanel.h"
#include "shell/SharedUIFunctions.h"
#include "shell/TreeView.h"
#include "shell/frmID.h"
#include "shell/frmWait.h"

#include "shell/core/ErrorReport.h"
#include "shell/core/PathFunctions.h"
#include "shell/core/Prompter.h"
#include "shell/core/RunFiles.h"
#include "shell/core/ShellContext.h"
#include "shell/core/TreeKeys.h"

#include "objectmodel/Run.h"
#include "objectmodel/RunEnums.h"

#include "utilities/NumberedError.h"
#include "utilities/PassOver.h"

#include <QCoreApplication>
#include <QLabel>

namespace shell {

namespace {

const QString kNewSource = QStringLiteral("DOVRegressionTool_frmMain_mnuFileNew_Click");

}  // namespace

// ---- New ----

void frmMain::mnuFileNew_Click()
{
    passOver("committing the shown panel's held edits: the command goes on with what is stored",
             [&] { commitPendingEdits(); });
    if (!createNewRunWizard_) {
        MsgBox(context_.prompter(), QStringLiteral("The new-run wizard is not built yet."), MsgButtons::OK,
               MsgIcon::Information);
        UpdateStatusBar();
        return;
    }
    QString tempRunPath;
    std::shared_ptr<Run> run;
    bool joined = false;
    runReported(context_.errObj(), kNewSource, OnFailure::End, [&] {
        {
            const std::unique_ptr<INewRunWizard> wizard = createNewRunWizard_(context_.prompter(), this);
            if (!wizard)
                throw NumberedError(429, kNewSource, QStringLiteral("ActiveX component can't create object"));
            wizard->SetErrObj(context_.errObj());
            wizard->Start();
            tempRunPath = wizard->TempRunPath();
        }
        if (tempRunPath.isEmpty())
            return;
        run = std::make_shared<Run>();
        if (!LoadPersistable(run.get(), tempRunPath, true))
            throw NumberedError(42000, kNewSource, QStringLiteral("Invalid Run."));

        run->SetOriginalPath(chooseNewRunFile(*run));
        // A first save that fails keeps the run open and unsaved: the user saves it once the cause
        // is mended, or elsewhere with Save As. Only a file written goes to the recent files.
        std::exception_ptr unsaved;
        try {
            if (!SavePersistable(run.get(), run->Path(), static_cast<int>(pwParameters)))
                throw NumberedError(10000, QStringLiteral("mnuFileNew_Click"),
                                    QStringLiteral("Error saving the run file."));
            QCoreApplication::processEvents();
            // The wizard's file stays the run's work file.
            openFiles_.Saved(*run, run->OriginalPath(), SaveRunFile(*run, run->Path(), run->OriginalPath(), false));
            context_.mru().Add(run->Name(), run->OriginalPath());
        } catch (...) {
            unsaved = std::current_exception();
        }
        run->SetIsDirty(unsaved != nullptr);

        HideAllUserControls();
        m_CurrentRun = AddRun(run, m_Runs);
        joined = true;
        RefreshRunTree(m_CurrentRun, m_Runs, *this);
        if (unsaved) {
            const NumberedError error = toNumberedError(unsaved);
            throw NumberedError(error.number(), error.source(),
                                error.description() + QStringLiteral("\r\n\r\nThe run ") + run->Name() +
                                    QStringLiteral(" is open and not saved."),
                                error.cause());
        }
    });
    if (!joined) {
        // A run that did not join the open runs leaves neither its work file nor the wizard's.
        if (run)
            releaseRun(run);
        removeWorkFile(tempRunPath);
    }
    UpdateStatusBar();
    mnuFile_Click();
    mnuEdit_Click();
}

QString frmMain::chooseNewRunFile(const Run& pRun)
{
    QString proposed = GetDefaultRunFolder(context_.settings(), pRun.Name() + QStringLiteral(".dov"));
    for (;;) {
        const QString path = ChooseFile(context_.prompter(), {.mode = FileDialogMode::Save,
                                                              .title = QStringLiteral("Save As"),
                                                              .filter = QStringLiteral("DOV Files (*.dov)|*.dov"),
                                                              .fileName = proposed,
                                                              .confirmOverwrite = true});
        try {
            refuseOpenRunFile(pRun, path);
            return path;
        } catch (...) {
            // The file of an open run stays as it is; the user chooses another name.
            auto [error, handled] = reportCurrentError(context_.errObj(), kNewSource);
            if (!handled)
                throw error;
        }
        proposed = AnotherRunFileName(path);
    }
}

// ---- conversion of older run files ----

std::shared_ptr<Run> frmMain::convertRunFile(const QString& pPath)
{
    if (!createConverter_)
        throw NumberedError(40106, QStringLiteral("DOVRegressionTool_frmMain_OpenRunFromPath"),
                            QStringLiteral("The file ") + pPath +
                                QStringLiteral(" is a run file of an older version, which cannot be converted yet."));
    // Closed and deleted on every way out, as is the converter.
    std::unique_ptr<frmWaitNoStop> wait;
    std::unique_ptr<IConvertible> converter;
    std::shared_ptr<Run> run = std::make_shared<Run>();
    try {
        wait = std::make_unique<frmWaitNoStop>(this);
        wait->lblMessage()->setText(QStringLiteral("Converting Run. Please wait..."));
        wait->show();
        // The box draws itself; no command can start while the conversion runs.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

        converter = createConverter_();
        if (!converter)
            throw NumberedError(429, QStringLiteral("DOVRegressionTool_frmMain_OpenRunFromPath"),
                                QStringLiteral("ActiveX component can't create object"));
        NewConversionRun(context_.fileShared(), pPath, run);
        converter->Convert(pPath, run);
        wait->hide();

        // The converted run is a new file: the dialog says so.
        if (!SaveAsRun(run, QStringLiteral("Save the converted run as"))) {
            releaseRun(run);
            return nullptr;
        }
    } catch (...) {
        releaseRun(run);
        throw;
    }
    return run;
}

// ---- Rename ----

std::shared_ptr<Run> frmMain::runOfNode(QTreeWidgetItem* pNode)
{
    if (pNode == nullptr)
        return nullptr;
    const QString key = RunKeyFromNodeKey(TreeView::key(pNode));
    for (const std::shared_ptr<Run>& run : m_Runs.NewEnum())
        if (run->HashCode() == key)
            return run;
    return nullptr;
}

void frmMain::mnuFileRename_Click()
{
    passOver("renaming the run of the current node: renaming passes over its failures", [&] {
        commitPendingEdits();
        QTreeWidgetItem* node = tvTreeView_->currentItem();
        if (node == nullptr || !TreeView::tag(node).contains(QLatin1String(";MAIN;")))
            return;
        tvTreeView_->editItem(node);
        // The run of the edited node, which need not be the current run.
        if (const std::shared_ptr<Run> run = runOfNode(node))
            SavePersistable(run.get(), run->Path(), static_cast<int>(pwParameters));
    });
}

// ---- Properties ----

void frmMain::mnuFileId_Click()
{
    runReported(context_.errObj(), QStringLiteral("DOVRegressionTool_frmMain_mnuFileId_Click"), OnFailure::End, [&] {
        commitPendingEdits();
        const std::shared_ptr<Run> run = m_CurrentRun;
        if (!run)
            return;
        frmID dialog(this);
        dialog.SetAuthor(run->Author());
        dialog.SetComments(run->Comments());
        context_.prompter().ShowModal(dialog);
        if (!dialog.OkPressed)
            return;
        run->SetAuthor(dialog.Author());
        run->SetComments(dialog.Comments());
        QWidget& startPage = panelWidget(PanelKind::WdWebBrowser);
        if (startPage.isVisible())
            panel(PanelKind::WdWebBrowser).Init(run);
    });
}

}  // namespace shell
