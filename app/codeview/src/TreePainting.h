#pragma once

#include "codeview/TreeDisplay.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QRectF>

#include <optional>

class QPainter;

// Painting the display lists of the expression-tree drawing on any device, in twips: the painter is
// scaled so that one unit is one twip, and the fonts are sized in twips (a point is 20 twips), so a
// picture on screen, in an image and on paper is the same drawing.
namespace codeview::painting {

// The picture's font, "Courier New" 9.75 points; node texts and labels are painted in it.
QFont pictureFont();
// The control's font, "Courier" 12 points; node widths are measured in it.
QFont controlFont();
// The width of a text in twips in that font.
double textWidth(const QFont& font, const QString& text);

// Scales the painter to twips for a device of that many dots per inch.
void useTwips(QPainter& painter, double dotsPerInch);

struct Style {
    QColor labels = Qt::black;
    QBrush nodeFill = Qt::white;
};

// Labels, links, lines, then nodes with their texts centred, in list order; only what meets
// pVisible when it is given.
void paintLists(QPainter& painter, const TreeDisplay& display, const Style& style,
                const std::optional<QRectF>& pVisible = std::nullopt);
// One gene's label, lines and nodes.
void paintGene(QPainter& painter, const TreeDisplay& display, std::size_t gene, const Style& style);
// The lowest point of a gene's label, nodes and lines.
float geneBottom(const TreeDisplay& display, std::size_t gene);

}  // namespace codeview::painting
