// The display lists of the expression-tree drawing built from laid-out nodes, the node texts, and
// the pages of a printed drawing.
#include "codeview/TreeDisplay.h"
#include "codeview/TreePages.h"

#include "objectmodel/Models.h"

#include "testruns/ErrorMatchers.h"
#include "testruns/QtPrinting.h"
#include "testruns/RunFixtures.h"

#include <gtest/gtest.h>

#include <vector>

using namespace codeview;

namespace {

constexpr float None = NoPosition;

// The children are the columns of the nodes one level below. They are padded to four with None and
// not with 0, because 0 is a real column and would draw an edge.
TreeNodeRecord record(int32_t gene, int32_t kind, float column, float level, std::vector<float> children = {})
{
    children.resize(4, None);
    return {gene,        kind,        kind == 2 ? 0 : -1, -1,          column, level,
            children[0], children[1], children[2],        children[3], None};
}

// Node texts by index: "n0", "n1", ...; each character 144 twips wide.
const TreeDisplay::TextOf kTexts = [](std::size_t index, const TreeNodeRecord&) {
    // Cuts the text to one character at an even index and two at an odd one: index 2 gives "n",
    // 144 twips wide, and index 3 gives "n3", 288 wide. The second is wider than the radius of 200
    // and the first is not, so both node shapes occur in a drawing.
    return QStringLiteral("n%1").arg(index).left(1 + static_cast<int>(index % 2));
};
const TreeDisplay::TextWidth kWidth = [](const QString& text) { return 144.0 * text.size(); };

// Runs the calls in the order a drawing needs: the radius, empty lists and the origin are set
// before DrawLayout places anything by them.
TreeDisplay built(const std::vector<TreeNodeRecord>& nodes, int32_t genes, float originX = 600, float originY = 600)
{
    TreeDisplay display;
    display.Init(200);
    display.ClearAll();
    display.SetOrigin(originX, originY);
    display.DrawLayout(nodes, genes, kTexts, kWidth);
    return display;
}

}  // namespace

TEST(TreeDisplayTest, OneGeneOfOneTerminal)
{
    // The second record belongs to gene 5, not below the gene count of 1, so it adds neither a
    // node nor a label.
    const TreeDisplay display = built({record(0, 1, 0, 0), record(5, -1, 0, 0)}, 1);
    ASSERT_EQ(display.Labels().Count(), 1);
    EXPECT_EQ(display.Labels()[0].X, 100);
    // A label stands 450 above the first node of its gene: 600 - 450 = 150. Its X is 100 whatever
    // the column.
    EXPECT_EQ(display.Labels()[0].Y, 150);
    EXPECT_EQ(display.Labels()[0].Text, "Sub-ET 1");
    ASSERT_EQ(display.Nodes().Count(), 1);
    EXPECT_EQ(display.Nodes()[0].X, 600);
    EXPECT_EQ(display.Nodes()[0].Y, 600);
    EXPECT_EQ(display.Lines().Count(), 0);
    // The height is the deepest level * 700 + 600 + 600 - 100, here with level 0; the width is the
    // rightmost column * 700 + 600.
    EXPECT_EQ(display.ImageHeight(), 1100);
    EXPECT_EQ(display.ImageWidth(), 600);
}

