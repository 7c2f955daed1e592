// Building the new run: the category run template copied to a temporary run file, loaded, given
// the controls' values and the data sets, saved and let go.
#include "frmWizard.h"

#include "RunWizSharedFunctions.h"

#include "wizardshared/WorkAway.h"

#include "objectmodel/Run.h"

#include "datasets/IDataSet3.h"
#include "utilities/FileErrors.h"
#include "utilities/FileShared.h"
#include "utilities/NumberedError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>

#include <array>
#include <cerrno>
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

void copyTemplate(const QString& from, const QString& to)
{
    errno = 0;
    if (!QFile::copy(from, to))
        throw fileError(errno, kSource, from);
    // The copy is the run's work file, whatever the template's own permissions.
    QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

}  // namespace

void frmWizard::BuildRun()
{
    auto run = std::make_shared<Run>();
    const QString path = FileShared().GetTempFilePath();
    bool chosen = false;
    QString templatePath;
    GetRunTemplatePath(chosen, templatePath);
    if (!chosen) {
        showMessage(QStringLiteral("The installation of QEL is incorrect. Please reinstall the application.") +
                        QStringLiteral("\r\n") + templateFailure_,
                    shell::MsgIcon::Critical);
        return;
    }
    tempRunPath_ = path;
    if (templatePath.isEmpty())
        throw NumberedError(53, kSource,
                            QStringLiteral("No run template fits a %1 run with %2 independent variables.")
                                .arg(cmbCategoria_->currentText())
                                .arg(GetTerminalCount(1)));
    copyTemplate(templatePath, path);
    run->SetPath(path);
    pump();
    run->Load(path, false);
    pump();

    SaveControlsToParameters(*this, *run->Parameters());
    const std::array<SeparatorEnum, 3> separators{seNone, GetSeparator(1), GetSeparator(2)};
    const std::array<bool, 3> labels{false, GetUseLabels(1), GetUseLabels(2)};
    const auto import = [&](int set, DataSetEnum type) {
        return ImportDataSet(*run, DataPath(set), separators.at(set), labels.at(set), type);
    };
    if (run->ProblemCategory() != TimeSeries) {
        const bool testing = !DataPath(2).isEmpty() && (chkTxtUseTestSet_->isChecked() || UsesTestingQuery());
        buildAway([&] {
            if (!DataPath(1).isEmpty())
                import(1, dsTrainingSet);
            if (testing)
                import(2, dsTestingSet);
            run->ReadSetsInformation();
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
            run->ReadSetsInformation();
        });
    }
    pump();
    run->Save(path, pwAllMinusSets);
    pump();
    run->Disconnect(0);
    run->Dispose(true);
    deleteQueryExports();
}

std::shared_ptr<IDataSet3> frmWizard::ImportDataSet(Run& pRun, const QString& pPath, SeparatorEnum pSeparator,
                                                    bool pHasLabels, DataSetEnum pType)
{
    pRun.InitDataSet(pType);
    pRun.GetDataSet(pType)->Parse(pPath, pSeparator, pHasLabels, pType);
    return pRun.GetDataSet(pType);
}

}  // namespace Brevant
