// The choice fields (category, linking function, prediction mode, fitness function, complexity
// increase) and the rules that enable the fields by category and fitness function.
#include "SettingsPanel.h"

#include "config/core/SettingsFields.h"
#include "config/core/SettingsRules.h"
#include "config/core/SharedTimeSeries.h"

#include "shell/Hourglass.h"
#include "shell/IPanelHost.h"
#include "shell/core/Confirmations.h"
#include "shell/core/VariantNumbers.h"

#include "objectmodel/Run.h"
#include "utilities/PassOver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

namespace config {

void ctlSettings::FillCategoryList()
{
    const std::int32_t category = BoundRun().ProblemCategory();
    cmbCategoria->clear();
    for (const ChoiceItem& item : CategoryItems(category))
        cmbCategoria->addItem(item.text, item.data);
    // The list holds the run's category; a run without one has none selected.
    cmbCategoria->setCurrentIndex(-1);
    SelectData(*cmbCategoria, category);
    ShowTimeSeriesFields(category == TimeSeries);
}

void ctlSettings::ApplyCategoryRules()
{
    const std::optional<FitnessFieldStates> states =
        CategoryRules(cmbCategoria->currentIndex() < 0 ? std::nullopt : std::optional(SelectedData(*cmbCategoria)));
    if (!states)
        return;
    for (const int index : {0, 1, 2, 3, 4})
        OpVal(index)->setEnabled(true);
    cmbErrorType->setEnabled(true);
    cmbLinkFunction->setEnabled(true);
    if (cmbLinkFunction->currentIndex() < 0)
        cmbLinkFunction->setCurrentIndex(0);

    OpSpinner(opvals::Head)->setMinimum(1);
    QLineEdit& head = *OpVal(opvals::Head);
    const std::optional<double> headSize = shell::numberOf(head.text());
    if (head.text().isEmpty() || (headSize && *headSize < 1))
        head.setText(QStringLiteral("1"));

    SetCustomBlockEnabled(false);
    OpVal(opvals::SelectionRange)->setEnabled(states->selectionRange);
    OpVal(opvals::Precision)->setEnabled(states->precision);
    OpVal(opvals::Threshold)->setEnabled(states->threshold);
    if (SelectedData(*cmbCategoria) != Classification && cmbErrorType->currentIndex() < 0)
        cmbErrorType->setCurrentIndex(0);
    SyncSpinnerStates();
    LoadErrorTypes(cmbCategoria->currentIndex());
}

void ctlSettings::ApplyErrorTypeRules()
{
    if (cmbErrorType->currentIndex() < 0)
        return;
    const FitnessFieldStates states =
        ErrorTypeRules(SelectedData(*cmbErrorType), BoundRun().ProblemCategory(), SelectedData(*cmbTimeSeriesMode));
    OpVal(opvals::SelectionRange)->setEnabled(states.selectionRange);
    OpVal(opvals::Precision)->setEnabled(states.precision);
    OpVal(opvals::Threshold)->setEnabled(states.threshold);
    SetCustomBlockEnabled(states.customBlock);
    if (states.testingMaxFitnessVisible) {
        OpLabel(opvals::TestMaxFitness)->setVisible(*states.testingMaxFitnessVisible);
        OpVal(opvals::TestMaxFitness)->setVisible(*states.testingMaxFitnessVisible);
    }
}

void ctlSettings::SetCustomBlockEnabled(bool pEnabled)
{
    frCustFunc->setEnabled(pEnabled);
    txtCustomFitnessFunction->setEnabled(pEnabled);
    cmdTestFunction->setEnabled(pEnabled);
    for (const int index : {opvals::Timeout, opvals::TrainMaxFitness, opvals::TestMaxFitness})
        OpVal(index)->setEnabled(pEnabled);
}

void ctlSettings::SyncLabelStates()
{
    for (const auto& [index, label] : lblOpVals)
        if (const QLineEdit* box = OpVal(index))
            label->setEnabled(box->isEnabled());
    lblOpValsSp.at(0)->setEnabled(cmbCategoria->isEnabled());
    lblOpValsSp.at(1)->setEnabled(cmbLinkFunction->isEnabled());
}

void ctlSettings::SyncSpinnerStates()
{
    for (const auto& [index, spinner] : vsOpVals)
        spinner->setEnabled(OpVal(index)->isEnabled());
}

void ctlSettings::ResetCustomFitnessFields()
{
    cmdTestFunction->setEnabled(false);
    txtCustomFitnessFunction->setEnabled(false);
    txtCustomFitnessFunction->clear();
    txtErrors->clear();
    const bool testingSet = BoundRun().GetDataSet(dsTestingSet) != nullptr;
    OpLabel(opvals::TestMaxFitness)->setVisible(testingSet);
    OpVal(opvals::TestMaxFitness)->setVisible(testingSet);
}

void ctlSettings::cmbLinkFunction_Click()
{
    Handle("cmbLinkFunction_Click", [&] {
        if (loading_)
            return;
        if (HasModels() &&
            !shell::ConfirmModelInvalidation(context_, FieldPhrase(*FindSettingsField(u"cmbLinkFunction")))) {
            const FlagScope loading(loading_);
            SelectData(*cmbLinkFunction, StoredValue(QStringLiteral("set_gen#LinkingFunction")));
            return;
        }
        RaiseConsistencyBroken();
        SyncSpinnerStates();
        SyncLabelStates();
        SettingsEdited();
    });
}

void ctlSettings::cmbTimeSeriesMode_Click()
{
    Handle("cmbTimeSeriesMode_Click", [&] {
        if (loading_)
            return;
        // The switch lays out the values shown with the new mode: an edit waiting goes with it,
        // and waits again only when the switch is refused.
        std::unique_ptr<TimeSeriesEdit> edit = TakeTimeSeriesEdit();
        const std::shared_ptr<Run> bound = run_;
        const auto keepWaiting = [&] {
            if (edit && edit->belongsTo(bound) && run_ == bound) {
                tsEdit_ = std::move(edit);
                tsEdit_->wait();
            }
        };
        // The wait cursor runs no events: the panel stays bound to its run throughout.
        const shell::Hourglass hourglass(shell::Hourglass::Events::Hold);
        const QString modeKey = QStringLiteral("set_gen#tsIsTesting");
        const bool prediction = SelectedData(*cmbTimeSeriesMode) == 0;
        // Prediction lays the series out without testing predictions.
        const std::int32_t predictions = prediction ? 0 : TestingModePredictions();
        // The stored mode selected again; the fields show the run's layout, or the edit waiting.
        const auto keepStoredMode = [&] {
            {
                const FlagScope loading(loading_);
                SelectData(*cmbTimeSeriesMode, StoredValue(modeKey));
                OpSpinner(opvals::TestingPredictions)->setMinimum(SelectedData(*cmbTimeSeriesMode) == 0 ? 0 : 1);
            }
            keepWaiting();
        };
        TimeSeriesValues values = ShownTimeSeries();
        values.testingPredictions = predictions;
        // A switch that cannot be laid out is refused before anything is asked.
        if (!IsValidTimeSeries(BoundRun(), values.embeddingDimension, values.delayTime, values.testingPredictions)) {
            keepStoredMode();
            ReportRefusedTimeSeries(opvals::TestingPredictions);
            return;
        }
        // The Yes to an edit waiting covers the switch that lays it out.
        if (HasModels() && !(edit && edit->agreed())) {
            const bool agreed =
                shell::ConfirmModelInvalidation(context_, FieldPhrase(*FindSettingsField(u"cmbTimeSeriesMode")));
            // The question's own event loop may have bound the panel to another run.
            if (run_ != bound)
                return;
            if (!agreed) {
                keepStoredMode();
                RestoreTimeSeriesFields();
                return;
            }
        }
        {
            const FlagScope loading(loading_);
            OpSpinner(opvals::TestingPredictions)->setMinimum(prediction ? 0 : 1);
            OpVal(opvals::TestingPredictions)->setText(QString::number(predictions));
        }
        if (!RaiseTimeSeriesValuesChanged(bound, values)) {
            // The run's data keep their layout: the fields, the mode included, show it again
            // before anything is written back.
            edit.reset();
            keepStoredMode();
            ReportRefusedTimeSeries(opvals::TestingPredictions);
            return;
        }
        TimeSeriesLaidOut();
        ShowTimeSeriesFields(true);
        RefreshAll();
    });
}

void ctlSettings::cmbErrorType_Click()
{
    Handle("cmbErrorType_Click", [&] {
        if (!run_)
            return;
        SetCustomBlockEnabled(false);
        ApplyErrorTypeRules();
        SyncLabelStates();
        if (!loading_)
            SettingsEdited();
    });
}

void ctlSettings::chkAGC_Click()
{
    passOver("enabling the complexity controls: the box keeps its state", [&] {
        const bool enabled = chkAGC->isChecked();
        for (const int index : {opvals::ACIGenerations, opvals::ACICycles, opvals::MaxComplexity}) {
            OpLabel(index)->setEnabled(enabled);
            OpVal(index)->setEnabled(enabled);
            OpSpinner(index)->setEnabled(enabled);
        }
        if (!loading_)
            SettingsEdited();
    });
}

}  // namespace config
