// Building the new run: the category run template copied to a temporary run file, loaded, given
// the controls' values and the data sets, saved and let go; Finish builds it behind the wait
// window.
#include "frmWizard.h"

#include "RunWizSharedFunctions.h"

#include "wizardshared/WorkAway.h"

#include "shell/core/ErrorReport.h"
#include "shell/core/RunFiles.h"

#include "objectmodel/Run.h"

#include "datasets/IDataSet3.h"
#include "utilities/FileShared.h"
#include "utilities/NumberedError.h"
#include "utilities/PassOver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>

#include <array>
#include <functional>

namespace Brevant {

namespace {

const QString kSource = QStringLiteral("BuildRun");

// Lets the wait window repaint; the user's input waits.
void pump()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Work that takes long (reading the data sets), the wait window repainting meanwhile; the user's
// input waits.
void buildAway(const std::function<void()>& work)
{
    wizardshared::RunAwayFromWindow(work, QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

void frmWizard::BuildRun()
{
    auto run = std::make_shared<Run>();
    bool chosen = false;
    QString templatePath;
    GetRunTemplatePath(chosen, templatePath);
    if (!chosen) {
        showMessage(QStringLiteral("The installation of QEL is incorrect. Please reinstall the application.") +
                        QStringLiteral("\r\n") + templateFailure_,
                    shell::MsgIcon::Critical);
        return;
    }
    if (templatePath.isEmpty())
        throw NumberedError(53, kSource,
                            QStringLiteral("No run template fits a %1 run with %2 independent variables.")
                                .arg(cmbCategoria_->currentText())
                                .arg(GetTerminalCount(1)));
    shell::LoadRunTemplate(FileShared(), templatePath, *run, kSource);
    const QString path = run->Path();
    try {
        pump();
        fillRun(*run);
    } catch (...) {
        // The partial run goes; a failure of its work file says so with the temporary folder.
        const NumberedError error = shell::WorkFileFailure(shell::currentError(), path);
        passOver("letting go of a run whose build failed: the build's own failure says more",
                 [&] { run->Dispose(true); });
        static_cast<void>(QFile::remove(path));  // the private folder goes at the end in any case
        throw error;
    }
    tempRunPath_ = path;
    deleteQueryExports();
}

void frmWizard::fillRun(Run& pRun)
{
    SaveControlsToParameters(*this, *pRun.Parameters());
    const std::array<SeparatorEnum, 3> separators{seNone, GetSeparator(1), GetSeparator(2)};
    const std::array<bool, 3> labels{false, GetUseLabels(1), GetUseLabels(2)};
    const auto import = [&](int set, DataSetEnum type) {
        return ImportDataSet(pRun, DataPath(set), separators.at(set), labels.at(set), type);
    };
    if (pRun.ProblemCategory() != TimeSeries) {
        const bool testing = !DataPath(2).isEmpty() && (chkTxtUseTestSet_->isChecked() || UsesTestingQuery());
        buildAway([&] {
            if (!DataPath(1).isEmpty())
                import(1, dsTrainingSet);
            if (testing)
                import(2, dsTestingSet);
            pRun.ReadSetsInformation();
        });
    } else {
        // The training set holds the embedded series, the testing set the series as read. A series
        // that cannot be laid out raises, so no run with an unlaid series is left to the host.
        std::shared_ptr<IDataSet3> series;
        buildAway([&] { series = import(1, dsTrainingSet); });
        SetTimeSeriesProperties(*series);
        buildAway([&] {
            series->FormatDataAs(dtTimeSeries);
            import(1, dsTestingSet);
            pRun.ReadSetsInformation();
        });
    }
    pump();
    pRun.Save(pRun.Path(), pwAllMinusSets);
    pump();
    pRun.Disconnect(0);
    pRun.Dispose(true);
}

std::shared_ptr<IDataSet3> frmWizard::ImportDataSet(Run& pRun, const QString& pPath, SeparatorEnum pSeparator,
                                                    bool pHasLabels, DataSetEnum pType)
{
    pRun.InitDataSet(pType);
    pRun.GetDataSet(pType)->Parse(pPath, pSeparator, pHasLabels, pType);
    return pRun.GetDataSet(pType);
}

}  // namespace Brevant
