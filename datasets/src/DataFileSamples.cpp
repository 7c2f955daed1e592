/*
 * Turns a data text file into a grid of numbers: the text is read whole, cut into a labels line
 * and data rows, and each row into values that are converted one by one. The column count is
 * settled over the rows before the first value is converted, and labels and rows are both cut to
 * it. The first failure throws, so a caller gets a complete grid or none.
 */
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
    // The rows are views into `text`, which has to outlive them.
    const datafile::DataRows data = datafile::dataRows(*text, separatorText, hasLabels);
    if (data.rows.isEmpty())
        throw NumberedError(InvalidParameter, QStringLiteral("Parse"),
                            QStringLiteral("The data file \"%1\" holds no samples.").arg(path));

    const LocaleNumber number;
    ValueGrid& samples = file.samples;
    // A last field that is empty in every row is no column: "1,2," and "3,4," at the comma give 2.
    const qsizetype columns = datafile::columnCount(data.rows, separatorText);
    samples.columns = static_cast<std::int32_t>(columns);
    if (hasLabels)
        file.labels = datafile::columnLabels(data.labelsLine, separatorText, columns);
    samples.values.reserve(static_cast<size_t>(data.rows.size()) * static_cast<size_t>(columns));
    for (qsizetype r = 0; r < data.rows.size(); ++r) {
        const QList<QStringView> values = datafile::sampleValues(data.rows[r], separatorText, columns);
        // Empty fields past the last column are already dropped here, so "5,6,," passes at 2
        // columns. The row number counts data rows from 1, without labels or empty lines.
        if (values.size() != columns)
            throw NumberedError(InvalidParameter, QStringLiteral("Parse"),
                                QStringLiteral("Row %1 holds %2 values; the first row holds %3.")
                                    .arg(r + 1)
                                    .arg(values.size())
                                    .arg(columns));
        // Row by row: column c of row r lands at index r * columns + c, which relies on the width
        // check above.
        for (qsizetype c = 0; c < values.size(); ++c)
            samples.values.push_back(sampleValue(number, values[c], c, r, "Parse"));
    }
    return file;
}
