#include "DataFileSamples.h"

#include "SampleValue.h"

#include "datasets/DataFileText.h"
#include "datasets/DataSetErrors.h"

DataFileSamples readDataFileSamples(const QString& path, const QString& separatorText, bool hasLabels)
{
    const std::optional<QString> text = datafile::readText(path);
    if (!text)
        throw NumberedError(DiskError, QStringLiteral("Parse"),
                            QStringLiteral("The data file \"%1\" cannot be read.").arg(path));

    DataFileSamples file;
    const QStringList lines = datafile::dataLines(datafile::normalise(*text, separatorText, hasLabels));
    if (lines.isEmpty())
        throw NumberedError(InvalidParameter, QStringLiteral("Parse"),
                            QStringLiteral("The data file \"%1\" holds no samples.").arg(path));

    const LocaleNumber number;
    ValueGrid& samples = file.samples;
    samples.columns = static_cast<std::int32_t>(datafile::lineValues(lines.front()).size());
    if (hasLabels)
        file.labels =
            datafile::columnLabels(datafile::labelsLineOf(*text, separatorText), separatorText, samples.columns);
    samples.values.reserve(static_cast<size_t>(lines.size()) * static_cast<size_t>(samples.columns));
    for (qsizetype r = 0; r < lines.size(); ++r) {
        const QList<QStringView> values = datafile::lineValues(lines[r]);
        if (values.size() != samples.columns)
            throw NumberedError(InvalidParameter, QStringLiteral("Parse"),
                                QStringLiteral("Row %1 holds %2 values; the first row holds %3.")
                                    .arg(r + 1)
                                    .arg(values.size())
                                    .arg(samples.columns));
        for (qsizetype c = 0; c < values.size(); ++c)
            samples.values.push_back(sampleValue(number, values[c], c, r, "Parse"));
    }
    return file;
}
