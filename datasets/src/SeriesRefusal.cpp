// The refusal of a series file that holds more than one value a line, or a heading: what R and
// pandas write for a table of one column unless told not to.
#include "DataFileRefusals.h"

#include "datasets/DataFileText.h"
#include "datasets/RowNumbers.h"
#include "datasets/SeriesHint.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <functional>
#include <utility>

namespace datafile::refusal {

namespace {

const QString kSeriesFile = QStringLiteral("A series file holds one value a line and no heading: ");
const QString kAlone = QStringLiteral("the series alone, one value a line (R: write.table(x, row.names = FALSE, "
                                      "col.names = FALSE); pandas: to_csv(..., index=False, header=False))");
constexpr qsizetype kShownLineLength = 30;
// Fewer lines than this are no counter.
constexpr qsizetype kCounterLines = 3;

// A line cut at the first of TAB, semicolon, comma and blank that it holds.
struct SeriesLine {
    QList<QStringView> parts;
    QChar separator;
    const char* separatorName = "";
};

SeriesLine cut(QStringView row)
{
    static constexpr std::array<std::pair<char16_t, const char*>, 4> kSeparators = {
        {{u'\t', "Tabs"}, {u';', "semicolons"}, {u',', "commas"}, {u' ', "blanks"}}};
    const QStringView line = row.trimmed();
    SeriesLine result;
    for (const auto& [separator, name] : kSeparators) {
        if (!line.contains(QChar(separator)))
            continue;
        result.separator = QChar(separator);
        result.separatorName = name;
        for (const QStringView part :
             line.split(QChar(separator), separator == u' ' ? Qt::SkipEmptyParts : Qt::KeepEmptyParts))
            result.parts << part.trimmed();
        return result;
    }
    result.parts << line;
    return result;
}

QString shownLine(QStringView row)
{
    return elided(row.trimmed(), kShownLineLength);
}

// What a series file holds other than one value a line.
struct SeriesShape {
    bool heading = false;
    // The first line of more than one value that are numbers, and how many; -1 for none.
    qsizetype columnsRow = -1;
    qsizetype columns = 0;
    const char* separatorName = "";
    // The first line of two whole numbers around a comma that may as well be one number with a
    // decimal comma; -1 for none.
    qsizetype commaRow = -1;
    // The first line as R's print() shows a series: the index of its first value in brackets, then
    // the values; -1 for none.
    qsizetype printedRow = -1;
};

// A line as R's print() shows a vector: " [1] 1120 1160  963", its values numbers.
bool isPrintedLine(QStringView row, const std::function<bool(QStringView)>& isNumber)
{
    static const QRegularExpression kIndex(QStringLiteral("^\\s*\\[\\d+\\]\\s"));
    if (!kIndex.match(row).hasMatch())
        return false;
    const QList<QStringView> values = row.trimmed().split(u' ', Qt::SkipEmptyParts).sliced(1);
    return !values.isEmpty() && std::all_of(values.begin(), values.end(), isNumber);
}

class SeriesReader {
public:
    explicit SeriesReader(const LocaleNumber& number) : number_(number), point_(QLocale::c()) {}

    bool isNumber(QStringView value) const
    {
        const QStringView text = unquoted(value);
        return number_.read(text) || point_.read(text);
    }

    // More than one value, each a number.
    bool areNumbers(const SeriesLine& line) const
    {
        return line.parts.size() > 1 &&
               std::all_of(line.parts.begin(), line.parts.end(), [this](QStringView part) { return isNumber(part); });
    }

    // One value, or more than one, each a number.
    bool isData(QStringView row) const { return number_.read(unquoted(row.trimmed())) || areNumbers(cut(row)); }

    // Two numbers around a comma that read as one with a decimal comma.
    bool readsWithDecimalComma(QStringView row) const
    {
        const QStringView text = unquoted(row.trimmed());
        return text.count(u',') == 1 && point_.read(text.toString().replace(u',', u'.'));
    }

    // Lines of two values around a comma whose first values count 0, 1, 2, ... or 1871, 1872, ...
    static bool countsOnAtComma(const QList<QStringView>& rows)
    {
        if (rows.size() < kCounterLines)
            return false;
        qulonglong previous = 0;
        for (qsizetype r = 0; r < rows.size(); ++r) {
            const SeriesLine line = cut(rows[r]);
            if (line.separator != u',' || line.parts.size() != 2)
                return false;
            const std::optional<qulonglong> value = wholeNumber(line.parts.front());
            if (!value || (r > 0 && *value != previous + 1))
                return false;
            previous = *value;
        }
        return true;
    }

