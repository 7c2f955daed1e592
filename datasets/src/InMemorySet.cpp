/*
 * Holds a data set in memory as rows of text, each a sample whose values are joined by one space,
 * and converts values to numbers as they are read. Parse fills the rows from a data file;
 * FormatDataAs can turn a series into embedding windows and set testing samples aside as extra
 * rows; the iterator hands out one row per call. Two caches speed up reading, the column count and
 * the values of the row last split, and code that replaces the rows has to reset both.
 */
#include "datasets/InMemorySet.h"

#include "datasets/DataFileText.h"
#include "datasets/DataSetErrors.h"
#include "datasets/LocaleNumber.h"
#include "datasets/SharedFunctions.h"

#include "SampleValue.h"
#include "datasets/SeriesLayout.h"

#include <platform/TextFile.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

const QString kSeparatorKey = QStringLiteral("Separator");
const QString kSetCrLf = QStringLiteral("\r\n");

[[noreturn]] void raiseOutside(DataSetErrors number, const char* source)
{
    throw NumberedError(number, QString::fromLatin1(source), QStringLiteral("Invalid Row or Column"));
}

// The values of a sample row as the set keeps it: joined by one space.
QList<QStringView> rowValues(QStringView row)
{
    // The values are views into the row's text, so they must not be used once that string is
    // changed or gone.
    return datafile::trimSpaces(row).split(u' ');
}

// The text of a value in rows; a position outside them raises `number`.
QStringView valueAt(const QStringList& rows, std::int32_t column, std::int32_t row, DataSetErrors number,
                    const char* source)
{
    // The row is checked before it is used as an index; the column is then checked against the
    // number of values in that very row.
    if (row < 0 || row >= rows.size())
        raiseOutside(number, source);
    const QList<QStringView> values = rowValues(rows[row]);
    if (column < 0 || column >= values.size())
        raiseOutside(number, source);
    return values[column];
}

double numberAt(const QStringList& rows, std::int32_t column, std::int32_t row, const char* source)
{
    return sampleValue(LocaleNumber(), valueAt(rows, column, row, InvalidParameter, source), column, row, source);
}

QString trimmedRow(const QString& row)
{
    return datafile::trimSpaces(row).toString();
}

}  // namespace

// ---- IDataSet3 ----

DataSetEnum InMemorySet::DataSetType()
{
    return dataSetType_;
}

void InMemorySet::SetDataSetType(DataSetEnum value)
{
    dataSetType_ = value;
}

bool InMemorySet::HasLabels()
{
    return hasLabels_;
}

// An empty set raises an error here instead of returning 0, which also makes embedSeries fail on
// it.
std::int32_t InMemorySet::DataSetRows()
{
    if (rows_.isEmpty())
        throw NumberedError(InvalidRow, QStringLiteral("Rows"), QStringLiteral("The data set holds no samples."));
    return static_cast<std::int32_t>(rows_.size());
}

std::int32_t InMemorySet::DataSetColumns()
{
    // -1 means not counted yet. The first row stands for all, and the count is kept until
    // something sets it back to -1.
    if (columnCount_ == -1) {
        if (rows_.isEmpty())
            throw NumberedError(ErrDataSetNotReady, QStringLiteral("Columns"),
                                QStringLiteral("The data set holds no samples."));
        columnCount_ = static_cast<std::int32_t>(rowValues(rows_.front()).size());
    }
    return columnCount_;
}

std::int32_t InMemorySet::TerminalCount()
{
    // The last column is the dependent variable, so a set of 3 columns has 2 terminals.
    return reportFailureAs(InvalidTerminal, [this] { return DataSetColumns() - 1; });
}

QString InMemorySet::SetProperty(const QString& pValue, const QString& pKey)
{
    // Returns the value it stored, which lets Parse set the separator property and keep the text
    // in one step.
    properties_.set(pKey, pValue, PropertyList::Existing::KeepPlace);
    isDirty_ = true;
    return pValue;
}

QString InMemorySet::GetProperty(const QString& pKey)
{
    return properties_.get(pKey);
}

