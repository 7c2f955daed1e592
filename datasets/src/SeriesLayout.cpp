/*
 * Plans which records of a series form the sliding windows and which are kept for testing. The
 * property overload reads three numbers and hands them to the numeric overload, which refuses bad
 * input, takes the window count, and then places windows and testing records by counting back from
 * the end of the delayed series.
 */
#include "datasets/SeriesLayout.h"

#include "datasets/DataSetErrors.h"
#include "datasets/RoundHalfEven.h"

#include <QString>

#include <algorithm>

namespace {

[[noreturn]] void refuse(const char* description)
{
    throw NumberedError(TransformationFailed, QStringLiteral("FormatDataAs"), QString::fromLatin1(description));
}

}  // namespace

std::int64_t delayedSeriesEntries(std::int64_t records, std::int64_t delay)
{
    if (delay <= 0)
        return 0;
    const double perDelay = static_cast<double>(records) / static_cast<double>(delay);
    // Rounding may reach past the whole division: 10 records at delay 4 give 2.5 - 1 = 1.5,
    // rounded to 2, so 3 entries: records 1, 5 and 9.
    return static_cast<std::int64_t>(roundHalfEven(perDelay - 1)) + 1;
}

std::int64_t seriesWindowCount(std::int64_t records, std::int64_t dimension, std::int64_t delay, std::int64_t testing)
{
    if (delay <= 0 || dimension < 0 || testing < 0)
        return 0;
    const double perDelay = static_cast<double>(records) / static_cast<double>(delay);
    // With 6 records, delay 4 and no testing or dimension, 1.5 rounds to 2 here but only one entry
    // exists, so the minimum gives 1.
    const auto asked = static_cast<std::int64_t>(roundHalfEven(perDelay - static_cast<double>(testing + dimension)));
    // The two roundings of records / delay may ask for one window more than the series holds.
    return std::min(asked, delayedSeriesEntries(records, delay) - testing - dimension);
}

std::optional<SeriesLayout> planSeriesLayout(std::int64_t records, std::int64_t dimension, std::int64_t delay,
                                             std::int64_t testing)
{
    // A negative delay is not refused: the window count is then 0 and the result nullopt.
    if (delay == 0)
        refuse("DelayTime must not be 0.");
    if (testing < 0 || dimension < 0)
        refuse("TestingSamples and EmbeddingDimension must not be negative.");

    const std::int64_t windows = seriesWindowCount(records, dimension, delay, testing);
    if (windows < 1)
        return std::nullopt;
    // Entry e of the delayed series is record records - 1 - (entries - 1 - e) * delay.
    const std::int64_t entries = delayedSeriesEntries(records, delay);
    const auto record = [&](std::int64_t entry) { return records - 1 - (entries - 1 - entry) * delay; };

    SeriesLayout layout;
    layout.windows = windows;
    layout.width = dimension + 1;
    layout.windowRecords.reserve(static_cast<size_t>(windows * layout.width));
    for (std::int64_t r = 0; r < windows; ++r) {
        // The last window ends just before the testing entries and each earlier one ends an entry
        // sooner. With 10 entries, dimension 2, testing 3 and 5 windows, window 0 covers entries 0
        // to 2 and window 4 entries 4 to 6. The capped window count keeps the first entry from
        // going below 0.
        const std::int64_t last = entries - 1 - testing - (windows - 1 - r);
        for (std::int64_t e = last - dimension; e <= last; ++e)
            layout.windowRecords.push_back(record(e));
    }
    for (std::int64_t k = 0; k < testing; ++k)
        layout.testingRecords.push_back(record(entries - testing + k));
    return layout;
}

std::optional<SeriesLayout> planSeriesLayout(std::int64_t records, const PropertyList& properties)
{
    const std::int64_t testing = properties.whole(QStringLiteral("TestingSamples"));
    const std::int64_t dimension = properties.whole(QStringLiteral("EmbeddingDimension"));
    const std::int64_t delay = properties.whole(QStringLiteral("DelayTime"));
    return planSeriesLayout(records, dimension, delay, testing);
}