TEST(TreeDisplayTest, GenesEdgesAndTheWalksEnd)
{
    // Gene 0: a function over two leaves in columns 0 and 2; gene 1 starts at level 3. A record of
    // kind 0 or -1 is skipped, and the walk ends at a gene not below the gene count.
    const std::vector<TreeNodeRecord> nodes = {record(0, 2, 1, 0, {0, 2}), record(0, 1, 0, 1),      record(0, 0, 5, 5),
                                               record(0, 1, 2, 1),         record(1, 2, 0, 3, {0}), record(1, -1, 9, 9),
                                               record(1, 3, 0, 4),         record(2, 1, 0, 6)};
    const TreeDisplay display = built(nodes, 2);

    ASSERT_EQ(display.Labels().Count(), 2);
    EXPECT_EQ(display.Labels()[1].Y, 3 * 700 + 600 - 450);
    EXPECT_EQ(display.Labels()[1].Text, "Sub-ET 2");
    // The records at indexes 0, 1, 3, 4 and 6 are drawn; 2 and 5 are skipped for their kind and 7
    // for its gene.
    ASSERT_EQ(display.Nodes().Count(), 5);
    EXPECT_EQ(display.Nodes()[0].X, 1300);
    ASSERT_EQ(display.Lines().Count(), 3);
    const LineItem& edge = display.Lines()[1];
    // The edge runs from the bottom of the parent to the top of the child: column 1 is at 1 * 700
    // + 600 = 1300 and its circle ends at 600 + 200 = 800; column 2 is at 2000 and the circle of
    // level 1 begins at 1300 - 200 = 1100.
    EXPECT_EQ((std::vector<float>{edge.X1, edge.Y1, edge.X2, edge.Y2}), (std::vector<float>{1300, 800, 2000, 1100}));
    EXPECT_EQ(display.Lines()[2].X2, 600);  // a child in column 0 has an edge
    EXPECT_EQ(display.ImageHeight(), 4 * 700 + 600 + 600 - 100);
    // Column 2 gives 2 * 700 + 600. The skipped records in columns 5 and 9 do not widen the
    // picture.
    EXPECT_EQ(display.ImageWidth(), 2000);
    ASSERT_EQ(display.Genes().size(), 2u);
    EXPECT_EQ(display.Genes()[1].FirstNode, 3);
    EXPECT_EQ(display.Genes()[1].FirstLine, 2);

    // Scrolled one column right and one level down: nodes and edges move, labels keep X 100.
    const TreeDisplay scrolled = built(nodes, 2, 600 - 700, 600 - 700);
    EXPECT_EQ(scrolled.Nodes()[0].X, 600);
    EXPECT_EQ(scrolled.Nodes()[0].Y, -100);
    EXPECT_EQ(scrolled.Lines()[2].X2, -100);
    EXPECT_EQ(scrolled.Labels()[0].X, 100);
    EXPECT_EQ(scrolled.Labels()[1].Y, display.Labels()[1].Y - 700);
}

TEST(TreeDisplayTest, TextsAsWideAsTheRadiusGetAnEllipse)
{
    TreeDisplay display;
    display.Init(200);
    display.DrawNode(0, 0, "+", 144);
    display.DrawNode(0, 0, "ab", 200);
    display.DrawNode(0, 0, "Sqrt", 576);
    // A text narrower than the radius, 144 against 200, keeps the plain circle.
    EXPECT_EQ(display.Nodes()[0].Radius, 200);
    EXPECT_EQ(display.Nodes()[0].Aspect, 1);
    // From a width of 200 on, the radius is 0.9 times the width, and the aspect brings radius *
    // aspect back to 180. The 576 of "Sqrt" gives a radius of 518.4 and an aspect of about 0.35,
    // so long texts widen the node without making it taller.
    EXPECT_FLOAT_EQ(display.Nodes()[1].Radius, 180);
    EXPECT_FLOAT_EQ(display.Nodes()[1].Aspect, 1);
    EXPECT_FLOAT_EQ(display.Nodes()[2].Radius, 0.9F * 576);
    EXPECT_FLOAT_EQ(display.Nodes()[2].Radius * display.Nodes()[2].Aspect, 180);
}

TEST(TreeDisplayTest, AFailingTextKeepsWhatWasRecordedBeforeIt)
{
    // This first, complete drawing leaves an image height of 1100, which the failed one below must
    // not touch; had that one finished, level 1 would have made it 1800.
    TreeDisplay display = built({record(0, 1, 0, 0)}, 1);
    display.EmptyLists();
    const std::vector<TreeNodeRecord> nodes = {record(0, 2, 1, 0, {0, 2}), record(0, 1, 0, 1), record(0, 1, 2, 1)};
    const auto failing = [](std::size_t index, const TreeNodeRecord& r) {
        if (index == 1)
            throw NumberedError(27500, {}, QStringLiteral("Invalid symbol type: 7"));
        return QStringLiteral("+");
    };
    EXPECT_EQ(errorNumber([&] { display.DrawLayout(nodes, 1, failing, kWidth); }), 27500);
    EXPECT_EQ(display.Nodes().Count(), 1);
    // Both edges of the root are recorded with the root, before the text of its first child is
    // asked for and throws.
    EXPECT_EQ(display.Lines().Count(), 2);
    EXPECT_EQ(display.ImageHeight(), 1100);  // not set by the failed building
}