void InMemorySet::Parse(const QString& pDataFilePath, SeparatorEnum pSeparator, bool pHasLabels, DataSetEnum pSetType)
{
    if (pDataFilePath.isEmpty())
        raiseDataSetError(InvalidParameter, QStringLiteral("Parse"));
    hasLabels_ = false;
    dataSetType_ = pSetType;
    const QString separator = SetProperty(::SeparatorToString(pSeparator), kSeparatorKey);

    const std::optional<QString> text = datafile::readText(pDataFilePath);
    // An empty file is refused here only when a label line is expected.
    if (!text || (pHasLabels && text->isEmpty()))
        throw NumberedError(DiskError, QStringLiteral("Parse"),
                            QStringLiteral("The data file \"%1\" cannot be read.").arg(pDataFilePath));
    const datafile::DataRows data = datafile::dataRows(*text, separator, pHasLabels);
    const qsizetype columns = datafile::columnCount(data.rows, separator);
    if (pHasLabels) {
        labels_ = datafile::columnLabels(data.labelsLine, separator, data.rows.isEmpty() ? 0 : columns);
        hasLabels_ = true;
    }
    // splitValues_ points into the old rows, so the cached row has to be forgotten before they are
    // cleared.
    splitRow_ = -1;
    columnCount_ = -1;

    // Every row is kept; the first value that is no number is raised once they are.
    const LocaleNumber number;
    // Column first, then row, of the first value that cannot be read; once it is set, no further
    // values are tested.
    std::optional<std::pair<qsizetype, qsizetype>> invalid;
    QString invalidText;
    rows_.clear();
    rows_.reserve(data.rows.size());
    for (qsizetype r = 0; r < data.rows.size(); ++r) {
        QString row;
        const QList<QStringView> values = datafile::sampleValues(data.rows[r], separator, columns);
        for (qsizetype c = 0; c < values.size(); ++c) {
            if (!invalid && !number.read(values[c])) {
                invalid = std::pair(c, r);
                invalidText = values[c].toString();
            }
            // Whatever separator the file used, rows are kept with a single space, the form that
            // rowValues splits.
            if (c > 0)
                row += u' ';
            row += values[c];
        }
        rows_.append(row);
    }
    // Reads the bad text once more for the sake of the exception, which names its column and row.
    if (invalid)
        sampleValue(number, invalidText, invalid->first, invalid->second, "Init2");
    isDirty_ = true;
}

bool InMemorySet::FormatDataAs(DataTypeEnum pDataType)
{
    // A series gives the result of embedSeries; for other types only the cached column count is
    // dropped and the result is true.
    const bool done = reportFailureAs(TransformationFailed, [&] {
        if (pDataType == dtTimeSeries)
            return embedSeries();
        columnCount_ = -1;
        return true;
    });
    isDirty_ = true;
    return done;
}

// Replaces a series by its embedding windows, the last TestingSamples samples (DelayTime apart)
// set aside as extra rows. False, with nothing changed, when the windows do not fit.
bool InMemorySet::embedSeries()
{
    const std::optional<SeriesLayout> layout = planSeriesLayout(DataSetRows(), properties_);
    if (!layout)
        return false;
    QStringList embedded;
    embedded.reserve(layout->windows);
    for (std::int64_t r = 0; r < layout->windows; ++r) {
        QStringList window;
        // windowRecords is one flat list with width entries per window: with a width of 3, window
        // 2 takes entries 6, 7 and 8.
        for (std::int64_t k = 0; k < layout->width; ++k)
            window.append(trimmedRow(rows_.at(layout->windowRecords[r * layout->width + k])));
        embedded.append(window.join(u' '));
    }
    QStringList extra;
    // The testing samples are picked from the original series, so this has to happen before rows_
    // is replaced.
    for (const std::int64_t record : layout->testingRecords)
        extra.append(trimmedRow(rows_.at(record)));

    rows_ = std::move(embedded);
    splitRow_ = -1;
    // When this layout sets no samples aside, extra rows from before stay.
    if (!extra.isEmpty())
        extraRows_ = std::move(extra);
    columnCount_ = -1;
    return true;
}

double InMemorySet::DataSetGetItem(std::int32_t pColumn, std::int32_t pRow)
{
    return reportFailureAs(InvalidParameter, [&] {
        return sampleValue(LocaleNumber(), rowValue(pColumn, pRow, "GetItem"), pColumn, pRow, "GetItem");
    });
}

QStringView InMemorySet::rowValue(std::int32_t pColumn, std::int32_t pRow, const char* pSource)
{
    if (pRow < 0 || pRow >= rows_.size())
        raiseOutside(InvalidParameter, pSource);
    // Reading several columns of the same row splits it only once; a different row replaces the
    // cached values.
    if (pRow != splitRow_) {
        splitValues_ = rowValues(rows_[pRow]);
        splitRow_ = pRow;
    }
    // The limit is the number of values in this row, not the cached column count.
    if (pColumn < 0 || pColumn >= splitValues_.size())
        raiseOutside(InvalidParameter, pSource);
    return splitValues_[pColumn];
}

QString InMemorySet::GetItemString(std::int32_t pColumn, std::int32_t pRow)
{
    return reportFailureAs(InvalidParameter, [&] { return rowValue(pColumn, pRow, "GetItemString").toString(); });
}

QString InMemorySet::GetLabel(std::int32_t pColumn)
{
    return reportFailureAs(InvalidParameter, [&] {
        if (hasLabels_) {
            if (pColumn < 0 || pColumn >= labels_.size())
                throw NumberedError(InvalidParameter, QStringLiteral("GetLabel"), QStringLiteral("Invalid Column"));
            return labels_[pColumn];
        }
        // Without labels the names come from the position: 3 columns are called d0, d1 and D.V.
        return pColumn == DataSetColumns() - 1 ? QStringLiteral("D.V.") : QStringLiteral("d%1").arg(pColumn);
    });
}

void InMemorySet::ResetColumns()
{
    columnCount_ = -1;
}

void InMemorySet::ResetProperties()
{
    properties_.clear();
    isDirty_ = true;
}

