#include "SeriesLayout.h"

#include "datasets/DataSetErrors.h"
#include "datasets/RoundHalfEven.h"

#include <QString>

namespace {

[[noreturn]] void refuse(const char* description)
{
    throw NumberedError(TransformationFailed, QStringLiteral("FormatDataAs"), QString::fromLatin1(description));
}

}  // namespace

std::optional<SeriesLayout> planSeriesLayout(std::int64_t records, const PropertyList& properties)
{
    const std::int64_t testing = properties.whole(QStringLiteral("TestingSamples"));
    const std::int64_t dimension = properties.whole(QStringLiteral("EmbeddingDimension"));
    const std::int64_t delay = properties.whole(QStringLiteral("DelayTime"));
    if (delay == 0)
        refuse("DelayTime must not be 0.");
    if (testing < 0 || dimension < 0)
        refuse("TestingSamples and EmbeddingDimension must not be negative.");

    const double perDelay = static_cast<double>(records) / static_cast<double>(delay);
    const double windowCount = roundHalfEven(perDelay - static_cast<double>(testing + dimension));
    if (windowCount < 1)
        return std::nullopt;
    // Entries of the delayed series; entry e is record records - 1 - (entries - 1 - e) * delay.
    const auto entries = static_cast<std::int64_t>(roundHalfEven(perDelay - 1)) + 1;
    const auto windows = static_cast<std::int64_t>(windowCount);
    if (windows > entries - testing - dimension)
        return std::nullopt;
    const auto record = [&](std::int64_t entry) { return records - 1 - (entries - 1 - entry) * delay; };

    SeriesLayout layout;
    layout.windows = windows;
    layout.width = dimension + 1;
    layout.windowRecords.reserve(static_cast<size_t>(windows * layout.width));
    for (std::int64_t r = 0; r < windows; ++r) {
        const std::int64_t last = entries - 1 - testing - (windows - 1 - r);
        for (std::int64_t e = last - dimension; e <= last; ++e)
            layout.windowRecords.push_back(record(e));
    }
    for (std::int64_t k = 0; k < testing; ++k)
        layout.testingRecords.push_back(record(entries - testing + k));
    return layout;
}
