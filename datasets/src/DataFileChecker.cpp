#include "datasets/DataFileChecker.h"

#include "DataFileRefusals.h"

#include "datasets/DataFileText.h"
#include "datasets/LocaleNumber.h"
#include "datasets/RowLimit.h"
#include "datasets/SharedFunctions.h"

#include <utilities/NumberedError.h>

#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <exception>

namespace {

using namespace datafile::refusal;

constexpr int kLinesSearchedForText = 100;
// How many rows the check reads between two questions whether to stop.
constexpr qsizetype kRowsBetweenStops = 256;

// The first `count` lines of a text whose lines end with CR LF.
QStringList leadingLines(const QString& text, int count)
{
    QStringList lines;
    qsizetype start = 0;
    while (lines.size() < count && start < text.size()) {
        const qsizetype end = text.indexOf(QLatin1String("\r\n"), start);
        lines.append(text.mid(start, end < 0 ? -1 : end - start));
        start = end < 0 ? text.size() : end + 2;
    }
    return lines;
}

// A row that holds no value where a separator other than the space cuts: no separator, only TABs,
// ";" and blanks.
bool holdsNoValue(QStringView row, const QString& separatorText)
{
    return !row.contains(separatorText) && datafile::vanishes(row);
}

}  // namespace

bool DataFileChecker::IsValidDataSet(const QString& pPath, bool pHasLabels, SeparatorEnum& pSeparator,
                                     QString& outMessage)
{
    return answer([&] { return check(pPath, pHasLabels, pSeparator); }, outMessage);
}

bool DataFileChecker::IsValidText(const QString& pText, bool pHasLabels, SeparatorEnum pSeparator, QString& outMessage,
                                  const std::function<bool()>& pStop)
{
    stop_ = pStop;
    const auto stopAfter = qScopeGuard([this] { stop_ = {}; });
    return answer([&] { return checkText(pText, pHasLabels, pSeparator); }, outMessage);
}

bool DataFileChecker::answer(const std::function<std::optional<QString>()>& pCheck, QString& outMessage)
{
    std::optional<QString> message;
    try {
        message = pCheck();
    } catch (const NumberedError& e) {
        message = e.description();
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    }
    if (!message)
        return true;
    outMessage = *message;
    return false;
}

std::optional<QString> DataFileChecker::UnnamedFirstColumnRefusal(const QString& pPath, SeparatorEnum pSeparator)
{
    const std::optional<QString> text = datafile::readText(pPath);
    if (!text || pSeparator == seNone)
        return std::nullopt;
    QString separatorText;
    try {
        separatorText = SeparatorToString(pSeparator);
    } catch (const NumberedError&) {
        return std::nullopt;
    }
    const datafile::DataRows data = datafile::dataRows(*text, separatorText, true);
    const qsizetype columns = datafile::columnCount(data.rows, separatorText);
    const LocaleNumber number;
    return unnamedFirstColumnRefusal(
        data.labelsLine, separatorText, columns,
        firstColumnOf(columns > 1 ? data.rows : QList<QStringView>(), separatorText, number));
}

void DataFileChecker::InvalidPosition(std::int32_t& pColumn, std::int32_t& pRow) const
{
    pColumn = rejectedColumn_;
    pRow = rejectedRow_;
}

// The reason the file fails, or nullopt when it passes.
std::optional<QString> DataFileChecker::check(const QString& path, bool hasLabels, SeparatorEnum separator)
{
    const QFileInfo file(path);
    if (file.exists() && !file.isFile())
        return QStringLiteral("%1 is not a file.").arg(path);
    if (!file.isFile())
        return QStringLiteral("File not found.");

    return checkText(datafile::readText(path), hasLabels, separator);
}

