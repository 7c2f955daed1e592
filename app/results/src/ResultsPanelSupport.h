#pragma once

#include <utilities/FlagScope.h>

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class FlexGridModel;
class Run;
class FlexGridView;
class QFrame;
class QPagedPaintDevice;
class QWidget;

namespace shell {
class ShellContext;
}

// What the results panel's sources share: error sources, its status texts, its flags.
namespace results::panel {

using ::FlagScope;

// "DOVRegressionTool_ctlResults_" + the member's name.
QString source(const char* pMember);

// The Save As dialog (all files, starting in the folder of the last run file, asking before it
// overwrites) and, unless cancelled, the grid from its first data column as tab-separated text
// under the name chosen, the header row included; a name that leads to one of pOpenRunFiles is
// refused (writeOutputFile).
void SaveGridAs(shell::ShellContext& pContext, FlexGridView& pGrid, const QStringList& pOpenRunFiles);
// The header row of a results grid: the row numbers' corner empty, "Target", "Model", and
// "Relative Error" for error types 0 and 1, else "Residual".
void WriteResultsGridHeader(FlexGridModel& pGrid, int pErrorType);
// A horizontal separator line, lnSep(pIndex) of the panel's control array.
QFrame* separator(QWidget* pParent, int pIndex);
// Prints the chart; a failure shows the printer message box instead.
void PrintChartOrWarn(shell::ShellContext& pContext, QWidget& pChart, QPagedPaintDevice& pPrinter);

// What a status names: the view (0 grid, 1 chart) and the set (1 training, 2 testing).
struct View {
    int mode = 0;
    int set = 1;
};

// The view of "TABLE1", "TABLE2", "CHART1" or "CHART2"; nullopt for any other text.
std::optional<View> ParseStatus(const QString& pStatus);

// Looking at the results is no change of the run: a run unchanged when the scope starts is
// unchanged when it ends, whatever the evaluation and the view stored in it meanwhile.
class LookingAtRun {
public:
    explicit LookingAtRun(std::shared_ptr<Run> run);
    ~LookingAtRun();
    LookingAtRun(const LookingAtRun&) = delete;
    LookingAtRun& operator=(const LookingAtRun&) = delete;

private:
    std::shared_ptr<Run> run_;
    bool changed_;
};

}  // namespace results::panel
