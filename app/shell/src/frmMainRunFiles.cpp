// The main window and the user's run files that other programs may change while a run is open
// here: the check before a save writes over the file, the offer to save an unchanged run back at
// Close and at the exit, the notice on opening it, and the end of the program asked from outside.
#include "shell/frmMain.h"

#include "frmMainHelpers.h"

#include "shell/Hourglass.h"
#include "shell/ProgramEnd.h"

#include "shell/core/ErrorReport.h"
#include "shell/core/Prompter.h"
#include "shell/core/RunFiles.h"
#include "shell/core/ShellContext.h"

#include "objectmodel/Run.h"

#include "utilities/NumberedError.h"

#include <QCoreApplication>

#include <functional>
#include <vector>

namespace shell {

frmMain::Outcome frmMain::writeRunFile(const std::shared_ptr<Run>& pRun, bool pCompact, Hourglass* pHourglass)
{
    const QString path = pRun->OriginalPath();
    try {
        openFiles_.Saved(*pRun, path, SaveRunFile(*pRun, pRun->Path(), path, pCompact, openFiles_.Known(*pRun, path)));
        return Outcome::Done;
    } catch (const NumberedError& error) {
        if (error.number() != RunFileChangedError)
            throw;
    }
    if (pHourglass != nullptr)
        pHourglass->Default();
    // Return answers No: the other program's file stays as it is and the run is still saved, as
    // another file; Escape saves nothing.
    const MsgAnswer answer = MsgBox(
        context_.prompter(),
        QStringLiteral("The file ") + path + QStringLiteral(" was changed by another program after the run ") +
            pRun->Name() + QStringLiteral(" was opened or last saved.\r\n\r\nDo you want to replace it with the run ") +
            pRun->Name() +
            QStringLiteral("?\r\nYes replaces the file, No saves the run as another file, Cancel saves nothing."),
        MsgButtons::YesNoCancel, MsgIcon::Exclamation, {}, MsgAnswer::No);
    if (pHourglass != nullptr)
        pHourglass->Wait();
    switch (answer) {
    case MsgAnswer::Yes:
        openFiles_.Saved(*pRun, path, SaveRunFile(*pRun, pRun->Path(), path, pCompact));
        return Outcome::Done;
    case MsgAnswer::No:
        return SaveAsRun(pRun, QStringLiteral("Save As"), AnotherRunFileName(path)) ? Outcome::Done : Outcome::Declined;
    default:
        return Outcome::Declined;
    }
}

frmMain::Outcome frmMain::offerSaveBack(const std::shared_ptr<Run>& pRun, bool pAtExit)
{
    const QString path = pRun->OriginalPath();
    if (!openFiles_.ChangedElsewhere(*pRun, path))
        return Outcome::Done;
    // Return and Escape keep the run open: neither the run nor the other program's file is lost.
    const MsgAnswer answer = MsgBox(
        context_.prompter(),
        QStringLiteral("The file ") + path + QStringLiteral(" was changed by another program after the run ") +
            pRun->Name() + QStringLiteral(" was opened or last saved.\r\n\r\nDo you want to save the run ") +
            pRun->Name() +
            (pAtExit ? QStringLiteral(" into it again?\r\nYes replaces the file with the run, No leaves the file as it "
                                      "is, Cancel keeps the program open.")
                     : QStringLiteral(" into it again before closing it?\r\nYes replaces the file with the run, No "
                                      "closes the run without saving it, Cancel keeps the run open.")),
        MsgButtons::YesNoCancel, MsgIcon::Exclamation, {}, MsgAnswer::Cancel);
    if (answer != MsgAnswer::Yes)
        return answer == MsgAnswer::No ? Outcome::Done : Outcome::Declined;
    const std::vector<std::function<void()>> steps = {
        [&] { saveToWorkFile(*pRun); },
        [&] { QCoreApplication::processEvents(); },
        [&] { openFiles_.Saved(*pRun, path, SaveRunFile(*pRun, pRun->Path(), path, !pAtExit)); },
    };
    try {
        Outcome outcome = runWithRetry(steps, *pRun, nullptr);
        if (outcome == Outcome::SaveAs)
            outcome = SaveAsRun(pRun, QStringLiteral("Save As"), AnotherRunFileName(path)) ? Outcome::Done
                                                                                           : Outcome::Declined;
        return outcome;
    } catch (...) {
        reportCurrentError(context_.errObj(), pAtExit ? QStringLiteral("DOVRegressionTool_frmMain_Form_Unload")
                                                      : QStringLiteral("DOVRegressionTool_frmMain_mnuFileSave_Click"));
        return Outcome::Declined;
    }
}

void frmMain::noticeOpenElsewhere(const Run& pRun)
{
    MsgBox(context_.prompter(),
           QStringLiteral("The file ") + pRun.OriginalPath() +
               QStringLiteral(" is also open in another running Solvenar 3.0.\r\n\r\nBefore a save replaces changes "
                              "saved there, you are asked what to do."),
           MsgButtons::OK, MsgIcon::Information);
}

void frmMain::EndWithoutQuestions(int pExitCode)
{
    // The end asks nothing: a settings file that may not be written is not told of here.
    context_.settings().setErrorHandler(nullptr);
    passOver("saving the window's placement at a quick end: the end goes on", [&] { savePlacement(); });
    finishEnd();
    // Whatever is on the stack (an evolution, a dialog, a save) would outlast a quit, and the runs
    // it holds must not go under it: the work files go with the whole private folder and the
    // process ends here. The settings are written as they change; the user's files are written
    // only by renames, which a save left half done never reached.
    endProgram(pExitCode, EndKind::AtOnce);
}

}  // namespace shell
