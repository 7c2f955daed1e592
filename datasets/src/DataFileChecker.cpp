#include "datasets/DataFileChecker.h"

#include "datasets/DataFileText.h"
#include "datasets/LocaleNumber.h"
#include "datasets/SharedFunctions.h"

#include <utilities/NumberedError.h>

#include <QFileInfo>

#include <exception>

namespace {

constexpr int kLinesSearchedForText = 100;
constexpr qsizetype kShownValueLength = 15;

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

// The refusal of a first data row whose first value is no number, with that value as the later
// rows' refusal shows one; a value in double quotes is the row name that R's write.csv puts first.
QString firstRowRefusal(QStringView value)
{
    QString message =
        QStringLiteral("Either the separator is invalid or there are non-numeric values in the first data row. ");
    message += value.isEmpty()
                   ? QStringLiteral("Value in row 1, column 1 is empty.")
                   : QStringLiteral("Value in row 1, column 1 is invalid: %1").arg(value.left(kShownValueLength));
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
        message += QStringLiteral("\r\n\r\nA first column of row names must be left out of the file "
                                  "(R: write.csv(..., row.names = FALSE)).");
    return message;
}

// The refusal of a labels line with another number of labels than the data have columns, short by
// pMissing; a space-separated line that starts with a blank and is one label short names no first
// column, as pandas writes the row numbers of a data frame.
QString labelCountRefusal(const QString& line, const QString& separatorText, qsizetype missing)
{
    QString message = QStringLiteral("The number of labels is different from the number of data columns.");
    if (separatorText == QStringLiteral(" ") && line.startsWith(u' ') && missing == 1)
        message += QStringLiteral("\r\n\r\nThe labels line starts with a blank, so the first column has no name: a "
                                  "first column of row numbers must be left out of the file (pandas: "
                                  "to_csv(..., index=False)).");
    return message;
}

}  // namespace

bool DataFileChecker::IsValidDataSet(const QString& pPath, bool pHasLabels, SeparatorEnum& pSeparator,
                                     QString& outMessage)
{
    std::optional<QString> message;
    try {
        message = check(pPath, pHasLabels, pSeparator);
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

    // A file that cannot be read counts as one without text.
    const std::optional<QString> text = datafile::readText(path);
    const QStringList lines = text ? leadingLines(*text, kLinesSearchedForText) : QStringList();
    qsizetype firstText = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].isEmpty()) {
            firstText = i;
            break;
        }
    }
    if (firstText < 0)
        return QStringLiteral("File is empty (the initial 100 lines are empty).");
    if (firstText != 0)
        return QStringLiteral("Invalid file.");

    if (hasLabels && lines.size() < 2)
        return QStringLiteral("Input past end of file");
    const QString& dataLine = lines[hasLabels ? 1 : 0];

    LocaleNumber number;
    qsizetype columns = 1;
    QString separatorText;
    if (separator != seNone) {
        try {
            separatorText = SeparatorToString(separator);
        } catch (const NumberedError&) {
            return QStringLiteral("Invalid separator.");
        }
        columns = dataLine.count(separatorText) + 1;
        if (columns > kMaxColumns)
            return QStringLiteral("The number of columns must be less than or equal to %1 (%2 independent variables "
                                  "and the dependent variable).")
                .arg(kMaxColumns)
                .arg(kMaxVariables);
        if (const qsizetype labels = hasLabels ? datafile::labels(lines[0], separatorText).size() : columns;
            labels != columns)
            return labelCountRefusal(lines[0], separatorText, columns - labels);
        const qsizetype firstEnd = dataLine.indexOf(separatorText);
        const QStringView firstValue = QStringView(dataLine).left(firstEnd < 0 ? dataLine.size() : firstEnd).trimmed();
        if (!number.read(firstValue))
            return firstRowRefusal(firstValue);
    }

    const QString normalised = datafile::normalise(*text, separatorText, hasLabels);
    if (normalised.contains(QStringLiteral("\r\n\r\n")))
        return QStringLiteral("Invalid <DATASET>. The data contains empty rows.");

    const QStringList rows = datafile::dataLines(normalised);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QList<QStringView> values = datafile::lineValues(rows[r]);
        const auto row = static_cast<std::int32_t>(r + 1);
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
                    .arg(rejectedColumn_);
            return QStringLiteral("Invalid <DATASET>. Value in row %1, column %2 is invalid: %3")
                .arg(QString::number(row), QString::number(rejectedColumn_),
                     values[c].left(kShownValueLength).toString());
        }
    }
    if (rows.size() > kMaxRows)
        return QStringLiteral("The number of rows must be less than or equal to %1.").arg(kMaxRows);
    return std::nullopt;
}
