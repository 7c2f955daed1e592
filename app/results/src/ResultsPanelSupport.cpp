/*
 * Small helpers for a results panel: saving the grid, its header row, separator lines, printing
 * with a message on failure, and reading a status text. A scope object also keeps a run's changed
 * flag from being raised by mere viewing.
 */
#include "ResultsPanelSupport.h"

#include "grid/FlexGridView.h"

#include "objectmodel/Run.h"
#include "objectmodel/RunEnums.h"
#include "shell/Hourglass.h"
#include "shell/SharedPrintFunctions.h"
#include "shell/core/PathFunctions.h"
#include "shell/core/Prompter.h"
#include "shell/core/ShellContext.h"
#include <QFrame>

namespace results::panel {

QString source(const char* pMember)
{
    return QStringLiteral("DOVRegressionTool_ctlResults_") + QLatin1String(pMember);
}

void SaveGridAs(shell::ShellContext& pContext, FlexGridView& pGrid, const QStringList& pOpenRunFiles)
{
    const FileShared& files = pContext.fileShared();
    shell::FileDialogRequest request;
    request.mode = shell::FileDialogMode::Save;
    request.title = QStringLiteral("Save As");
    request.filter = QStringLiteral("All Files (*.*)|*.*");
    // Only the folder part is passed on, so the dialog opens there without suggesting a name.
    request.fileName = files.PathWithoutFileName(shell::GetDefaultRunFilter(pContext.settings()));
    request.defaultSuffix.clear();
    request.confirmOverwrite = true;
    const std::optional<QString> path = pContext.prompter().ShowFileDialog(request);
    // A cancelled dialog and an empty name both end here, before the wait cursor appears.
    if (!path || path->isEmpty())
        return;
    const shell::Hourglass wait;
    files.SaveGridToTextFile(&pGrid, *path, files.FileExists(*path), 1, 0, pOpenRunFiles);
}

void WriteResultsGridHeader(FlexGridModel& pGrid, int pErrorType)
{
    pGrid.SetTextMatrix(0, 0, QString());
    pGrid.SetTextMatrix(0, 1, QStringLiteral("Target"));
    pGrid.SetTextMatrix(0, 2, QStringLiteral("Model"));
    pGrid.SetTextMatrix(0, 3,
                        pErrorType == RelativeComposite || pErrorType == RelativeSimple
                            ? QStringLiteral("Relative Error")
                            : QStringLiteral("Residual"));
}

QFrame* separator(QWidget* pParent, int pIndex)
{
    auto* line = new QFrame(pParent);
    line->setObjectName(QStringLiteral("lnSep"));
    line->setProperty("Index", pIndex);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

void PrintChartOrWarn(shell::ShellContext& pContext, QWidget& pChart, QPagedPaintDevice& pPrinter)
{
    // An exception of whatever type leads to the same message; its own text is not shown.
    try {
        shell::PrintChart(pChart, pPrinter);
    } catch (...) {
        shell::MsgBox(pContext.prompter(),
                      QStringLiteral("Printer error. Please check that the printer is installed and ready."),
                      shell::MsgButtons::OK, shell::MsgIcon::Exclamation);
    }
}

// The match is exact, including case: "CHART2" gives mode 1 and set 2, while "chart2" gives
// nullopt.
std::optional<View> ParseStatus(const QString& pStatus)
{
    if (pStatus == QStringLiteral("TABLE1"))
        return View{0, 1};
    if (pStatus == QStringLiteral("TABLE2"))
        return View{0, 2};
    if (pStatus == QStringLiteral("CHART1"))
        return View{1, 1};
    if (pStatus == QStringLiteral("CHART2"))
        return View{1, 2};
    return std::nullopt;
}

// The flag is read through run_, since the parameter has been moved from by then; run_ must
// therefore stay declared before changed_. A null run is accepted.
LookingAtRun::LookingAtRun(std::shared_ptr<Run> run) : run_(std::move(run)), changed_(run_ && run_->IsDirty()) {}

LookingAtRun::~LookingAtRun()
{
    // Only ever clears the flag, and only for a run that was unchanged at the start. A run that
    // already had changes keeps whatever flag it has now.
    if (run_ && !changed_)
        run_->SetIsDirty(false);
}

}  // namespace results::panel
