/*
 * Checks how a gene's expression tree is placed on a grid of levels and columns and read back slot
 * by slot. InitTreeLayout loads a run file and accepts or refuses the model, LayOutGene fills the
 * grid for one gene, and the two position calls read it, one walking through the slots and the
 * other addressing one directly. EndTreeLayout releases the arrays. The grid lives in the shared
 * engine state, so laying out another gene replaces the previous layout and restarts the walk.
 */
#include "EngineTest.h"
#include "ModelCodes.h"

#include "TreeLayout.h"

#include <QFile>

#include <vector>

using namespace engine;
using namespace enginetest;

namespace {

// The child column reported where a node has no such child; the real columns in these tests start
// at 0.
constexpr float NoChild = -10000.0f;
constexpr int32_t Sqrt = 6;  // built-in functions of arity 1 and 3
constexpr int32_t Ternary = 58;
constexpr int32_t UserCode = 10;

// A node as the test expects it: level, kind, column, symbol code and the columns of two children.
struct ExpectedNode {
    float level;
    // 1 is a leaf, 2 a function with children and 3 a reference to a constant. The engine reports
    // -1 for an empty slot, which is not listed as a node.
    int32_t kind;
    float x;
    // A node carries its code in either functionId or leafId, and the other one is -1.
    int32_t functionId;
    int32_t leafId;
    // The defaults let a case list only the children its node has.
    float child1 = NoChild;
    float child2 = NoChild;
    float child3 = NoChild;
};

class ENGINE_SUITE(TreeLayoutTest) : public EngineTest {
protected:
    // Ends the layout even when a failed assertion leaves a test early. Tests that already ended
    // it get a second call here, so EndTreeLayout has to accept being repeated.
    void TearDown() override
    {
        EndTreeLayout();
        EngineTest::TearDown();
    }

    // The fixture's run (+ - * /, d0 and d1, head 7) with functions of arity 1 and 3 and a user function.
    static RunFileFixture Run()
    {
        RunFileFixture run;
        run.set("UDF#UseUDFs", "1", 11)
            .setFunctions({NativeFunction(Plus, 2, "+"), NativeFunction(Sqrt, 1, "Q"), NativeFunction(Ternary, 3, "T")},
                          {UserFunction(UserCode, "u", "{ return 1; }")});
        return run;
    }

    // Three genes with head 7; genes 0 to 2 are therefore the valid ones.
    static ModelShape Shape() { return {3, 7, 3, WithConstants}; }

    Long init(const std::vector<int32_t>& codes, const RunFileFixture& fixture = Run())
    {
        const QByteArray path = write(fixture);
        return InitTreeLayout(path.constData(), codes);
    }

    // Every record get_NextPosition reports for gene g, and the count of reportedSlots it reported.
    std::vector<TreeNodeRecord> layOut(Long g, size_t& reportedSlots)
    {
        // Also puts the walk back to the first slot, without which the count would start in the
        // middle of the grid.
        LayOutGene(g);
        std::vector<TreeNodeRecord> nodes;
        reportedSlots = 0;
        TreeNodeRecord record{};
        // 0 means that a slot was reported, empty or not; -1 ends the walk.
        while (GetNextLayoutPosition(&record) == 0) {
            ++reportedSlots;
            // Slots arrive level by level, so the expected nodes are listed in that order too.
            if (record.Kind != -1)
                nodes.push_back(record);
            // If an empty slot left Kind alone, -7 would pass the test for -1 and the slot would
            // be counted as a node.
            record.Kind = -7;  // an empty slot must write Kind
        }
        return nodes;
    }

