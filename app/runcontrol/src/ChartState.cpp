// The chart's state as one line of text:
// <chart leftMax='..' rightMax='..' last='..'><series ix='..' cl='..' vis='..' name='..' maxval='..'>v v</series>
// </chart>
#include "runcontrol/Chart.h"

#include "runcontrol/ChartText.h"

#include "shell/core/ErrorReport.h"
#include "utilities/NumberedError.h"

#include <QStringList>

#include <pugixml.hpp>

namespace runcontrol {

namespace {

const QString kChartStateSource = QStringLiteral("DOVRegressionTool_Chart_");

[[noreturn]] void raiseTypeMismatch()
{
    throw NumberedError(13, QStringLiteral("Chart"), QStringLiteral("Type mismatch"));
}

// The attribute at the position, counted from 1.
QString attributeAt(const pugi::xml_node& node, int position)
{
    // Attributes are found by position and their names are not checked, so the order in which
    // stateText writes them is part of the format. A missing one raises error 91.
    pugi::xml_attribute attribute = node.first_attribute();
    for (int i = 1; i < position && attribute; ++i)
        attribute = attribute.next_attribute();
    if (!attribute)
        throw NumberedError(91, QStringLiteral("Chart"),
                            QStringLiteral("Object variable or With block variable not set"));
    return QString::fromUtf8(attribute.value());
}

template <typename T>
T required(const std::optional<T>& value)
{
    if (!value)
        raiseTypeMismatch();
    return *value;
}

}  // namespace

// A failure is reported and gives an empty text, which restore later takes as nothing to do.
QString Chart::ToString()
{
    QString text;
    const std::optional<NumberedError> failure = shell::runReported(
        errObj_, kChartStateSource + QStringLiteral("ToString"), shell::OnFailure::Clear, [&] { text = stateText(); });
    return failure ? QString() : text;
}

QString Chart::stateText()
{
    QString text = QStringLiteral("<chart leftMax='%1' rightMax='%2' last='%3'>")
                       .arg(ChartText::escaped(LeftAxisMaxValue()), ChartText::escaped(RightAxisMaxValue()))
                       .arg(drawPoints_);
    for (int32_t i = 0; i < SeriesCount; ++i) {
        const ChartSeries& s = series(i);
        // Writing ends at the first hidden series, so a visible one behind it is not written
        // either.
        if (!s.Visible)
            break;
        QStringList values;
        for (int32_t j = 0; j < drawPoints_; ++j) {
            const ChartPoint& point = s.Points[static_cast<size_t>(j)];
            // An invalid point becomes an empty entry, so the entry count still equals
            // drawPoints_: three points with an invalid middle one leave two blanks in a row.
            values << (point.IsValid ? ChartText::singleText(point.Value) : QString());
        }
        text += QStringLiteral("<series ix='%1' cl='%2' vis='%3' name='%4' maxval='%5'>")
                    .arg(i)
                    .arg(s.Colour)
                    .arg(s.Visible ? -1 : 0)
                    .arg(ChartText::escaped(s.Name), ChartText::singleText(s.MaxValue));
        text += values.join(QLatin1Char(' ')) + QStringLiteral("</series> ");
    }
    return text + QStringLiteral("</chart>");
}

void Chart::FromString(const QString& pVal)
{
    shell::runReported(errObj_, kChartStateSource + QStringLiteral("FromString"), shell::OnFailure::Raise,
                       [&] { restore(pVal); });
}

// Empty or unparsable text returns before initChart and leaves the chart as it was. A later
// failure is raised with the old content already gone.
void Chart::restore(const QString& pVal)
{
    if (pVal.isEmpty())
        return;
    pugi::xml_document document;
    const QByteArray bytes = pVal.toUtf8();
    if (!document.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()), pugi::parse_default,
                              pugi::encoding_utf8))
        return;
    initChart();
    Clear();

    const pugi::xml_node root = document.document_element();
    SetLeftAxisMaxValue(attributeAt(root, 1));
    SetRightAxisMaxValue(attributeAt(root, 2));
    const int32_t last = required(ChartText::readWhole(attributeAt(root, 3)));
    // A lap holds 500 points; a larger count would read past the series' slots.
    if (last < 0 || last > LapPoints)
        raiseTypeMismatch();
    // This must be set before the series are read: naming the second series runs Redraw, which
    // replays the first one up to this count.
    drawPoints_ = last;

    // Series are numbered as they are found; the ix attribute is not read. One more than
    // SeriesCount raises error 9 in the setters.
    int32_t k = 0;
    for (const pugi::xpath_node& found : document.select_nodes("//chart/series")) {
        const pugi::xml_node element = found.node();
        SetSeriesColor(k, static_cast<uint32_t>(required(ChartText::readWhole(attributeAt(element, 2)))));
        SetSeriesVisibility(k, required(ChartText::readBoolean(attributeAt(element, 3))));
        SetSeriesMaxValue(k, required(ChartText::readSingle(attributeAt(element, 5))));
        // Naming comes after colour, visibility and maximum, which its Redraw uses, and before
        // AddPoint, because that Redraw gives the plot its size and step.
        nameSeries(k, attributeAt(element, 4));
        const QStringList entries = QString::fromUtf8(element.text().get()).split(QLatin1Char(' '));
        for (int32_t j = 0; j < drawPoints_; ++j) {
            // Fewer entries than the count raise error 9; surplus entries are ignored.
            if (j >= entries.size())
                throw NumberedError(9, QStringLiteral("Chart"), QStringLiteral("Subscript out of range"));
            AddPoint(k, required(ChartText::readSingle(entries[j])), true);
        }
        ++k;
    }
    Redraw();
}

}  // namespace runcontrol
