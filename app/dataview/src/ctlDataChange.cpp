// The data panel's change of a set through the change-data-set wizard.
#include "dataview/ctlData.h"

#include "shell/core/LoadingScope.h"

#include "changeset/ChangeSetWiz.h"

#include "grid/FlexGridView.h"

#include "platform/ProgIdFactory.h"

#include "results/CurrentModelScoring.h"

#include "shell/Hourglass.h"
#include "shell/IPanelHost.h"
#include "shell/core/Confirmations.h"
#include "shell/core/ErrorReport.h"
#include "shell/core/RunFiles.h"
#include "shell/core/RunSharedFunctions.h"
#include "shell/core/ScoringBasis.h"
#include "shell/core/ShellContext.h"

#include <datasets/IDataSet3.h>
#include <objectmodel/Model.h>
#include <objectmodel/Models.h>
#include <objectmodel/Run.h>
#include <objectmodel/RunEnums.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

// Runs the wizard for the set numbered pDataset and installs what it yields. True means the set is
// installed, saved and drawn; false means there is no run, the user declined, or the wizard gave
// no set. currentSet_ moves to pDataset before the wizard runs, because sampleSet is read from it,
// and goes back if the wizard gives nothing.
bool ctlData::ChangeDataSet(int pDataset)
{
    // A panel without a run has no set to change.
    if (!run_)
        return false;
    // A new series drops the run's models: the user agrees before the wizard opens.
    if (isTimeSeries() && run_->HasModels() &&
        !shell::ConfirmModelInvalidation(context_, QStringLiteral("the Time Series")))
        return false;
    const shell::Hourglass wait;
    std::unique_ptr<_ChangeSetWiz> wizard =
        factory_ ? factory_->Create<_ChangeSetWiz>(QString::fromLatin1(Culdane::ChangeSetWizProgId)) : nullptr;
    if (!wizard)
        throw NumberedError(429, QStringLiteral("DOVRegressionTool_ctlData_ChangeDataSet"),
                            QStringLiteral("ActiveX component can't create object"));
    wizard->SetErrObj(context_.errObj());
    // Kept for the way back: when the wizard gives no set, the panel returns to this one.
    const int shownTab = selectedTab();
    SetCurrentSet(pDataset);
    const auto sampleSet = static_cast<DataSetEnum>(currentSet_);
    bool ok = false;
    if (run_->GetDataSet(sampleSet)) {
        ok = wizard->Replace(CurrentDataSet()->TerminalCount(), sampleSet, run_);
    } else {
        // With no set of this kind in the run yet, the number of terminals comes from the training
        // set when the panel holds none either.
        std::shared_ptr<IDataSet3> set = CurrentDataSet();
        if (!set)
            set = run_->GetDataSet(dsTrainingSet);
        ok = wizard->Create(set->TerminalCount(), sampleSet, run_);
        if (ok)
            shell::SetParameter(QStringLiteral("data#UseTestSet"), 1, *run_);
    }
    if (!ok) {
        // The shown tab keeps its set and binding.
        SetCurrentSet(shownTab);
        return false;
    }
    parameters_ = run_->Parameters();
    {
        // While the flag is up, cmbChartView_Click and dgData_Scroll return at once, so switching
        // the tab does not draw from a set that is only half installed.
        const shell::LoadingScope loading(loading_);
        selectTab(pDataset);
        InstallChangedSet(run_->GetDataSet(sampleSet));
    }
    filled_ = true;
    ConfigureForCategory();
    SaveBinding();
    shell::SavePersistable(run_.get(), run_->Path(), static_cast<int>(pwParameters));
    if (!isTimeSeries() && run_->HasModels()) {
        // No model met the new set: no figure of the former one stays beside those of the new one.
        // Only the current model is scored anew, at once; the others when the user tests them.
        shell::SetFiguresOfNewBasis(*run_, {sampleSet});
        results::ScoreCurrentModelAnew(run_, {sampleSet});
    }
    if (isTimeSeries())
        host_.ConsistencyBroken(*this, run_);
    // layOut ends in RefreshGrid, which fills the grid that ShowSet emptied. The charts read the
    // grid's rows, so they have to come after it.
    layOut();
    RefreshCharts();
    return true;
}

void ctlData::InstallChangedSet(const std::shared_ptr<IDataSet3>& pDataSet)
{
    // Every value other than 1 counts as the testing set.
    const int which = currentSet_ == 1 ? 1 : 2;
    ShowSet(pDataSet, which, true);
    emit DataSetChanged(pDataSet, which);
    // Taken once ShowSet has stored the set. RefreshGrid passes this count to FillGrid as its
    // limit of rows, so it must be renewed before the next fill.
    samplesCount_ = samplesOf(which);
}

void ctlData::ShowSet(const std::shared_ptr<IDataSet3>& pDataSet, int pWhich, bool pRefresh)
{
    // Refilling the chart lists changes their current index, which signals cmbChartView_Click; the
    // flag makes that handler return.
    const shell::LoadingScope loading(loading_);
    if (run_ && run_->HasModels()) {
        if (const std::shared_ptr<Model> model = run_->RunModels()->CurrentModel())
            model->SetUnTested(static_cast<DataSetEnum>(pWhich));
    }
    (pWhich == 1 ? trainingSet_ : testingSet_) = pDataSet;
    // Clear writes 0 as the number of samples, so the texts below have to follow it.
    // BuildChartView reads trainingSet_, which is why the set is stored before this block.
    if (pRefresh) {
        Clear();
        emit GridFilled();
        SetCurrentSet(pWhich);
        tsData->setEnabled(true);
        dgData->setEnabled(true);
        // The terminal count shown is the training set's, even while the testing set is on
        // display.
        if (trainingSet_)
            txtTerminalCount->setText(QString::number(trainingSet_->TerminalCount()));
        if (pDataSet)
            txtSamples->setText(QString::number(pDataSet->Rows()));
        BuildChartView(0);
        BuildChartView(1);
        UpdateChartVisibility();
    }
    filled_ = true;
}

void ctlData::cmdChangeSet_Click()
{
    shell::runReported(context_.errObj(), QStringLiteral("DOVRegressionTool_ctlData_cmdChangeSet_Click"),
                       shell::OnFailure::Clear, [&] {
                           const shell::Hourglass wait;
                           LockPanel();
                           // Both ways out unlock the panel; a failure is then passed on for
                           // runReported to handle.
                           try {
                               ChangeDataSet(currentSet_);
                           } catch (...) {
                               UnlockPanel();
                               throw;
                           }
                           UnlockPanel();
                       });
}

void ctlData::setLocked(bool pLocked)
{
    for (QWidget* control : {static_cast<QWidget*>(frGeneral), static_cast<QWidget*>(frControls),
                             static_cast<QWidget*>(frChangeSet), static_cast<QWidget*>(tsData),
                             static_cast<QWidget*>(cmbChartView[0]), static_cast<QWidget*>(cmbChartView[1])})
        control->setEnabled(!pLocked);
    // Pending events are handled here so that the controls show their new state before the caller
    // goes on with long work.
    QCoreApplication::processEvents();
}

void ctlData::LockPanel()
{
    setLocked(true);
}

void ctlData::UnlockPanel()
{
    setLocked(false);
}
