// The numeric fields of the first two tabs: their checks, the spinners, the sample counts, the
// chromosome size, the reset and the loading step.
#include "SettingsPanel.h"

#include "config/core/SettingsFields.h"
#include "config/core/SettingsRules.h"

#include "shell/ControlBinding.h"
#include "shell/IPanelHost.h"
#include "shell/TextBoxes.h"
#include "shell/core/Confirmations.h"
#include "shell/core/NumberEntry.h"
#include "shell/core/RunSharedFunctions.h"
#include "shell/core/VariantNumbers.h"

#include "datasets/LocaleNumber.h"
#include "objectmodel/FunctionSet.h"
#include "objectmodel/Run.h"
#include "utilities/IDictionary.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>

#include <optional>

namespace config {

namespace {

bool IsSampleCount(int pIndex)
{
    return pIndex == opvals::TrainingSamples || pIndex == opvals::TestingSamples;
}

// The text is the stored value as a number.
bool SameNumber(const QString& pText, const QVariant& pStored)
{
    // The comparison is between numbers, so another spelling of the stored value still counts as
    // the same. An empty text or a missing stored value matches nothing.
    if (pText.isEmpty() || !pStored.isValid())
        return false;
    const std::optional<double> typed = shell::enteredNumber(pText, LocaleNumber());
    const std::optional<double> stored = shell::numberOf(pStored);
    return typed && stored && *typed == *stored;
}

}  // namespace

// Returns the key that may enter the box. It starts as the key pressed and stays so while the
// panel loads or when the index has no field, so only a known field filters its keys.
int ctlSettings::txtOpVals_KeyPress(int pIndex, int KeyAscii)
{
    int passed = KeyAscii;
    Handle("txtOpVals_KeyPress", [&] {
        if (loading_)
            return;
        if (const SettingsField* field = FindSettingsField(u"txtOpVals", pIndex))
            passed = FilterKey(field->keys, KeyAscii, context_.decimalSeparator());
    });
    return passed;
}

// Settles a typed number in a fixed order: the text must be a finished number, time-series fields
// go their own way, and the user is asked about the models before anything else follows from the
// value. Only then come the sample clamp, the spinner, the chromosome size and the mark that the
// settings were edited.
void ctlSettings::txtOpVals_Change(int pIndex)
{
    Handle("txtOpVals_Change", [&] {
        if (loading_)
            return;
        QLineEdit& box = *OpVal(pIndex);
        const QString text = box.text();
        const SettingsField& field = *FindSettingsField(u"txtOpVals", pIndex);
        // A text left unfinished, or below the spinner, is settled by NumberBoxLeft after this.
        if (CheckBoxText(box, field) != BoxText::Number)
            return;
        if (opvals::IsTimeSeries(pIndex)) {
            TimeSeriesFieldChanged(pIndex);
            return;
        }

        if (HasModels()) {
            const QString key = FieldKey(field);
            // A number equal to the stored one changes nothing, so retyping it neither asks about
            // the models nor marks an edit.
            if (SameNumber(text, StoredValue(key)))
                return;
            if (shell::SettingInvalidatesModels(pIndex)) {
                if (!shell::ConfirmModelInvalidation(context_, shell::SettingPhrase(pIndex))) {
                    // On a no, the box and its spinner go back to the stored value. loading_ is
                    // set meanwhile, or the restored text would run through this handler again.
                    const FlagScope loading(loading_);
                    box.setText(StoredText(key));
                    SyncSpinner(pIndex);
                    return;
                }
                RaiseConsistencyBroken();
            }
        }

        if (IsSampleCount(pIndex)) {
            // Clamped once, without running this handling again: a set without rows shows 0.
            const std::optional<std::int32_t> rows =
                SetRows(pIndex == opvals::TrainingSamples ? dsTrainingSet : dsTestingSet);
            if (const std::optional<QString> clamped = ClampedSampleCount(text, rows)) {
                const FlagScope loading(loading_);
                box.setText(*clamped);
            }
            // Before the panel is initialised a value may be clamped, but it does not count as an
            // edit.
            if (initialised_)
                SettingsEdited();
            return;
        }
        if (pIndex == opvals::TrainMaxFitness || pIndex == opvals::TestMaxFitness) {
            SettingsEdited();
            return;
        }

        if (QScrollBar* spinner = OpSpinner(pIndex))
            shell::SyncSpinnerFromText(box, *spinner);
        // Genes and head are the two fields this handler passes on to the chromosome length, so
        // the limit is tested only when one of them changes.
        if (pIndex == opvals::Genes || pIndex == opvals::Head)
            CheckChromosomeSize();
        if (initialised_ && !loading_)
            SettingsEdited();
    });
}

// Carries the spinner's number into its box, the opposite direction of txtOpVals_Change. A scroll
// bar can change its value when its range is set, as ResetFields and LoadSettings do; both hold
// loading_ then, so the box is not overwritten.
void ctlSettings::vsOpVals_Change(int pIndex)
{
    Handle("vsOpVals_Change", [&] {
        if (loading_)
            return;
        shell::ShowSpinnerNumber(*OpVal(pIndex), *OpSpinner(pIndex));
        if (pIndex == opvals::Genes || pIndex == opvals::MaxComplexity)
            KeepMaxComplexityInRange();
    });
}

// Button 1 stands for the training set and the other for the testing set; errors of both are
// reported under the same source.
void ctlSettings::cmdSamplesReset_Click(int pIndex)
{
    shell::runReported(
        context_.errObj(), QStringLiteral("DOVRegressionTool_cmdTrainSamplesReset_Click"), shell::OnFailure::Clear,
        [&] {
            const DataSetEnum set = pIndex == 1 ? dsTrainingSet : dsTestingSet;
            const std::optional<std::int32_t> rows = SetRows(set);
            // Without a row count there is nothing to reset to, and the click ends as error 91,
            // which runReported handles.
            if (!rows)
                throw NumberedError(91, QString(), QStringLiteral("Object variable or With block variable not set"));
            // loading_ is not set here, so the count goes through the change handling like a typed
            // one.
            OpVal(pIndex == 1 ? opvals::TrainingSamples : opvals::TestingSamples)->setText(QString::number(*rows));
        });
}

void ctlSettings::sstSettings_Click()
{
    Handle("sstSettings_Click", [&] {
        if (loading_)
            return;
        host_.StatusChanged(*this, Status());
        UpdateDefaultsButton();
    });
}

// Brings genes and head back under the chromosome limit when their length, worked out with the
// set's largest arity and the run's algorithm, exceeds it. A length equal to the limit is
// accepted.
void ctlSettings::CheckChromosomeSize()
{
    std::int32_t genes = OpValue(opvals::Genes);
    std::int32_t head = OpValue(opvals::Head);
    Run& run = BoundRun();
    const std::int32_t maxArity = run.FunctionSet()->MaxArity();
    const std::int32_t algorithm = run.Algorithm();
    if (shell::ChromosomeLength(genes, head, maxArity, algorithm) <= shell::ChromosomeLimit)
        return;
    shell::ReduceChromosome(genes, head, maxArity, true, algorithm);
    {
        // Both boxes are written before the handlers may react again; otherwise the first would be
        // handled while the second still showed its old number.
        const FlagScope loading(loading_);
        OpVal(opvals::Genes)->setText(QString::number(genes));
        OpVal(opvals::Head)->setText(QString::number(head));
        SyncSpinner(opvals::Genes);
        SyncSpinner(opvals::Head);
    }
    // Runs after loading_ has its former value back, because fewer genes can change the range
    // allowed for the complexity.
    KeepMaxComplexityInRange();
}

// Puts the fields into their starting state for the bound run, with loading_ set throughout so
// that none of these writes counts as an edit or asks about models.
void ctlSettings::ResetFields()
{
    const FlagScope loading(loading_);
    for (const SettingsField& field : SettingsFields()) {
        // The maximum returns to the one in the field table, since it may have been changed since.
        // Delay time and testing predictions are left out and keep the maximum they have.
        if (field.spinner && QLatin1String(field.control) == u"txtOpVals" && field.index != opvals::DelayTime &&
            field.index != opvals::TestingPredictions)
            OpSpinner(field.index)->setMaximum(field.spinnerMax);
    }
    cmbLinkFunction->setCurrentIndex(0);
    for (const auto& [index, box] : txtOpVals) {
        const QScrollBar* spinner = OpSpinner(index);
        // Fields before SelectionRange that have a spinner start at its minimum, and the rest
        // start at 0.
        box->setText(index < opvals::SelectionRange && spinner ? QString::number(spinner->minimum())
                                                               : QStringLiteral("0"));
    }
    LoadErrorTypes(0);
    chkAGC_Click();
    ResetCustomFitnessFields();

    Run& run = BoundRun();
    QLineEdit& trainingSamples = *OpVal(opvals::TrainingSamples);
    QLineEdit& testingSamples = *OpVal(opvals::TestingSamples);
    // In a time series the sample counts cannot be edited, and the testing box serves under
    // another label. In the other categories the training count is open, while the testing count
    // and its reset button need a testing set.
    if (run.ProblemCategory() == TimeSeries) {
        trainingSamples.setEnabled(false);
        cmdSamplesReset.at(1)->setEnabled(false);
        cmdSamplesReset.at(2)->setEnabled(false);
        testingSamples.setEnabled(false);
        OpLabel(opvals::TestingSamples)->setText(QStringLiteral("Records in Time Series:"));
    } else {
        trainingSamples.setEnabled(true);
        cmdSamplesReset.at(1)->setEnabled(true);
        OpLabel(opvals::TestingSamples)->setText(QStringLiteral("Testing &Samples:"));
        const bool testingSet = run.GetDataSet(dsTestingSet) != nullptr;
        testingSamples.setEnabled(testingSet);
        cmdSamplesReset.at(2)->setEnabled(testingSet);
    }
}

// Fills the controls from the run's parameters, if it has any, and then fits the testing
// predictions to the time-series mode that was just loaded, so the order cannot be turned round.
void ctlSettings::LoadSettings()
{
    if (const std::shared_ptr<IDictionary> parameters = BoundRun().Parameters())
        shell::LoadControls(*parameters, *this);
    const FlagScope loading(loading_);
    QScrollBar& spinner = *OpSpinner(opvals::TestingPredictions);
    if (SelectedData(*cmbTimeSeriesMode) == 0) {
        spinner.setMinimum(0);
    } else {
        // Outside mode 0 at least one prediction is needed. The text is written after the minimum,
        // and loading_ keeps a spinner moved by the new minimum from writing into the box.
        spinner.setMinimum(1);
        OpVal(opvals::TestingPredictions)->setText(QString::number(TestingModePredictions()));
    }
}

// A stored count that is missing, not a number or 0 gives 10; a stored 25 gives 25. The result is
// thus never the 0 that the spinner's minimum of 1 rules out.
std::int32_t ctlSettings::TestingModePredictions() const
{
    const QVariant stored = StoredValue(QStringLiteral("set_gen#tsTestSamples"));
    const std::optional<double> number = shell::numberOf(stored);
    return !number || *number == 0 ? 10 : shell::toLong(stored);
}

// Visibility follows pVisible, but whether the testing predictions can be edited follows the mode
// stored in the run, not the one selected in the box. Only a stored 1 enables them; a missing
// value leaves them disabled.
void ctlSettings::ShowTimeSeriesFields(bool pVisible)
{
    for (const int index : opvals::TimeSeries) {
        OpLabel(index)->setVisible(pVisible);
        OpVal(index)->setVisible(pVisible);
        OpSpinner(index)->setVisible(pVisible);
    }
    lblTimeSeriesMode->setVisible(pVisible);
    cmbTimeSeriesMode->setVisible(pVisible);
    timeSeriesLine_->setVisible(pVisible);

    const std::optional<double> mode = shell::numberOf(StoredValue(QStringLiteral("set_gen#tsIsTesting")));
    const bool testing = mode && *mode == 1;
    OpLabel(opvals::TestingPredictions)->setEnabled(testing);
    OpVal(opvals::TestingPredictions)->setEnabled(testing);
    OpSpinner(opvals::TestingPredictions)->setEnabled(testing);
}

}  // namespace config