    // Levels run from 0 to nLevels inclusive, hence the + 1: 8 levels and a width of 16 make 9 ×
    // 16 = 144 slots.
    size_t gridSlots() const
    {
        return static_cast<size_t>(state.dims.nLevels + 1) * static_cast<size_t>(state.dims.levelWidth);
    }
};

void ExpectNodes(const std::vector<TreeNodeRecord>& nodes, const std::vector<ExpectedNode>& expected, Long gene)
{
    // Ends this helper on a mismatch, so the loop cannot index past the shorter list. The caller
    // carries on after it.
    ASSERT_EQ(nodes.size(), expected.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        const TreeNodeRecord& r = nodes[i];
        const ExpectedNode& e = expected[i];
        SCOPED_TRACE(testing::Message() << "node " << i);
        EXPECT_EQ(r.Gene, gene);
        EXPECT_EQ(r.Y, e.level);
        EXPECT_EQ(r.Kind, e.kind);
        // Exact comparison works because the expected columns, such as 1.5, are representable in a
        // float.
        EXPECT_EQ(r.X, e.x);
        EXPECT_EQ(r.FunctionId, e.functionId);
        EXPECT_EQ(r.LeafId, e.leafId);
        EXPECT_EQ(r.ChildX1, e.child1);
        EXPECT_EQ(r.ChildX2, e.child2);
        EXPECT_EQ(r.ChildX3, e.child3);
        EXPECT_EQ(r.ChildX4, NoChild);
    }
}

TEST_F(ENGINE_SUITE(TreeLayoutTest), GenesLayOutByTheColumnRules)
{
    const int32_t d0 = Terminal(0);
    const int32_t d1 = Terminal(1);
    struct Case {
        std::vector<int32_t> gene;
        std::vector<ExpectedNode> nodes;
    };
    // A gene lists its tree level by level. In the last case the root + takes Q and the second +,
    // Q takes the first d0, and the second + takes d1 and d0. The leaves stand at columns 0, 2 and
    // 4, which puts Q at 0, the second + at (2 + 4) / 2 = 3 and the root at (0 + 3) / 2 = 1.5.
    const std::vector<Case> cases = {
        // A terminal root stands alone at column 0.
        {{d1}, {{0, 1, 0, -1, d1}}},
        // Arity 2: midway between the children.
        {{Plus, d0, d1}, {{0, 2, 1, Plus, -1, 0, 2}, {1, 1, 0, -1, d0}, {1, 1, 2, -1, d1}}},
        // Arity 3: above the middle child.
        {{Ternary, d0, d1, d0},
         {{0, 2, 2, Ternary, -1, 0, 2, 4}, {1, 1, 0, -1, d0}, {1, 1, 2, -1, d1}, {1, 1, 4, -1, d0}}},
        // Arity 1: exactly above its child; a user function is a leaf.
        {{Sqrt, UserCode}, {{0, 2, 0, Sqrt, -1, 0}, {1, 1, 0, -1, UserCode}}},
        // Leaves numbered depth first: Q's leaf comes before the leaves of the second +.
        {{Plus, Sqrt, Plus, d0, d1, d0},
         {{0, 2, 1.5f, Plus, -1, 0, 3},
          {1, 2, 0, Sqrt, -1, 0},
          {1, 2, 3, Plus, -1, 2, 4},
          {2, 1, 0, -1, d0},
          {2, 1, 2, -1, d1},
          {2, 1, 4, -1, d0}}},
    };
    for (const Case& c : cases) {
        // The tree under test is gene 1 behind a one-leaf gene 0, so reading from the wrong gene's
        // start would show.
        ASSERT_EQ(init(ModelOf(Shape(), {{d0}, c.gene})), EngineResult::Done);
        size_t reportedSlots = 0;
        const std::vector<TreeNodeRecord> nodes = layOut(1, reportedSlots);
        EXPECT_EQ(reportedSlots, gridSlots());
        ExpectNodes(nodes, c.nodes, 1);
        EndTreeLayout();
    }
}

TEST_F(ENGINE_SUITE(TreeLayoutTest), EverySlotIsReportedOnceAndEmptySlotsWriteOnlyTheirKind)
{
    ASSERT_EQ(init(ModelOf(Shape(), {{Plus, Terminal(0), Terminal(1)}})), EngineResult::Done);
    EXPECT_EQ(state.dims.nLevels, 8);
    EXPECT_EQ(state.dims.levelWidth, 16);
    LayOutGene(0);
    size_t reported = 0;
    TreeNodeRecord record{};
    for (;;) {
        // Refilled before each call, so that a field the call leaves alone can be told from one it
        // wrote.
        record = TreeNodeRecord{77, 77, 77, 77, 7, 7, 7, 7, 7, 7, 7};
        if (GetNextLayoutPosition(&record) != 0)
            break;
        ++reported;
        if (record.Kind == -1) {
            EXPECT_EQ(record.Gene, 77);
            EXPECT_EQ(record.LeafId, 77);
            EXPECT_EQ(record.X, 7.0f);
        }
    }
    EXPECT_EQ(reported, 9u * 16u);
    EXPECT_EQ(record.Kind, 77);  // the answer -1 writes nothing
    // The walk stays at its end when it is asked again.
    EXPECT_EQ(GetNextLayoutPosition(&record), -1);

    // A new gene starts the walk again; get_Position reads a slot without moving on.
    LayOutGene(2);
    ASSERT_EQ(GetLayoutPosition(0, 0, &record), 0);
    EXPECT_EQ(record.Gene, 2);
    EXPECT_EQ(record.Kind, 1);
    // The walk still starts at the root's slot although the call above has already read it.
    ASSERT_EQ(GetNextLayoutPosition(&record), 0);
    EXPECT_EQ(record.Kind, 1);
}

TEST_F(ENGINE_SUITE(TreeLayoutTest), GetPositionRefusesSlotsOutsideTheGrid)
{
    ASSERT_EQ(init(ModelOf(Shape(), {})), EngineResult::Done);
    LayOutGene(0);
    const Long levels = state.dims.nLevels;
    const Long width = state.dims.levelWidth;
    TreeNodeRecord record{};
    record.Kind = 5;
    // The last pair needs the range check before any index is computed: 2^30 × 16 = 2^34 does not
    // fit in 32 bits.
    for (const auto& [level, index] :
         std::vector<std::pair<Long, Long>>{{levels + 1, 0}, {0, width + 1}, {-1, 0}, {0, -1}, {1 << 30, 1 << 30}}) {
        EXPECT_EQ(GetLayoutPosition(level, index, &record), -1) << level << ", " << index;
        EXPECT_EQ(record.Kind, 5);
    }
    // Both limits are inclusive: level nLevels and index levelWidth are still answered, as an
    // empty slot.
    EXPECT_EQ(GetLayoutPosition(levels, width, &record), 0);
    EXPECT_EQ(record.Kind, -1);
    EXPECT_EQ(GetLayoutPosition(0, 0, nullptr), -1);
}

TEST_F(ENGINE_SUITE(TreeLayoutTest), ConstantReferencesAreNodesOfTheirOwnKindInTheConstantsBuildOnly)
{
    const std::vector<int32_t> gene = {Plus, Terminal(0), ConstantRef(2)};
    // Outside a template both branches of if constexpr are compiled, so ConstantRef and
    // Placeholder must exist in both builds.
    if constexpr (WithConstants) {
        ASSERT_EQ(init(ModelOf(Shape(), {gene})), EngineResult::Done);
        size_t reportedSlots = 0;
        ExpectNodes(layOut(0, reportedSlots),
                    {{0, 2, 1, Plus, -1, 0, 2}, {1, 1, 0, -1, Terminal(0)}, {1, 3, 2, -1, ConstantRef(2)}}, 0);
        EndTreeLayout();
        // The placeholder itself is a leaf of kind 1.
        ASSERT_EQ(init(ModelOf(Shape(), {{Placeholder}})), EngineResult::Done);
        ExpectNodes(layOut(0, reportedSlots), {{0, 1, 0, -1, Placeholder}}, 0);
    } else {
        EXPECT_EQ(init(ModelOf(Shape(), {gene})), EngineResult::InvalidModel);
        EXPECT_EQ(init(ModelOf(Shape(), {{Placeholder}})), EngineResult::InvalidModel);
    }
}

TEST_F(ENGINE_SUITE(TreeLayoutTest), ModelsWhoseGenesAreNoCompleteTreesAreRefused)
{
    const ModelShape shape = Shape();
    std::vector<int32_t> functionInTail = ModelOf(shape, {});
    // Index head is the first tail position of gene 0, where only leaves may stand.
    functionInTail[static_cast<size_t>(shape.head)] = Plus;
    // The last entry is one code short of the shape's length, so the length has to be checked
    // along with the codes.
    const std::vector<std::vector<int32_t>> refused = {
        ModelOf(shape, {{Plus, 99, Terminal(0)}}),               // a code the run does not know
        ModelOf(shape, {{Plus, Terminal(5), Terminal(0)}}),      // a terminal the run lacks
        ModelOf(shape, {{Plus, ConstantRef(10), Terminal(0)}}),  // beyond the gene's 10 constants
        functionInTail,
        std::vector<int32_t>(static_cast<size_t>(shape.length() - 1), Terminal(0)),
    };
    for (const std::vector<int32_t>& codes : refused) {
        EXPECT_EQ(init(codes), EngineResult::InvalidModel);
        TreeNodeRecord record{};
        record.Kind = 5;
        // After a refusal the remaining calls must do nothing: no slot is reported and the record
        // stays as it was.
        LayOutGene(0);
        EXPECT_EQ(GetNextLayoutPosition(&record), -1);
        EXPECT_EQ(GetLayoutPosition(0, 0, &record), -1);
        EXPECT_EQ(record.Kind, 5);
    }
    EXPECT_TRUE(state.arrays.pParseTreePos.empty()) << "a refused model keeps no arrays";
}

TEST_F(ENGINE_SUITE(TreeLayoutTest), AGeneOutsideTheModelLeavesTheGridEmpty)
{
    ASSERT_EQ(init(ModelOf(Shape(), {{Plus, Terminal(0), Terminal(1)}})), EngineResult::Done);
    for (const Long gene : {-1, 3, 1000}) {
        // Fills the grid first; an invalid gene must clear this layout instead of leaving it to be
        // read as its own.
        LayOutGene(0);
        size_t reportedSlots = 0;
        EXPECT_TRUE(layOut(gene, reportedSlots).empty()) << gene;
        EXPECT_EQ(reportedSlots, gridSlots());
    }
}

TEST_F(ENGINE_SUITE(TreeLayoutTest), TheLayoutEndsWithItsArrays)
{
    const QByteArray missing = dir.filePath("missing.dov").toUtf8();
    EXPECT_EQ(InitTreeLayout(missing.constData(), ModelOf(Shape(), {})), EngineResult::SettingsNotRead);
    ASSERT_EQ(init(ModelOf(Shape(), {})), EngineResult::Done);
    EndTreeLayout();
    EXPECT_TRUE(state.arrays.pCromossomaNumerico.empty());
    TreeNodeRecord record{};
    EXPECT_EQ(GetLayoutPosition(0, 0, &record), -1);
    // With the arrays gone, laying out a gene and ending the layout again must both be harmless.
    LayOutGene(0);  // nothing to lay out
    EndTreeLayout();
}

// The columns are spaced unevenly to tell the rules apart. Three children give the middle one, 2,
// and not the midpoint (0 + 6) / 2 = 3. Four give the midpoint of the outer two, (0 + 10) / 2 = 5,
// and not that of the inner two, 4.
TEST(EngineTreeLayout, CalcularPosicoesTakesTheMiddleChildOrTheMidpoint)
{
    const float columns[4] = {0.0f, 2.0f, 6.0f, 10.0f};
    EXPECT_EQ(CalcularPosicoes(1, columns), 0.0);
    EXPECT_EQ(CalcularPosicoes(2, columns), 1.0);
    EXPECT_EQ(CalcularPosicoes(3, columns), 2.0);
    EXPECT_EQ(CalcularPosicoes(4, columns), 5.0);
}

}  // namespace
