// The time-series fields of the settings panel: the check of a changed value, the history
// question, the edit that waits for tmrUpdateTS, its layout on the run's data and a refusal.
#include "SettingsPanel.h"

#include "config/core/SettingsFields.h"
#include "config/core/SharedTimeSeries.h"

#include "shell/Hourglass.h"
#include "shell/IPanelHost.h"
#include "shell/core/Confirmations.h"
#include "shell/core/NumberEntry.h"
#include "shell/core/Prompter.h"
#include "shell/core/RunSharedFunctions.h"

#include "datasets/LocaleNumber.h"
#include "objectmodel/Run.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <iterator>
#include <utility>

namespace config {

void ctlSettings::TimeSeriesFieldChanged(int pIndex)
{
    const TimeSeriesValues shown = ShownTimeSeries();
    // Back at what the run stores, nothing is left to lay out: the edit goes, and the history
    // stays.
    if (shown == StoredTimeSeries()) {
        tsEdit_.reset();
        SyncSpinner(pIndex);
        return;
    }
    if (!IsValidTimeSeries(BoundRun(), shown.embeddingDimension, shown.delayTime, shown.testingPredictions)) {
        // A delay of 0 or less leaves no series to lay out, whichever field was typed.
        ReportRefusedTimeSeries(shown.delayTime <= 0 ? opvals::DelayTime : pIndex);
        return;
    }
    const std::shared_ptr<Run> bound = run_;
    if (tsEdit_ && !tsEdit_->belongsTo(bound))
        tsEdit_.reset();
    const bool ask = HasModels() && !(tsEdit_ && tsEdit_->agreed());
    if (ask) {
        const bool agreed = shell::ConfirmModelInvalidation(context_, shell::SettingPhrase(pIndex));
        // The question's own event loop may have bound the panel to another run, whose fields it
        // now shows: nothing of this step is left.
        if (run_ != bound)
            return;
        if (!agreed) {
            RestoreTimeSeriesFields();
            return;
        }
    }
    if (!tsEdit_)
        tsEdit_ = std::make_unique<TimeSeriesEdit>(bound, *tmrUpdateTS);
    if (ask)
        tsEdit_->agree();
    // The timer lays out the values shown at its tick, once: a step still waiting is replaced.
    tsEdit_->step(shown, pIndex);
    SyncSpinner(pIndex);
    if (initialised_ && !loading_)
        SettingsEdited();
}

TimeSeriesValues ctlSettings::ShownTimeSeries() const
{
    return {OpValue(opvals::EmbeddingDimension), OpValue(opvals::DelayTime), OpValue(opvals::TestingPredictions)};
}

std::optional<TimeSeriesValues> ctlSettings::StoredTimeSeries() const
{
    std::int32_t values[std::size(opvals::TimeSeries)] = {};
    for (std::size_t i = 0; i < std::size(opvals::TimeSeries); ++i) {
        const SettingsField& field = *FindSettingsField(u"txtOpVals", opvals::TimeSeries[i]);
        const std::optional<std::int32_t> value =
            shell::enteredWholeNumber(StoredText(FieldKey(field)), LocaleNumber());
        if (!value)
            return std::nullopt;
        values[i] = *value;
    }
    return TimeSeriesValues{values[0], values[1], values[2]};
}

void ctlSettings::tmrUpdateTS_Timer()
{
    if (!tsEdit_)
        return;
    // Never inside a message or question, whose answer may still change the fields: the edit
    // waits.
    if (QApplication::activeModalWidget() != nullptr) {
        tsEdit_->wait();
        return;
    }
    ApplyTimeSeriesEdit();
}

std::unique_ptr<TimeSeriesEdit> ctlSettings::TakeTimeSeriesEdit()
{
    std::unique_ptr<TimeSeriesEdit> edit = std::move(tsEdit_);
    if (edit)
        edit->release();
    return edit;
}

void ctlSettings::ApplyTimeSeriesEdit()
{
    // Whatever follows, the edit waits no longer: a tick or a commit meanwhile finds none.
    const std::unique_ptr<TimeSeriesEdit> edit = TakeTimeSeriesEdit();
    if (!edit)
        return;
    // An edit whose run was closed, or that the panel no longer shows, lays nothing out.
    const std::shared_ptr<Run> run = edit->run();
    if (!run || run != run_ || !run->Parameters())
        return;
    Handle("tmrUpdateTS_Timer", [&] {
        // The wait cursor runs no events: the panel stays bound to the edit's run throughout.
        const shell::Hourglass hourglass(shell::Hourglass::Events::Hold);
        if (edit->values() == StoredTimeSeries())
            return;
        // A history that filled while the edit waited is asked about now, naming its field.
        if (!edit->agreed() && HasModels()) {
            const bool agreed = shell::ConfirmModelInvalidation(context_, shell::SettingPhrase(edit->field()));
            if (run_ != run)
                return;
            if (!agreed) {
                RestoreTimeSeriesFields();
                return;
            }
        }
        if (!RaiseTimeSeriesValuesChanged(run, edit->values())) {
            ReportRefusedTimeSeries(edit->field());
            return;
        }
        TimeSeriesLaidOut();
    });
}

bool ctlSettings::RaiseTimeSeriesValuesChanged(const std::shared_ptr<Run>& pRun, const TimeSeriesValues& pValues)
{
    std::vector<std::pair<QString, QVariant>> laidOut;
    for (const int index : opvals::TimeSeries) {
        const QString key = FieldKey(*FindSettingsField(u"txtOpVals", index));
        laidOut.emplace_back(key, shell::GetParameter(key, *pRun));
    }
    bool cancel = false;
    host_.TimeSeriesValuesChanged(*this, pRun, pValues.embeddingDimension, pValues.delayTime,
                                  pValues.testingPredictions, cancel);
    if (!cancel)
        return true;
    // The data keep their layout; so do the values the run stores, whatever the refused
    // application left in them.
    for (const auto& [key, value] : laidOut)
        if (value.isValid())
            shell::SetParameter(key, value, *pRun);
    return false;
}

void ctlSettings::TimeSeriesLaidOut()
{
    if (const std::optional<std::int32_t> rows = SetRows(dsTrainingSet))
        OpVal(opvals::TrainingSamples)->setText(QString::number(*rows));
    if (const std::optional<std::int32_t> rows = SetRows(dsTestingSet))
        OpVal(opvals::TestingSamples)->setText(QString::number(*rows));
    // The data now follow the new values: only now does the history go.
    RaiseConsistencyBroken();
    SettingsEdited();
}

void ctlSettings::ReportRefusedTimeSeries(int pIndex)
{
    RestoreTimeSeriesFields();
    shell::MsgBox(context_.prompter(), TimeSeriesErrorMessage(static_cast<std::int16_t>(pIndex)), shell::MsgButtons::OK,
                  shell::MsgIcon::Critical);
}

void ctlSettings::RestoreTimeSeriesFields()
{
    const FlagScope loading(loading_);
    // An edit still waiting stays: the fields show it, else what the run stores.
    const TimeSeriesEdit* edit = tsEdit_ && tsEdit_->belongsTo(run_) ? tsEdit_.get() : nullptr;
    for (const int index : opvals::TimeSeries) {
        QString text = StoredText(FieldKey(*FindSettingsField(u"txtOpVals", index)));
        if (edit)
            text = QString::number(index == opvals::EmbeddingDimension ? edit->values().embeddingDimension
                                   : index == opvals::DelayTime        ? edit->values().delayTime
                                                                       : edit->values().testingPredictions);
        OpVal(index)->setText(text);
        SyncSpinner(index);
    }
}

}  // namespace config
