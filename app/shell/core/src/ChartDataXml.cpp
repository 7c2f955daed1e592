/*
 * Writes a chart grid's labels, hidden flags and points as XML and loads such text back into a
 * grid. Loading sets the column count, labels and flags first, gathers up to three series in
 * memory, and then sets the row count and the points, because the row count is the length of the
 * longest series read. Text that does not parse, or whose counts are unusable, leaves the grid as
 * it was. Attributes are read by position, so their order in the writer matters.
 */
#include "shell/core/ChartDataXml.h"

#include "shell/core/IChartDataGrid.h"

#include "BindingText.h"

#include "datasets/LocaleNumber.h"
#include "datasets/RoundHalfEven.h"
#include "utilities/IDictionary.h"
#include "utilities/XMLShared.h"
#include "utilities/XmlReading.h"

#include <QLocale>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

using namespace shell::binding;

namespace shell {

namespace {

QString boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// Stored values: "." or "," as the decimal separator, whichever the writer's locale used.
class ChartNumberReader {
public:
    std::optional<double> read(QStringView text) const
    {
        const QStringView trimmed = text.trimmed();
        // The point form wins, so "1.234" is a little over one and not a thousand. The comma form
        // is tried only on text the first reader refused; nullopt means that neither could read
        // it.
        if (std::optional<double> value = point_.read(trimmed))
            return value;
        return comma_.read(trimmed);
    }

private:
    LocaleNumber point_{QLocale::c()};
    LocaleNumber comma_{QLocale(QLocale::German, QLocale::Germany)};
};

pugi::xml_node nextElement(pugi::xml_node node)
{
    node = node.next_sibling();
    while (node && node.type() != pugi::node_element)
        node = node.next_sibling();
    return node;
}

pugi::xml_node firstElement(pugi::xml_node parent)
{
    pugi::xml_node node = parent.first_child();
    return node && node.type() != pugi::node_element ? nextElement(node) : node;
}

// Every step-th "<r>" of a series from its first, at most ChartMaxRows of them.
std::vector<std::optional<double>> seriesPoints(pugi::xml_node series, int step, const ChartNumberReader& numbers)
{
    std::vector<std::optional<double>> points;
    int index = 0;
    for (pugi::xml_node r = firstElement(series); r && points.size() < ChartMaxRows; r = nextElement(r), ++index) {
        // The index counts the elements passed over too: step 3 keeps elements 0, 3, 6 and so on.
        // The caller uses 1 up to ChartMaxRows stored rows, and beyond that the ratio plus one,
        // rounded half to even: 1.2 times the limit gives 2.2, so step 2; 1.6 times gives 2.6, so
        // step 3. An unreadable value still takes up a row, as nullopt.
        if (index % step == 0)
            points.push_back(numbers.read(XMLShared().GetText(r)));
    }
    return points;
}

}  // namespace

QString ChartDataToXml(const IChartDataGrid& chart)
{
    const XMLShared xml;
    // The C locale keeps the stored numbers the same whatever the user's locale is.
    const LocaleNumber number(QLocale::c());
    const int columns = chart.ColumnCount();
    const int rows = chart.RowCount();
    QString text = QStringLiteral("<chart columns='%1'  rows='%2'>").arg(columns).arg(rows);
    text += QStringLiteral("<labels>");
    for (int i = 1; i <= columns; ++i)
        text +=
            QStringLiteral("<label ix='%1'>").arg(i) + xml.Escape(chart.ColumnLabel(i)) + QStringLiteral("</label>");
    text += QStringLiteral("</labels>");
    for (int j = 1; j <= columns; ++j) {
        text += QStringLiteral("<col id='%1' hidden='%2'>").arg(j).arg(boolText(chart.SeriesHidden(j)));
        for (int r = 1; r <= rows; ++r) {
            const std::optional<double> value = chart.Point(r, j);
            if (value && *value != ChartMissingValue)
                text += QStringLiteral("<r>") + number.write(*value) + QStringLiteral("</r>");
        }
        text += QStringLiteral("</col>");
    }
    text += QStringLiteral("</chart>");
    return text;
}

void ChartDataFromXml(const QString& text, IChartDataGrid& chart)
{
    pugi::xml_document doc;
    if (text.isEmpty() || !parseXml(doc, text))
        return;
    const pugi::xml_node root = doc.document_element();
    const std::optional<int> columns = wholeNumber(attributeTextAt(root, 0));
    const std::optional<int> storedRows = wholeNumber(attributeTextAt(root, 1));
    // The column count has to fit a signed 16-bit integer. Zero is accepted for both counts.
    if (!columns || *columns < 0 || *columns > std::numeric_limits<int16_t>::max() || !storedRows || *storedRows < 0)
        return;
    chart.SetColumnCount(*columns);
    // Gives an element's 1-based column number from its first attribute. With 3 columns, "0", "4"
    // and "x" all give nullopt, and the loops below pass over such an element.
    const auto column = [&](pugi::xml_node element) -> std::optional<int> {
        const std::optional<int> c = wholeNumber(attributeTextAt(element, 0));
        return c && *c >= 1 && *c <= *columns ? c : std::nullopt;
    };

    pugi::xml_node child = firstElement(root);
    // Stops at the first "col" and leaves child there, where the next loop takes over.
    for (; child && std::string_view(child.name()) != "col"; child = nextElement(child)) {
        if (std::string_view(child.name()) != "labels")
            continue;
        for (pugi::xml_node label = firstElement(child); label; label = nextElement(label)) {
            if (const std::optional<int> c = column(label))
                chart.SetColumnLabel(*c, XMLShared().GetText(label));
        }
    }
    for (; child; child = nextElement(child)) {
        const std::optional<int> c = column(child);
        const std::optional<bool> hidden = readBoolean(attributeTextAt(child, 1));
        if (c && hidden)
            chart.SetSeriesHidden(*c, *hidden);
    }

    // The series are the three elements after the first one (the labels).
    const int step =
        *storedRows <= ChartMaxRows ? 1 : static_cast<int>(roundHalfEven(*storedRows / double(ChartMaxRows) + 1));
    const ChartNumberReader numbers;
    std::vector<std::vector<std::optional<double>>> series;
    pugi::xml_node element = firstElement(root);
    // The element is advanced before it is used, which passes over the labels. Series are told by
    // position here, not by name or id, and one beyond the column count is left out.
    for (int s = 1; s <= 3 && element; ++s) {
        element = nextElement(element);
        if (element && s <= *columns)
            series.push_back(seriesPoints(element, step, numbers));
    }
    size_t rows = 0;
    for (const auto& points : series)
        rows = std::max(rows, points.size());
    chart.SetRowCount(static_cast<int>(rows));
    for (size_t s = 0; s < series.size(); ++s) {
        for (size_t r = 0; r < rows; ++r) {
            // Shorter series are filled up with nullopt to the longest one. With lengths 5 and 3,
            // rows 4 and 5 of the second series are set as having no value.
            const std::optional<double> value = r < series[s].size() ? series[s][r] : std::nullopt;
            chart.SetPoint(static_cast<int>(r) + 1, static_cast<int>(s) + 1, value);
        }
    }
}

void ChartDataFromXml(IDictionary& parameters, IChartDataGrid& chart)
{
    ChartDataFromXml(parameters.Value().Value.toString(), chart);
}

}  // namespace shell
