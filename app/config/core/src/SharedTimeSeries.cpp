/*
 * Checks whether time series settings yield at least one window of the run's records, and lays the
 * training set out with them. Applying runs in two stages: checks that can refuse before the data
 * are touched, then a change that is either completed or undone from the copy taken just before
 * it. The caller learns the outcome only as true or false, and TimeSeriesErrorMessage supplies the
 * text for a refused field.
 */
#include "config/core/SharedTimeSeries.h"

#include "config/core/SettingsFields.h"

#include "shell/core/RunSharedFunctions.h"
#include "shell/core/VariantNumbers.h"

#include "datasets/DataSet3.h"
#include "datasets/RoundHalfEven.h"
#include "datasets/SeriesLayout.h"
#include "objectmodel/Run.h"
#include "utilities/NumberedError.h"
#include "utilities/PassOver.h"

#include <memory>

namespace config {

namespace {

// The records of the series; a missing parameter reads as 0.
double Records(Run& pRun)
{
    const QVariant records = shell::GetParameter(QStringLiteral("data#test_Samples"), pRun);
    const std::optional<double> number = shell::numberOf(records);
    // This error leaves IsValidTimeSeries as an exception, while ApplyTimeSeriesSettings turns it
    // into false.
    if (!number)
        throw NumberedError(13, QString(), QStringLiteral("Type mismatch"));
    return *number;
}

// The windows that the layout makes of the series; 0 or less where not one fits.
std::int64_t WindowCount(Run& pRun, std::int32_t pEmbeddingDimension, std::int32_t pDelayTime,
                         std::int32_t pTestingPredictions)
{
    const std::optional<std::int32_t> records = roundToLong(Records(pRun));
    // A record count that cannot be rounded to a whole number counts as no window, so the settings
    // are refused.
    if (!records)
        return 0;
    return seriesWindowCount(*records, pEmbeddingDimension, pDelayTime, pTestingPredictions);
}

}  // namespace

bool IsValidTimeSeries(Run& pRun, std::int32_t pEmbeddingDimension, std::int32_t pDelayTime,
                       std::int32_t pTestingPredictions)
{
    return WindowCount(pRun, pEmbeddingDimension, pDelayTime, pTestingPredictions) >= 1;
}

bool ApplyTimeSeriesSettings(Run& pRun, std::int32_t pEmbeddingDimension, std::int32_t pDelayTime,
                             std::int32_t pTestingPredictions)
{
    std::shared_ptr<DataSet3> training;
    try {
        // Tested before CopyTimeSeries, so settings without a window are refused with nothing to
        // undo.
        if (WindowCount(pRun, pEmbeddingDimension, pDelayTime, pTestingPredictions) < 1)
            return false;
        training = std::dynamic_pointer_cast<DataSet3>(pRun.GetDataSet(dsTrainingSet));
        if (!training || !training->CopyTimeSeries())
            return false;
    } catch (...) {
        return false;
    }

    bool readingSets = false;
    bool applied = false;
    // A failure here undoes the copy below.
    passOver("laying the training set out as a series: a failure undoes the copy below", [&] {
        // The layout values must be on the training set before FormatDataAs builds the series.
        training->SetProperty(QString::number(pEmbeddingDimension), QStringLiteral("EmbeddingDimension"));
        training->SetProperty(QString::number(pTestingPredictions), QStringLiteral("TestingSamples"));
        training->SetProperty(QString::number(pDelayTime), QStringLiteral("DelayTime"));
        if (!training->FormatDataAs(dtTimeSeries))
            throw NumberedError(41009, QString(), QStringLiteral("The series cannot be laid out."));
        // Set before the call, not after it, so that a failure halfway through the reading still
        // triggers the second reading below.
        readingSets = true;
        pRun.ReadSetsInformation();
        // The copy is given up only after the run has read the new layout; until then a failure
        // can still go back to it.
        training->ClearUndo();
        // Set last, so a failure in any step above leaves it false and leads to the undo.
        applied = true;
    });
    if (applied)
        return true;
    passOver("undoing the copy of a series not laid out: the settings are refused either way", [&] {
        // The training set must be restored first, since the reading that follows takes the
        // parameters from it.
        training->UndoCopy();
        // A failure inside ReadSetsInformation may have written part of the parameters: they are
        // read again from the training set as it was.
        if (readingSets)
            pRun.ReadSetsInformation();
    });
    return false;
}

QString TimeSeriesErrorMessage(std::int16_t pFieldIndex)
{
    switch (pFieldIndex) {
    case opvals::EmbeddingDimension:
        return QStringLiteral("Invalid Embedding Dimension.");
    case opvals::DelayTime:
        return QStringLiteral("Invalid Delay Time.");
    case opvals::TestingPredictions:
        return QStringLiteral("Invalid number of Testing Predictions.");
    default:
        return QStringLiteral("Invalid Time Series settings.");
    }
}

}  // namespace config
