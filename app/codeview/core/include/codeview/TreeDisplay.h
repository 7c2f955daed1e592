#pragma once

#include "EvolveFF/EngineApi.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class Run;

// What the expression-tree drawing shows, in twips, as four display lists that painting reads:
// node ellipses with their texts, links between two recorded nodes, free lines (the tree edges)
// and texts (the gene labels). Building the lists from the laid-out nodes costs no painting, and
// painting costs no layout and no call into the object model.
namespace codeview {

struct NodeItem {
    float X = 0;  // centre
    float Y = 0;
    float Radius = 0;  // horizontal radius
    float Aspect = 0;  // height-to-width ratio, 1 for a circle
    QString Text;
};

struct LinkItem {
    std::int32_t Node1 = 0;  // indexes into the node list
    std::int32_t Node2 = 0;
};

struct LineItem {
    float X1 = 0;
    float Y1 = 0;
    float X2 = 0;
    float Y2 = 0;
};

struct LabelItem {
    float X = 0;  // top-left corner of the text
    float Y = 0;
    QString Text;
};

// A display list: room for 101 entries at first; an entry added when the count has reached the
// upper bound first grows the room to an upper bound of twice the count.
template <class Item>
class DisplayList {
public:
    DisplayList() : items_(kInitialRoom) {}

    std::int32_t Count() const { return count_; }
    std::int32_t UpperBound() const { return static_cast<std::int32_t>(items_.size()) - 1; }
    void Add(Item item)
    {
        if (count_ >= UpperBound())
            items_.resize(2 * static_cast<std::size_t>(count_) + 1);
        items_[static_cast<std::size_t>(count_++)] = std::move(item);
    }
    // Count 0; the room stays.
    void Empty() { count_ = 0; }
    // Count 0 and the first room again.
    void Recreate() { *this = DisplayList(); }
    // The entries 0 to Count() - 1.
    std::span<const Item> Entries() const { return {items_.data(), static_cast<std::size_t>(count_)}; }
    const Item& operator[](std::int32_t index) const { return items_.at(static_cast<std::size_t>(index)); }

private:
    static constexpr std::size_t kInitialRoom = 101;
    std::vector<Item> items_;
    std::int32_t count_ = 0;
};

// The entries one gene added while building: its label and the nodes and lines from these
// indexes up to the next gene's.
struct GeneBlock {
    std::int32_t Label = 0;
    std::int32_t FirstNode = 0;
    std::int32_t FirstLine = 0;
};

// One grid step of the layout in twips, in both directions.
inline constexpr float GridStep = 700.0F;
// A field of a node record that holds no position.
inline constexpr float NoPosition = -10000.0F;

// The node's drawing coordinates: Column, Level and the four child columns become value x 700 +
// the origin (X for columns, Y for the level), a field holding exactly -10000 stays; the other
// fields are 0.
TreeNodeRecord NodePosition(const TreeNodeRecord& pRecord, float pOriginX, float pOriginY);

// The text of a node of the run's current model: a terminal's name ("d0"; a static user function
// from 2000 up by its function-set symbol), a function's symbol, a constant's name ("c0"). Any
// other kind raises 27500 "Invalid symbol type: " and the kind, with no source; the function set
// raises 26500 for an index it does not hold.
QString NodeText(const TreeNodeRecord& pRecord, Run& pRun);

class TreeDisplay {
public:
    // The width of a node text in twips, in the font nodes are measured in.
    using TextWidth = std::function<double(const QString&)>;
    // The text of the node record at an index of the node array.
    using TextOf = std::function<QString(std::size_t, const TreeNodeRecord&)>;

    // Empties the node, link and line lists, sets the radius, and the origin to (600, 600).
    void Init(float pNodeRadius);
    // Empties all four lists and forgets the gene blocks.
    void ClearAll();
    // Count 0 in all four lists, their room kept, and no gene blocks: before a rebuild.
    void EmptyLists();
    void SetOrigin(float pX, float pY);

    // A node centred at (pX, pY): a circle of NodeRadius for a text narrower than the radius, else
    // an ellipse 0.9 x the text's width wide and 0.9 x NodeRadius high on each side.
    void DrawNode(float pX, float pY, const QString& pText, double pTextWidth);
    void LinkNode(std::int32_t pIndexNode1, std::int32_t pIndexNode2);
    void DrawLinkLine(float pX1, float pY1, float pX2, float pY2);
    void DrawLabel(float pX, float pY, const QString& pText);

    // Records the trees of the node array at the origin: per gene the label "Sub-ET " & (gene + 1)
    // at X 100, 450 above its root, then each node and the edges to its children. The walk skips
    // records of another kind than 1, 2 or 3 and ends at the first record of a gene not below
    // pGenes. ImageWidth takes the largest node X; ImageHeight becomes the lower end of the edges
    // of the last node (0 without nodes). A failure leaves what was recorded before it.
    void DrawLayout(std::span<const TreeNodeRecord> pNodes, std::int32_t pGenes, const TextOf& pTextOf,
                    const TextWidth& pWidth);

    const DisplayList<NodeItem>& Nodes() const { return nodes_; }
    const DisplayList<LinkItem>& Links() const { return links_; }
    const DisplayList<LineItem>& Lines() const { return lines_; }
    const DisplayList<LabelItem>& Labels() const { return labels_; }
    // One block per label that DrawLayout recorded, in order.
    const std::vector<GeneBlock>& Genes() const { return genes_; }

    float NodeRadius() const { return nodeRadius_; }
    void SetNodeRadius(float pRadius) { nodeRadius_ = pRadius; }
    float OriginX() const { return originX_; }
    float OriginY() const { return originY_; }
    float ImageWidth() const { return imageWidth_; }
    float ImageHeight() const { return imageHeight_; }
    // A new drawing starts its width afresh.
    void ResetImageWidth() { imageWidth_ = 0; }

private:
    DisplayList<NodeItem> nodes_;
    DisplayList<LinkItem> links_;
    DisplayList<LineItem> lines_;
    DisplayList<LabelItem> labels_;
    std::vector<GeneBlock> genes_;
    float nodeRadius_ = 0;
    float originX_ = 0;
    float originY_ = 0;
    float imageWidth_ = 0;
    float imageHeight_ = 0;
};

}  // namespace codeview