    SeriesShape shapeOf(const QList<QStringView>& rows) const
    {
        SeriesShape shape;
        if (rows.isEmpty())
            return shape;
        const auto printed = std::find_if(rows.begin(), rows.end(), [this](QStringView row) {
            return isPrintedLine(row, [this](QStringView value) { return isNumber(value); });
        });
        if (printed != rows.end()) {
            shape.printedRow = printed - rows.begin();
            return shape;
        }
        shape.heading =
            rows.size() > 1 && !isData(rows[0]) && missingValueHint(rows[0].trimmed()).isEmpty() && isData(rows[1]);
        const QList<QStringView> data = rows.sliced(shape.heading ? 1 : 0);
        // A heading of more than one name, or a first value that counts the lines, tells columns.
        const bool columnsTold = (shape.heading && cut(rows[0]).parts.size() > 1) || countsOnAtComma(data);
        for (qsizetype r = 0; r < data.size(); ++r) {
            // A line of one value, or with a value that is no number, is the check's to name.
            const SeriesLine line = cut(data[r]);
            if (!areNumbers(line))
                continue;
            const bool oneNumber = line.separator == u',' && readsWithDecimalComma(data[r]);
            if (oneNumber && !columnsTold) {
                if (shape.commaRow < 0)
                    shape.commaRow = r + (shape.heading ? 1 : 0);
                continue;
            }
            shape.columnsRow = r + (shape.heading ? 1 : 0);
            shape.columns = line.parts.size();
            shape.separatorName = line.separatorName;
            break;
        }
        // Under the locale's own decimal comma such lines are numbers.
        if (number_.decimalPoint() == u',')
            shape.commaRow = -1;
        return shape;
    }

private:
    const LocaleNumber& number_;
    LocaleNumber point_;
};

bool refuses(const SeriesShape& shape)
{
    return shape.heading || shape.columnsRow >= 0 || shape.commaRow >= 0 || shape.printedRow >= 0;
}

QString paragraphOf(const SeriesShape& shape, const QList<QStringView>& rows)
{
    if (shape.printedRow >= 0) {
        const QString printed = QStringLiteral("hold the values as R's print() shows them, several a line after the "
                                               "index of the first in brackets (the first: %1)")
                                    .arg(shownLine(rows[shape.printedRow]));
        const QString found =
            shape.printedRow == 0
                ? QStringLiteral("its lines ") + printed
                : (shape.printedRow == 1 ? QStringLiteral("its first line, %1, is a heading").arg(shownLine(rows[0]))
                                         : QStringLiteral("its first %1 lines (the first: %2) are a heading")
                                               .arg(QString::number(shape.printedRow), shownLine(rows[0]))) +
                      QStringLiteral(" and the lines under it ") + printed;
        return kParagraph + kSeriesFile + found + QStringLiteral(". Write ") + kAlone + QStringLiteral(".");
    }
    QStringList found;
    if (shape.heading)
        found << QStringLiteral("its first line, %1, is a heading").arg(shownLine(rows[0]));
    const QString lines = shape.heading ? QStringLiteral("the lines under it") : QStringLiteral("its lines");
    QString advice = QStringLiteral("Write ") + kAlone + QStringLiteral(".");
    if (shape.columnsRow >= 0) {
        found << QStringLiteral("%1 hold %2 values separated by %3 (the first: %4)")
                     .arg(lines, QString::number(shape.columns), QLatin1String(shape.separatorName),
                          shownLine(rows[shape.columnsRow]));
    } else if (shape.commaRow >= 0) {
        found << QStringLiteral("%1 hold a comma (the first: %2): two values, or numbers with \",\" as their decimal "
                                "mark, while numbers are read with \".\", the decimal mark of the locale %3 (the "
                                "system's regional settings: LC_ALL, LC_NUMERIC or LANG)")
                     .arg(lines, shownLine(rows[shape.commaRow]), QLocale().name());
        advice = QStringLiteral("If they are two values, write ") + kAlone +
                 QStringLiteral("; if they are numbers, write them with \".\" as the decimal mark (R: write.table(..., "
                                "dec = \".\")), or run the program under a locale whose decimal mark is \",\".");
    }
    return kParagraph + kSeriesFile + found.join(QStringLiteral(" and ")) + QStringLiteral(". ") + advice;
}

}  // namespace

std::optional<Refusal> seriesRefusal(const QList<QStringView>& rows, const LocaleNumber& number)
{
    const SeriesShape shape = SeriesReader(number).shapeOf(rows);
    if (!refuses(shape))
        return std::nullopt;
    const QString invalidValue = QStringLiteral("Invalid <DATASET>. Value in row %1, column 1 is invalid: %2");
    Refusal refusal;
    if (shape.printedRow >= 0) {
        // The index of a printed line, or the heading above.
        const QStringView first = rows[0].trimmed();
        const QStringView shown = shape.printedRow == 0 ? first.left(first.indexOf(u']') + 1) : first;
        refusal = {invalidValue.arg(1).arg(shown.left(kShownValueLength)), 1, 1};
    } else if (shape.heading) {
        refusal = {invalidValue.arg(1).arg(unquoted(rows[0].trimmed()).left(kShownValueLength)), 1, 1};
    } else if (shape.columnsRow >= 0) {
        const auto row = static_cast<std::int32_t>(shape.columnsRow + 1);
        refusal = {QStringLiteral("Invalid <DATASET>. The row %1 has an invalid number of columns (%2 instead of 1).")
                       .arg(row)
                       .arg(shape.columns),
                   row, 0};
    } else {
        const auto row = static_cast<std::int32_t>(shape.commaRow + 1);
        refusal = {invalidValue.arg(row).arg(rows[shape.commaRow].trimmed().left(kShownValueLength)), row, 1};
    }
    refusal.message += paragraphOf(shape, rows);
    return refusal;
}

QString seriesHint(const QList<QStringView>& rows, const LocaleNumber& number)
{
    const SeriesShape shape = SeriesReader(number).shapeOf(rows);
    return refuses(shape) ? paragraphOf(shape, rows) : QString();
}

}  // namespace datafile::refusal

namespace datafile {

QString WithSeriesHint(const QString& pMessage, const QString& pPath)
{
    const std::optional<QString> text = readText(pPath);
    if (!text)
        return pMessage;
    const QList<QStringView> rows = QStringView(*text).split(u"\r\n", Qt::SkipEmptyParts);
    if (const std::optional<QString> comments = refusal::printedLayoutRefusal(QString(), rows, false, false))
        return pMessage + refusal::kParagraph + *comments;
    return pMessage + refusal::seriesHint(rows, LocaleNumber());
}

}  // namespace datafile