QString InMemorySet::SeparatorToString(SeparatorEnum pType)
{
    return ::SeparatorToString(pType);
}

bool InMemorySet::IsValidDataSet(const QString& pPath, bool pHasLabels, SeparatorEnum& pSeparator, QString& outMessage)
{
    // The checker is a member so that InvalidPosition can put its question to the same object
    // afterwards.
    return checker_.IsValidDataSet(pPath, pHasLabels, pSeparator, outMessage);
}

void InMemorySet::InvalidPosition(std::int32_t& pColumn, std::int32_t& pRow)
{
    checker_.InvalidPosition(pColumn, pRow);
}

void InMemorySet::Replace(const QString&, SeparatorEnum, bool) {}

// ---- IIterator ----

bool InMemorySet::GetCurrentSample(std::vector<double>& pArr)
{
    return reportFailureAs(ErrDataSetNotReady, [&] {
        // -1 means that ResetIterator has not been called and is an error; running past the last
        // row is the normal end and returns false.
        if (currentRow_ == -1)
            throw NumberedError(IteratorNotReady, QStringLiteral("GetCurrentSample"),
                                QStringLiteral("The iteration has not been started."));
        if (currentRow_ < 0 || currentRow_ >= rows_.size())
            return false;
        const QList<QStringView> values = rowValues(rows_[currentRow_]);
        // A longer array is accepted, and its elements beyond the sample keep their values.
        if (pArr.size() < static_cast<size_t>(values.size()))
            throw NumberedError(ErrDataSetNotReady, QStringLiteral("GetCurrentSample"),
                                QStringLiteral("The sample array holds fewer elements than the sample."));
        const LocaleNumber number;
        // Converts into a local vector first, so a value that cannot be read leaves both the
        // caller's array and the current row as they were.
        std::vector<double> sample;
        sample.reserve(values.size());
        for (qsizetype c = 0; c < values.size(); ++c)
            sample.push_back(sampleValue(number, values[c], c, currentRow_, "GetCurrentSample"));
        std::copy(sample.begin(), sample.end(), pArr.begin());
        ++currentRow_;
        return true;
    });
}

std::int32_t InMemorySet::CurrentRow()
{
    return currentRow_;
}

void InMemorySet::ResetIterator()
{
    currentRow_ = 0;
}

// ---- IExtraSet ----

std::int32_t InMemorySet::ExtraRows()
{
    // Gives 0 when there are none, unlike DataSetRows, which raises an error.
    return static_cast<std::int32_t>(extraRows_.size());
}

std::int32_t InMemorySet::ExtraColumns()
{
    return extraRows_.isEmpty() ? 0 : static_cast<std::int32_t>(rowValues(extraRows_.front()).size());
}

bool InMemorySet::Exists()
{
    return !extraRows_.isEmpty();
}

double InMemorySet::ExtraGetItem(std::int32_t pColumn, std::int32_t pRow)
{
    return reportFailureAs(InvalidParameter, [&] { return numberAt(extraRows_, pColumn, pRow, "GetItem"); });
}

void InMemorySet::SetItem(std::int32_t pColumn, std::int32_t pRow, double pValue)
{
    reportFailureAs(InvalidParameter, [&] {
        // Called for its range check alone, so that the indexing below stays within the extra
        // rows.
        valueAt(extraRows_, pColumn, pRow, InvalidParameter, "SetItem");
        QStringList values;
        for (QStringView value : rowValues(extraRows_[pRow]))
            values.append(value.toString());
        // Written with LocaleNumber, the same class that reads the value back in ExtraGetItem.
        values[pColumn] = LocaleNumber().write(pValue);
        extraRows_[pRow] = values.join(u' ');
    });
}

// ---- IIsDirty ----

bool InMemorySet::IsDirty()
{
    return isDirty_;
}

void InMemorySet::SetIsDirty(bool value)
{
    isDirty_ = value;
}

// ---- persistence and cloning ----

bool InMemorySet::Save(const QVariant& pStream, const QVariant&)
{
    const QString path = pStream.toString();
    if (path.isEmpty())
        return false;
    // Each row ends in a line break, the last included; a set without rows therefore writes a
    // single line break.
    const bool rowsSaved = platform::writeTextFile(path, rows_.join(kSetCrLf) + kSetCrLf);
    const bool extraSaved =
        platform::writeTextFile(path + QStringLiteral(".extra"), extraRows_.join(kSetCrLf) + kSetCrLf);
    // Both files are attempted before the results are combined, so a failure with the first does
    // not keep the extra rows from being written.
    return rowsSaved && extraSaved;
}

bool InMemorySet::Load(const QVariant&, const QVariant&)
{
    return false;
}

std::shared_ptr<IDataSet3> InMemorySet::Clone() const
{
    auto copy = std::make_shared<InMemorySet>(*this);
    // The clone counts its columns afresh and starts with a new checker, so results of an earlier
    // check stay with the original.
    copy->columnCount_ = -1;
    copy->checker_ = DataFileChecker();
    return copy;
}