TEST(TreeDisplayTest, AListGrowsToTwiceItsCountWhenFull)
{
    DisplayList<LineItem> lines;
    EXPECT_EQ(lines.UpperBound(), 100);
    for (int i = 0; i < 100; ++i)
        lines.Add({float(i), 0, 0, 0});
    EXPECT_EQ(lines.UpperBound(), 100);
    // The list holds exactly 100 items without growing; the 101st doubles the bound and must still
    // land at index 100.
    lines.Add({100, 0, 0, 0});
    EXPECT_EQ(lines.UpperBound(), 200);
    EXPECT_EQ(lines.Count(), 101);
    EXPECT_EQ(lines[100].X1, 100);
    lines.Empty();
    // Empty drops the items but keeps the room gained, while Recreate goes back to the first
    // bound.
    EXPECT_EQ(lines.UpperBound(), 200);
    lines.Recreate();
    EXPECT_EQ(lines.UpperBound(), 100);
}

TEST(TreeDisplayTest, NodeTextsNameTerminalsFunctionsAndConstants)
{
    const std::shared_ptr<::Run> run = makeRun(3, 2, '+', 2);
    const std::shared_ptr<Model> model = run->RunModels()->CreateModel(run);
    model->SetRandomConstants({1.5, 2.5, 3.5, 4.5});

    TreeNodeRecord node{};
    node.Gene = 1;
    struct Case {
        int32_t kind;
        int32_t functionId;
        int32_t leafId;
        QString text;
    };
    // An input's index is -1 - LeafId, so -4 is d3; a constant's is -50000 - LeafId, so -50001 is
    // c1. Index 9 lies beyond the four constants set and gives an empty text, not an error.
    const Case cases[] = {{1, -1, -4, "d3"}, {2, fSqrt, -1, "Sqrt"}, {3, -1, -50001, "c1"}, {3, -1, -50009, ""}};
    for (const Case& c : cases) {
        node.Kind = c.kind;
        node.FunctionId = c.functionId;
        node.LeafId = c.leafId;
        EXPECT_EQ(NodeText(node, *run), c.text);
    }
    node.Kind = 2;
    node.FunctionId = 2001;
    EXPECT_EQ(errorNumber([&] { NodeText(node, *run); }), 26500);
    node.Kind = 1;
    node.LeafId = 2000;
    EXPECT_EQ(errorNumber([&] { NodeText(node, *run); }), 26500);  // a user function the set lacks
    // The drawing skips these two kinds, so NodeText has no text for them and throws.
    for (const int32_t kind : {0, -1}) {
        node.Kind = kind;
        expectNumberedError([&] { NodeText(node, *run); }, 27500, "",
                            QStringLiteral("Invalid symbol type: %1").arg(kind));
    }
}

TEST(TreePagesTest, GenesKeepTheirNodesAndEdgesTogetherOnThePages)
{
    struct Case {
        const char* name;
        std::vector<GeneExtent> genes;
        std::vector<PrintedGene> pages;
    };
    const float height = 10000;
    // A gene fits while its bottom is at most 100 above the page's end, 9900 here. One that does
    // not fit moves to a new page with its top at 600: 3250 - 2650 = 600. A gene taller than a
    // page repeats with the shift grown by 10000 each time, and the next gene may share its last
    // page: 26000 - 22650 = 3350.
    const Case cases[] = {
        {"all on the first page", {{150, 3000}, {3250, 9900}}, {{0, 0, 0}, {1, 0, 0}}},
        {"a gene reaching into the bottom margin starts a page",
         {{150, 3000}, {3250, 9901}},
         {{0, 0, 0}, {1, 1, 2650}}},
        {"a label in the bottom margin starts a page", {{150, 9000}, {9950, 11000}}, {{0, 0, 0}, {1, 1, 9350}}},
        {"a first gene below the page only moves up", {{12000, 13000}}, {{0, 0, 11400}}},
        {"a tall gene goes on over pages",
         {{150, 3000}, {3250, 25000}, {25250, 26000}},
         {{0, 0, 0}, {1, 1, 2650}, {1, 2, 12650}, {1, 3, 22650}, {2, 3, 22650}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<PrintedGene> pages = PlanTreePages(c.genes, height);
        // Stops here on a different count, since the loop reads both lists by the same index.
        ASSERT_EQ(pages.size(), c.pages.size());
        for (size_t i = 0; i < pages.size(); ++i) {
            EXPECT_EQ(pages[i].Gene, c.pages[i].Gene) << i;
            EXPECT_EQ(pages[i].Page, c.pages[i].Page) << i;
            EXPECT_EQ(pages[i].Shift, c.pages[i].Shift) << i;
        }
    }
}
