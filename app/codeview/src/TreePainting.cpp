/*
 * Paints the display lists with a painter that useTwips has already scaled. paintLists draws the
 * whole picture or its visible part, while paintGene draws a single gene, for which geneBottom
 * gives the lower edge. Both painting functions go through prepare for font, pen and brush, and
 * restore the painter's state afterwards. The gene functions find their entries through geneRange,
 * so they depend on the gene blocks matching the lists.
 */
#include "TreePainting.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace codeview::painting {

namespace {

constexpr double kTwipsPerInch = 1440.0;
constexpr double kTwipsPerPoint = 20.0;
// One pixel on screen.
constexpr double kPenWidth = 15.0;

// The size is set in pixels because one painter unit is a twip; a point size would be scaled by
// the device's resolution a second time. 9.75 points become 195 units, 12 points 240.
QFont monospace(const QString& family, double points)
{
    QFont font(family);
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(static_cast<int>(points * kTwipsPerPoint));
    return font;
}

// Half-open: end is one past the last entry, so a gene without lines gives first == end.
struct Range {
    std::int32_t first = 0;
    std::int32_t end = 0;
};

// The entries of one gene in a list whose gene blocks start at the given member.
Range geneRange(const TreeDisplay& display, std::size_t gene, std::int32_t GeneBlock::*first, std::int32_t count)
{
    // A gene's entries end where the next gene's begin, and the last gene's at the end of the
    // list. With first nodes 0 and 7 and 12 nodes in all, the ranges are 0 to 7 and 7 to 12.
    const std::vector<GeneBlock>& genes = display.Genes();
    const std::int32_t end = gene + 1 < genes.size() ? genes[gene + 1].*first : count;
    return {genes[gene].*first, end};
}

// Radius is the half-width, and Aspect scales it to the half-height: 270 with 2/3 gives a box of
// 540 by 360.
QRectF nodeBounds(const NodeItem& node)
{
    const double rx = node.Radius;
    const double ry = static_cast<double>(node.Radius) * node.Aspect;
    return {node.X - rx, node.Y - ry, 2 * rx, 2 * ry};
}

// Y is the top of the text, while drawText expects the baseline, hence the ascent.
void paintLabel(QPainter& painter, const LabelItem& label, const QFontMetricsF& metrics)
{
    painter.drawText(QPointF(label.X, label.Y + metrics.ascent()), label.Text);
}

void paintLine(QPainter& painter, const LineItem& line)
{
    painter.drawLine(QPointF(line.X1, line.Y1), QPointF(line.X2, line.Y2));
}

// The ellipse comes first, as its fill would otherwise cover the text.
void paintNode(QPainter& painter, const NodeItem& node, const QFontMetricsF& metrics)
{
    painter.drawEllipse(nodeBounds(node));
    const double width = metrics.horizontalAdvance(node.Text);
    painter.drawText(QPointF(node.X - width / 2, node.Y - metrics.height() / 2 + metrics.ascent()), node.Text);
}

void prepare(QPainter& painter, const Style& style)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(pictureFont());
    painter.setPen(QPen(Qt::black, kPenWidth));
    painter.setBrush(style.nodeFill);
}

}  // namespace

QFont pictureFont()
{
    return monospace(QStringLiteral("Courier New"), 9.75);
}

QFont controlFont()
{
    return monospace(QStringLiteral("Courier"), 12);
}

double textWidth(const QFont& font, const QString& text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

// At 96 dots per inch the scale is 1/15, so 15 twips make a pixel. It multiplies the painter's
// present scale, so a second call would shrink the drawing again.
void useTwips(QPainter& painter, double dotsPerInch)
{
    const double scale = dotsPerInch / kTwipsPerInch;
    painter.scale(scale, scale);
}

void paintLists(QPainter& painter, const TreeDisplay& display, const Style& style,
                const std::optional<QRectF>& pVisible)
{
    painter.save();
    prepare(painter, style);
    // Taken after prepare, which sets the font being measured.
    const QFontMetricsF metrics(painter.font());
    // Applied to lines and nodes; labels and links are drawn without it.
    const auto seen = [&](const QRectF& bounds) { return !pVisible || pVisible->intersects(bounds); };

    painter.setPen(QPen(style.labels, kPenWidth));
    for (const LabelItem& label : display.Labels().Entries())
        paintLabel(painter, label, metrics);
    painter.setPen(QPen(Qt::black, kPenWidth));

    const DisplayList<NodeItem>& nodes = display.Nodes();
    for (const LinkItem& link : display.Links().Entries()) {
        // A link to an index outside the node list is passed over, since reading that node would
        // go out of bounds.
        if (link.Node1 < 0 || link.Node1 >= nodes.Count() || link.Node2 < 0 || link.Node2 >= nodes.Count())
            continue;
        const NodeItem& from = nodes[link.Node1];
        const NodeItem& to = nodes[link.Node2];
        painter.drawLine(QPointF(from.X, from.Y), QPointF(to.X, to.Y));
    }
    // The box is normalised because a child may lie to the left of its parent, and widened by 1
    // because a vertical line's box has no width and would intersect nothing.
    for (const LineItem& line : display.Lines().Entries())
        if (seen(QRectF(QPointF(line.X1, line.Y1), QPointF(line.X2, line.Y2)).normalized().adjusted(-1, -1, 1, 1)))
            paintLine(painter, line);
    // Nodes come last so that their fill hides the ends of links, which run from centre to centre.
    for (const NodeItem& node : nodes.Entries())
        if (seen(nodeBounds(node)))
            paintNode(painter, node, metrics);
    painter.restore();
}

// The gene must be a valid index into Genes(). Links are not painted here, as they are not among
// the entries looked up by gene.
void paintGene(QPainter& painter, const TreeDisplay& display, std::size_t gene, const Style& style)
{
    painter.save();
    prepare(painter, style);
    const QFontMetricsF metrics(painter.font());
    painter.setPen(QPen(style.labels, kPenWidth));
    paintLabel(painter, display.Labels()[display.Genes()[gene].Label], metrics);
    painter.setPen(QPen(Qt::black, kPenWidth));
    const Range lines = geneRange(display, gene, &GeneBlock::FirstLine, display.Lines().Count());
    for (std::int32_t i = lines.first; i < lines.end; ++i)
        paintLine(painter, display.Lines()[i]);
    const Range nodes = geneRange(display, gene, &GeneBlock::FirstNode, display.Nodes().Count());
    for (std::int32_t i = nodes.first; i < nodes.end; ++i)
        paintNode(painter, display.Nodes()[i], metrics);
    painter.restore();
}

// Starts from the label's lower edge, so a gene without lines or nodes still has a height. Lines
// can reach below the nodes: a node at Y 600 with radius 200 and aspect 1 ends at 800, its lines
// to children at 1100.
float geneBottom(const TreeDisplay& display, std::size_t gene)
{
    const LabelItem& label = display.Labels()[display.Genes()[gene].Label];
    auto bottom = static_cast<float>(label.Y + QFontMetricsF(pictureFont()).height());
    const Range lines = geneRange(display, gene, &GeneBlock::FirstLine, display.Lines().Count());
    for (std::int32_t i = lines.first; i < lines.end; ++i)
        bottom = std::max({bottom, display.Lines()[i].Y1, display.Lines()[i].Y2});
    const Range nodes = geneRange(display, gene, &GeneBlock::FirstNode, display.Nodes().Count());
    for (std::int32_t i = nodes.first; i < nodes.end; ++i)
        bottom = std::max(bottom, static_cast<float>(nodeBounds(display.Nodes()[i]).bottom()));
    return bottom;
}

}  // namespace codeview::painting