std::optional<QString> DataFileChecker::checkText(const std::optional<QString>& text, bool hasLabels,
                                                  SeparatorEnum separator)
{
    QString separatorText;
    bool separatorKnown = true;
    if (separator != seNone) {
        try {
            separatorText = SeparatorToString(separator);
        } catch (const NumberedError&) {
            separatorKnown = false;
        }
    }
    // A file that cannot be read counts as one without text; an empty line or a line of blanks holds
    // none.
    const QStringList lines = text ? leadingLines(*text, kLinesSearchedForText) : QStringList();
    if (std::all_of(lines.begin(), lines.end(),
                    [&](const QString& line) { return line.isEmpty() || datafile::isBlankLine(line, separatorText); }))
        return QStringLiteral("File is empty (the initial 100 lines are empty).");

    // The labels line, or the first row, is the first line that holds text; the labels line may go
    // on past a line end inside a quoted label.
    const datafile::DataRows data = datafile::dataRows(*text, separatorText, hasLabels);
    if (hasLabels && data.dataStart >= text->size())
        return QStringLiteral("Input past end of file");
    const QList<QStringView>& raw = data.rows;
    const QList<QStringView> firstFields =
        raw.isEmpty() ? QList<QStringView>() : datafile::lineFields(raw.front(), separatorText);

    LocaleNumber number;
    qsizetype columns = 1;
    if (separator != seNone) {
        if (!separatorKnown)
            return QStringLiteral("Invalid separator.");
        columns = datafile::columnCount(raw, separatorText);
        if (columns > kMaxColumns)
            return QStringLiteral("The number of columns must be less than or equal to %1 (%2 independent variables "
                                  "and the dependent variable).")
                .arg(kMaxColumns)
                .arg(kMaxVariables);
    }
    const auto refuse = [this](const Refusal& refusal) {
        rejectedRow_ = refusal.row > 0 ? refusal.row : rejectedRow_;
        rejectedColumn_ = refusal.column > 0 ? refusal.column : rejectedColumn_;
        return refusal.message;
    };
    // Thousands separators that are the separator cut a value in two: said before the counts they
    // upset.
    if (std::optional<Refusal> grouped = quotedGroupingRefusal(raw, separatorText, number))
        return refuse(*grouped);
    const auto stopAsked = [this] { return stop_ && stop_(); };
    if (stopAsked())
        return QString();
    if (std::optional<QString> printed = printedLayoutRefusal(data.labelsLine, raw, hasLabels, separator != seNone))
        return printed;
    const FirstColumn first = firstColumnOf(columns > 1 ? raw : QList<QStringView>(), separatorText, number);
    if (hasLabels) {
        if (std::optional<QString> refusal = labelsRefusal(data.labelsLine, separatorText, columns, first))
            return refusal;
    }
    if (separator == seNone) {
        if (std::optional<Refusal> series = seriesRefusal(raw, number))
            return refuse(*series);
    }
    // Where a column holds no number in any row: what it holds, named by its label.
    const QStringList labels =
        hasLabels ? datafile::columnLabels(data.labelsLine, separatorText, columns) : QStringList();
    const auto columnHint = [&](qsizetype column) {
        return textColumnHint(raw, separatorText, column, columns, labels, number);
    };
    // A first row of text read as data may be a labels line: then the refusal of the file read with
    // labels ("" when it passes) goes with the refusal of that row.
    const auto labelsFirst = [&]() -> std::optional<QString> {
        if (hasLabels || separator == seNone || raw.size() < 2 ||
            !looksLikeLabels(raw[0], raw[1], separatorText, number))
            return std::nullopt;
        QString message;
        return DataFileChecker().IsValidText(*text, true, separator, message, stop_) ? QString() : message;
    };
    if (separator != seNone) {
        if (!hasLabels && first.quotedByR)
            return rowNamesRefusal(separatorText, first);
        const QStringView firstValue =
            firstFields.isEmpty() ? QStringView() : datafile::fieldValue(firstFields.front(), separatorText);
        if (!number.read(firstValue))
            return firstRowRefusal(firstValue, number, labelsFirst(), columnHint(0));
    }

    if (stopAsked())
        return QString();
    // A separator other than a space cuts a row at each one: two in a row enclose an empty value.
    const bool cutsAtEach = separator != seSpace && separator != seNone;
    if (cutsAtEach &&
        std::any_of(raw.begin(), raw.end(), [&](QStringView row) { return holdsNoValue(row, separatorText); }))
        return QStringLiteral("Invalid <DATASET>. The data contains empty rows.");

    for (qsizetype r = 0; r < raw.size(); ++r) {
        if (r % kRowsBetweenStops == 0 && stopAsked())
            return QString();
        const auto row = static_cast<std::int32_t>(r + 1);
        const QList<QStringView> fields = datafile::lineFields(raw[r], separatorText, columns);
        QList<QStringView> values = fields;
        for (QStringView& value : values)
            value = datafile::fieldValue(value, separatorText);
        if (cutsAtEach && fields.size() >= columns) {
            // An empty value where one is due; a row short of values gets the count below.
            const auto empty = std::find_if(values.begin(), values.end(), [](QStringView v) { return v.isEmpty(); });
            if (empty != values.end()) {
                const qsizetype c = empty - values.begin();
                rejectedColumn_ = static_cast<std::int32_t>(c + 1);
                rejectedRow_ = row;
                return QStringLiteral("Invalid <DATASET>. Value in row %1, column %2 is empty.")
                           .arg(row)
                           .arg(rejectedColumn_) +
                       missingValueHint(fields[c]);
            }
        }
        if (values.size() != columns) {
            rejectedRow_ = row;
            return QStringLiteral("Invalid <DATASET>. The row %1 has an invalid number of columns (%2 instead of %3).")
                .arg(row)
                .arg(values.size())
                .arg(columns);
        }
        for (qsizetype c = 0; c < values.size(); ++c) {
            if (number.read(values[c]))
                continue;
            rejectedColumn_ = static_cast<std::int32_t>(c + 1);
            rejectedRow_ = row;
            if (values[c].isEmpty())
                return QStringLiteral("Invalid <DATASET>. Value in row %1, column %2 is empty.")
                           .arg(row)
                           .arg(rejectedColumn_) +
                       missingValueHint(values[c]);
            const QString message = QStringLiteral("Invalid <DATASET>. Value in row %1, column %2 is invalid: %3")
                                        .arg(QString::number(row), QString::number(rejectedColumn_),
                                             values[c].left(kShownValueLength).toString());
            if (r == 0)
                if (std::optional<QString> labelsThere = labelsFirst())
                    return message + decimalMarkHint(values[c], number) + useLabelsHint(labelsThere);
            const QString hint = columnHint(c);
            return message + (hint.isEmpty() ? invalidValueHint(values[c], number) : hint);
        }
    }
    if (raw.size() > kMaxRows)
        return datafile::fileRowLimitRefusal(raw.size());
    checkedColumns_ = columns;
    return std::nullopt;
}
