/*
 * Judges whether a column holds a table's row numbers rather than data. Values are first read as
 * whole numbers; then either their spread is compared with their count, whatever their order, or
 * they must count up one by one from 0 or 1. holdsRowNumbers() picks between these two tests by
 * the column's label.
 */
#include "datasets/RowNumbers.h"

#include "datasets/ColumnOrder.h"
#include "datasets/DataFileText.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

namespace datafile {

namespace {

// The most digits read: every such number fits 64 bits.
constexpr qsizetype kMaxDigits = 18;
// The largest number must stay below this many times the count: 5 values may reach 99.
constexpr qulonglong kIndexSpan = 20;

// The whole numbers, or nullopt when a value is none or two are alike.
std::optional<std::vector<qulonglong>> distinctWholeNumbers(const QList<QStringView>& values)
{
    std::vector<qulonglong> numbers;
    numbers.reserve(static_cast<std::size_t>(values.size()));
    for (const QStringView value : values) {
        const std::optional<qulonglong> number = wholeNumber(value);
        if (!number)
            return std::nullopt;
        numbers.push_back(*number);
    }
    // Sorting brings equal numbers side by side for adjacent_find and puts the smallest and
    // largest at the ends, where inIndexPattern reads them. An empty list is refused below, so
    // front() and back() exist there.
    std::sort(numbers.begin(), numbers.end());
    if (numbers.empty() || std::adjacent_find(numbers.begin(), numbers.end()) != numbers.end())
        return std::nullopt;
    return numbers;
}

// Sorted numbers, no two alike, as a table's rows number them.
bool inIndexPattern(const std::vector<qulonglong>& numbers)
{
    // With 10 values, 2001 to 2010 fails because 2010 is not below 200. 50 to 59 fails because 50
    // is not below 10 and the span of 9 is under 20; ten values spread from 50 to 95 pass with a
    // span of 45.
    const auto count = static_cast<qulonglong>(numbers.size());
    const qulonglong smallest = numbers.front();
    const qulonglong largest = numbers.back();
    // Years run on one by one from far above the count; a part of a table's rows is sparse.
    return largest < kIndexSpan * count && (smallest < count || largest - smallest >= 2 * count);
}

}  // namespace

std::optional<qulonglong> wholeNumber(QStringView value)
{
    const QStringView digits = unquoted(value);
    if (digits.isEmpty() || digits.size() > kMaxDigits ||
        !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    return digits.toULongLong();
}

bool areRowNumbers(const QList<QStringView>& values)
{
    return distinctWholeNumbers(values).has_value();
}

bool inIndexPattern(const QList<QStringView>& values)
{
    const std::optional<std::vector<qulonglong>> numbers = distinctWholeNumbers(values);
    return numbers && inIndexPattern(*numbers);
}

bool countFromFirstRow(const QList<QStringView>& values)
{
    const std::optional<std::vector<qulonglong>> numbers = distinctWholeNumbers(values);
    // Gaps are allowed, but the smallest number must be 0 or 1.
    return numbers && numbers->front() <= 1 && inIndexPattern(*numbers);
}

bool isRowNamesLabel(const QString& label)
{
    static const char* const kLabels[] = {"",   "row.names", "rownames", "rowname",
                                          "rn", "index",     "level_0",  "Unnamed: 0"};
    const QString folded = foldedName(label);
    return std::any_of(std::begin(kLabels), std::end(kLabels),
                       [&](const char* known) { return foldedName(QString::fromLatin1(known)) == folded; });
}

bool holdsRowNumbers(const std::optional<QString>& label, const QList<QStringView>& values)
{
    // A telling label makes the looser test enough: 1, 3, 2 passes here, but fails the strict
    // count below.
    if (label && isRowNamesLabel(*label))
        return inIndexPattern(values);
    if (values.isEmpty())
        return false;
    // Without such a label the file's order counts, and the first value must be 0 or 1; a single
    // such value passes.
    const std::optional<qulonglong> start = wholeNumber(values.front());
    if (!start || *start > 1)
        return false;
    // A value that is no whole number gives nullopt, which differs from the expected number and so
    // ends the test too.
    for (qsizetype i = 1; i < values.size(); ++i)
        if (wholeNumber(values[i]) != *start + static_cast<qulonglong>(i))
            return false;
    return true;
}

}  // namespace datafile
