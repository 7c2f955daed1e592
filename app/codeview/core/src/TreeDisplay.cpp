/*
 * Turns laid-out tree records into display lists of nodes, links, lines and labels, without
 * painting anything. DrawLayout is the main path: it walks the records, converts each drawn one
 * with NodePosition, gets its text and width from the caller's functions and adds the entries
 * through DrawNode, DrawLinkLine and DrawLabel. genes_ keeps the list indices at which a gene's
 * entries begin, so it must be filled in step with the lists. DrawLayout reads the origin and the
 * node radius, so both have to be set before it runs.
 */
#include "codeview/TreeDisplay.h"

#include "objectmodel/FunctionSet.h"
#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"

#include "utilities/NumberedError.h"

#include <array>

namespace codeview {

namespace {

constexpr float kStart = 600.0F;
constexpr float kLabelX = 100.0F;
constexpr float kLabelAbove = 450.0F;
constexpr std::int32_t kInvalidSymbolType = 27500;
// Leaf ids from here up are static user functions of the function set.
constexpr std::int32_t kFirstUserFunction = 2000;

// NoPosition passes through unscaled, so that DrawLayout can still recognise an absent child after
// the conversion.
float toDrawing(float value, float origin)
{
    return value == NoPosition ? NoPosition : value * GridStep + origin;
}

std::array<float, 4> childColumns(const TreeNodeRecord& record)
{
    return {record.ChildX1, record.ChildX2, record.ChildX3, record.ChildX4};
}

bool isDrawn(const TreeNodeRecord& record)
{
    return record.Kind == 1 || record.Kind == 2 || record.Kind == 3;
}

}  // namespace

// Only the coordinates are filled in; Gene, Kind and the ids must still be read from the original
// record, as DrawLayout does.
TreeNodeRecord NodePosition(const TreeNodeRecord& pRecord, float pOriginX, float pOriginY)
{
    TreeNodeRecord position{};
    position.X = toDrawing(pRecord.X, pOriginX);
    position.Y = toDrawing(pRecord.Y, pOriginY);
    position.ChildX1 = toDrawing(pRecord.ChildX1, pOriginX);
    position.ChildX2 = toDrawing(pRecord.ChildX2, pOriginX);
    position.ChildX3 = toDrawing(pRecord.ChildX3, pOriginX);
    position.ChildX4 = toDrawing(pRecord.ChildX4, pOriginX);
    return position;
}

QString NodeText(const TreeNodeRecord& pRecord, Run& pRun)
{
    switch (pRecord.Kind) {
    case 1:
        if (pRecord.LeafId >= kFirstUserFunction)
            return pRun.FunctionSet()->GetSymbol(pRecord.LeafId);
        return pRun.RunModels()->CurrentModel()->TerminalToString(pRecord.LeafId);
    case 2:
        return pRun.FunctionSet()->GetSymbol(pRecord.FunctionId);
    case 3:
        return pRun.RunModels()->CurrentModel()->TerminalDcToString(pRecord.Gene, pRecord.LeafId);
    default:
        throw NumberedError(kInvalidSymbolType, {}, QStringLiteral("Invalid symbol type: %1").arg(pRecord.Kind));
    }
}

void TreeDisplay::Init(float pNodeRadius)
{
    nodes_.Recreate();
    links_.Recreate();
    lines_.Recreate();
    nodeRadius_ = pNodeRadius;
    SetOrigin(kStart, kStart);
}

// The gene blocks are indices into these lists, so they go together with the entries.
void TreeDisplay::ClearAll()
{
    nodes_.Recreate();
    links_.Recreate();
    lines_.Recreate();
    labels_.Recreate();
    genes_.clear();
}

void TreeDisplay::EmptyLists()
{
    nodes_.Empty();
    links_.Empty();
    lines_.Empty();
    labels_.Empty();
    genes_.clear();
}

void TreeDisplay::SetOrigin(float pX, float pY)
{
    originX_ = pX;
    originY_ = pY;
}

void TreeDisplay::DrawNode(float pX, float pY, const QString& pText, double pTextWidth)
{
    const auto width = static_cast<float>(pTextWidth);
    // A short text gets a circle of the node radius, a longer one an ellipse that widens with it.
    // With radius 200 and width 300 the half-width is 270 and the aspect 2/3, which makes the
    // half-height 180.
    if (width < nodeRadius_)
        nodes_.Add({pX, pY, nodeRadius_, 1.0F, pText});
    else
        nodes_.Add({pX, pY, 0.9F * width, nodeRadius_ / width, pText});
}

void TreeDisplay::LinkNode(std::int32_t pIndexNode1, std::int32_t pIndexNode2)
{
    links_.Add({pIndexNode1, pIndexNode2});
}

void TreeDisplay::DrawLinkLine(float pX1, float pY1, float pX2, float pY2)
{
    lines_.Add({pX1, pY1, pX2, pY2});
}

void TreeDisplay::DrawLabel(float pX, float pY, const QString& pText)
{
    labels_.Add({pX, pY, pText});
}

void TreeDisplay::DrawLayout(std::span<const TreeNodeRecord> pNodes, std::int32_t pGenes, const TextOf& pTextOf,
                             const TextWidth& pWidth)
{
    bool firstGene = true;
    std::int32_t lastGene = 0;
    float bottom = 0;
    for (std::size_t i = 0; i < pNodes.size(); ++i) {
        const TreeNodeRecord& record = pNodes[i];
        // Relies on records in gene order: the first one at or past pGenes ends the walk.
        if (record.Gene >= pGenes)
            break;
        if (!isDrawn(record))
            continue;
        if (firstGene || record.Gene != lastGene) {
            // The first label hangs on the origin alone (600 - 450 = 150 when unscrolled), later
            // ones on the row of their gene's first drawn node.
            const float labelY = firstGene ? originY_ - kLabelAbove : record.Y * GridStep + originY_ - kLabelAbove;
            // The counts are taken before anything of this gene is added, so each is the index of
            // its first entry.
            genes_.push_back({labels_.Count(), nodes_.Count(), lines_.Count()});
            DrawLabel(kLabelX, labelY, QStringLiteral("Sub-ET %1").arg(record.Gene + 1));
            lastGene = record.Gene;
            firstGene = false;
        }
        const TreeNodeRecord p = NodePosition(record, originX_, originY_);
        if (imageWidth_ < p.X)
            imageWidth_ = p.X;
        // The index counts skipped records too, so it always matches the position in pNodes.
        const QString text = pTextOf(i, record);
        DrawNode(p.X, p.Y, text, pWidth(text));
        const float top = p.Y + nodeRadius_;
        // With radius 200 a node at Y 600 has its lines run from 800 down to 1100.
        bottom = p.Y + kStart - nodeRadius_ / 2;
        for (const float child : childColumns(p))
            if (child > NoPosition)
                DrawLinkLine(p.X, top, child, bottom);
    }
    // Taken from the last drawn record, and 0 when none was drawn.
    imageHeight_ = bottom;
}

}  // namespace codeview
