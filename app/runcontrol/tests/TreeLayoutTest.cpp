// The expression-tree layout, through the real engines and through scripted layout exports.
#include "runcontrol/TreeLayout.h"
#include "runcontrol/DLLcomm.h"
#include "runcontrol/EngineBinding.h"
#include "runcontrol/RunControlErrors.h"

#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"

#include "testruns/ErrorMatchers.h"
#include "testruns/ProgramFolderWithoutEngines.h"

#include "RunCopies.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace runcontrol;

namespace {

// Codes from 0 up are functions, here with two arguments apiece; negative codes are leaves. The
// trees expected below follow from that arity.
constexpr int32_t kPlus = 0;
constexpr int32_t kMinus = 1;
constexpr int32_t kTimes = 2;
constexpr int32_t x = -1;
constexpr int32_t y = -2;
constexpr int32_t kPlaceholder = -40000;

std::vector<TreeNodeRecord> resetNodes()
{
    return std::vector<TreeNodeRecord>(TreeNodeArraySize, ResetTreeNode());
}

// Compares the whole record without naming its fields, so a field added later is covered too. It
// is stricter than comparing values: 0.0 and -0.0 differ.
bool sameBytes(const TreeNodeRecord& a, const TreeNodeRecord& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Gene 0 reaches level 3, gene 1 level 1, gene 2 is one terminal (head 6, tail 7, then the Dc
// domain of a run with constants, whose references the placeholders of a gene take in order).
std::vector<int32_t> threeGenes(bool constants)
{
    // A gene is read level by level. Gene 0: plus takes times and x, times takes minus and y,
    // minus takes x and the y set at index 6, which gives 7 nodes on levels 0 to 3. The third list
    // has seven entries, so it already reaches into the tail.
    const std::vector<std::vector<int32_t>> heads = {
        {kPlus, kTimes, x, kMinus, y, x}, {kPlus, x, constants ? kPlaceholder : y, x, x, x}, {y, x, x, x, x, x, x}};
    std::vector<int32_t> codes;
    for (const std::vector<int32_t>& head : heads) {
        std::vector<int32_t> gene = head;
        // Pads head and tail to 6 + 7 = 13 codes. This must come before the write to index 6,
        // which a list of six entries does not have yet.
        gene.resize(13, x);
        if (head.size() == 6)
            gene[6] = y;
        // Seven more codes, -50000, -50001, -50002, -50000 and so on, make a gene 20 codes long
        // instead of 13, so the model has 60 codes instead of 39.
        if (constants)
            for (int32_t i = 0; i < 7; ++i)
                gene.push_back(-50000 - i % 3);
        codes.insert(codes.end(), gene.begin(), gene.end());
    }
    return codes;
}

struct Kept {
    int32_t gene;
    int32_t kind;
    float level;
};

// Scans the whole array instead of stopping at the first unused record. It relies on a reset
// record having a Kind of 0 or less; otherwise the untouched remainder would count as nodes.
std::vector<Kept> keptOf(const std::vector<TreeNodeRecord>& nodes)
{
    std::vector<Kept> kept;
    for (const TreeNodeRecord& record : nodes)
        if (record.Kind > 0)
            kept.push_back({record.Gene, record.Kind, record.Y});
    return kept;
}

}  // namespace

TEST(TreeLayoutTest, TheEnginesStackTheGenesTwoLevelsBelowTheDeepestLevelSoFar)
{
    RunCopies runs;
    for (const bool constants : {false, true}) {
        SCOPED_TRACE(constants);
        const std::shared_ptr<::Run> run = runs.load({.constants = constants});
        // The model has to be replaced before the layout, because the one loaded with the run
        // holds no complete tree.
        run->RunModels()->CurrentModel()->SetModel(threeGenes(constants));
        DLLcomm comm;
        std::vector<TreeNodeRecord> nodes = resetNodes();
        comm.InitTreeCall(run);
        comm.CreateTree(nodes);

        const int32_t third = constants ? 3 : 1;
        // The roots stand on levels 0, 5 and 10. Gene 0 ends on level 3, so gene 1 starts at 3 + 2
        // = 5; gene 2 starts another 5 levels down, although gene 1 already ends on level 6.
        std::vector<Kept> expected = {{0, 2, 0}, {0, 2, 1}, {0, 1, 1}, {0, 2, 2},     {0, 1, 2}, {0, 1, 3},
                                      {0, 1, 3}, {1, 2, 5}, {1, 1, 6}, {1, third, 6}, {2, 1, 10}};
        const std::vector<Kept> kept = keptOf(nodes);
        // A fatal check, since the loop below indexes both lists by the same position.
        ASSERT_EQ(kept.size(), expected.size());
        for (size_t i = 0; i < kept.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(kept[i].gene, expected[i].gene);
            EXPECT_EQ(kept[i].kind, expected[i].kind);
            EXPECT_EQ(kept[i].level, expected[i].level);
        }
        // Genes 0 and 1 fill records 0 to 6 and 7 to 9, so record 9 is gene 1's last leaf. With
        // constants it is the gene's first placeholder and takes the first Dc code, -50000.
        EXPECT_EQ(nodes[9].LeafId, constants ? -50000 : y);
        EXPECT_EQ(nodes[10].LeafId, y);
        EXPECT_TRUE(sameBytes(nodes[11], ResetTreeNode()));
        EXPECT_EQ(nodes.size(), size_t(TreeNodeArraySize));

        std::vector<int32_t> codes;
        if (constants)
            run->RunModels()->CurrentModel()->GetModelDCTransposed(codes, 0);
        else
            run->RunModels()->CurrentModel()->GetModel(codes);
        EXPECT_EQ(comm.Chromosome(), codes);
        EXPECT_EQ(comm.BoundRun(), run);
    }
}

// Code 0 is plus, so a gene of zeros keeps asking for arguments, even in its tail, and never
// closes. The refusal must leave no node in the array.
TEST(TreeLayoutTest, AModelTheEngineRefusesRaisesMinus32000)
{
    // The history's models hold code 0 everywhere: no gene is a complete tree.
    RunCopies runs;
    const std::shared_ptr<::Run> run = runs.load({});
    DLLcomm comm;
    std::vector<TreeNodeRecord> nodes = resetNodes();
    comm.InitTreeCall(run);
    expectNumberedError([&] { comm.CreateTree(nodes); }, Errors::TreeLayoutFailed, "", "");
    EXPECT_TRUE(keptOf(nodes).empty());
}

namespace {

// Scripted layout exports of both libraries: per gene the records get_NextPosition hands out.
struct ScriptedLayout {
    int32_t initResult = 0;
    std::vector<std::vector<TreeNodeRecord>> genes;
    QStringList calls;
    std::vector<int32_t> codes;
    // The read position: scriptedCreate selects the gene and rewinds, scriptedNext advances.
    size_t gene = 0;
    size_t next = 0;
};

// The exports are plain functions with no context argument, so they reach the current test's
// script through this pointer. It must be set before any of them is called.
ScriptedLayout* script = nullptr;

int32_t scriptedInit(int32_t, const char* path, const int32_t* codes, int32_t length)
{
    script->calls << QStringLiteral("init %1").arg(QString::fromUtf8(path).section('/', -1));
    // Copies the codes, so the test can still compare them after the caller's buffer is gone.
    script->codes.assign(codes, codes + length);
    return script->initResult;
}

void scriptedCreate(int32_t gene)
{
    script->calls << QStringLiteral("gene %1").arg(gene);
    script->gene = static_cast<size_t>(gene);
    script->next = 0;
}

int32_t scriptedNext(TreeNodeRecord* record)
{
    // Throws for a gene without a list, so a script needs an entry for every gene, even an empty
    // one.
    const std::vector<TreeNodeRecord>& records = script->genes.at(script->gene);
    if (script->next >= records.size())
        return -1;
    *record = records[script->next++];
    return 0;
}

void scriptedEnd()
{
    script->calls << QStringLiteral("end");
}

TreeNodeRecord node(int32_t gene, int32_t kind, float level)
{
    TreeNodeRecord record = ResetTreeNode();
    record.Gene = gene;
    record.Kind = kind;
    record.Y = level;
    return record;
}

class ScriptedTreeLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { script = &layout; }
    void TearDown() override { script = nullptr; }

    ScriptedLayout layout;
    // Must stay declared before scoped, whose initializer reads it; members are initialized in
    // declaration order.
    const TreeLayoutFunctions functions{scriptedInit, scriptedCreate, scriptedNext, scriptedEnd};
    const ScopedTreeLayoutFunctions scoped{functions, functions};
    RunCopies runs;
};

}  // namespace

TEST_F(ScriptedTreeLayoutTest, TheKindsKeptFollowTheAlgorithmAndOtherAlgorithmsLayOutNothing)
{
    const std::shared_ptr<::Run> run = runs.load({});
    // The records of kind -1 and 0 sit in mid-gene to show that they do not end it: the 2 after
    // the -1 must still arrive. Kind 3 tells the two algorithms apart.
    layout.genes = {
        {node(0, 3, 0), node(0, -1, 0), node(0, 2, 0), node(0, 1, 1), node(0, 0, 1)}, {node(1, 1, 0)}, {node(2, 3, 0)}};
    struct Case {
        AlgorithmType algorithm;
        std::vector<int32_t> kinds;
    };
    const Case cases[] = {{atBasic, {2, 1, 1}},
                          {atBasicRand, {3, 2, 1, 1, 3}},
                          {atBasicWithDefFunctions, {}},
                          {atBasicRandWithDefFunctions, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.algorithm);
        // The script lives through all cases, so the calls of the previous one would otherwise be
        // counted again.
        layout.calls.clear();
        std::vector<TreeNodeRecord> nodes = resetNodes();
        std::vector<int32_t> codes;
        LayOutTrees(*run, c.algorithm, nodes, codes);
        std::vector<int32_t> kinds;
        for (const Kept& kept : keptOf(nodes))
            kinds.push_back(kept.kind);
        EXPECT_EQ(kinds, c.kinds);
        if (c.kinds.empty()) {
            EXPECT_TRUE(layout.calls.isEmpty());
            for (const TreeNodeRecord& record : nodes)
                EXPECT_TRUE(sameBytes(record, ResetTreeNode()));
        } else {
            const QString file = run->Path().section('/', -1);
            EXPECT_EQ(layout.calls, (QStringList{"init " + file, "gene 0", "gene 1", "gene 2", "end"}));
            EXPECT_EQ(layout.codes, codes);
        }
    }
}

TEST_F(ScriptedTreeLayoutTest, The1002ndKeptNodeGrowsTheArrayTo2003ZeroedRecords)
{
    const std::shared_ptr<::Run> run = runs.load({});
    // The 1002 records all belong to gene 0, so the last one lands at index 1001.
    layout.genes = {std::vector<TreeNodeRecord>(1002, node(0, 1, 4)), {}, {}};
    std::vector<TreeNodeRecord> nodes = resetNodes();
    std::vector<int32_t> codes;
    LayOutTrees(*run, atBasic, nodes, codes);
    ASSERT_EQ(nodes.size(), 2003u);
    EXPECT_EQ(nodes[1001].Kind, 1);
    EXPECT_EQ(nodes[1001].Y, 4.0F);
    // The added records are compared with a value-initialized one, not with ResetTreeNode() as
    // elsewhere.
    const TreeNodeRecord zero{};
    for (size_t i = 1002; i < nodes.size(); ++i)
        ASSERT_TRUE(sameBytes(nodes[i], zero)) << i;
}

TEST_F(ScriptedTreeLayoutTest, EveryFailureEndsTheLayoutAndRaisesMinus32000)
{
    const std::shared_ptr<::Run> run = runs.load({});
    layout.genes = {{node(0, 1, 0)}, {node(1, 1, 0)}, {node(2, 1, 0)}};

    // The refusal comes from init, so no gene may be requested, yet end must still follow.
    layout.initResult = EngineResult::SettingsNotRead;
    std::vector<TreeNodeRecord> nodes = resetNodes();
    std::vector<int32_t> codes;
    expectNumberedError([&] { LayOutTrees(*run, atBasic, nodes, codes); }, Errors::TreeLayoutFailed, "", "");
    EXPECT_EQ(layout.calls, (QStringList{"init " + run->Path().section('/', -1), "end"}));
    EXPECT_TRUE(keptOf(nodes).empty());

    // The object model fails before the engine is asked: the layout is still closed.
    layout.calls.clear();
    // Stays after the first case, because the run has no models from here on.
    run->RunModels()->Clear();
    expectNumberedError([&] { LayOutTrees(*run, atBasic, nodes, codes); }, Errors::TreeLayoutFailed, "", "");
    EXPECT_EQ(layout.calls, QStringList{"end"});

    // Inside another engine call nothing of the engine is touched.
    layout.calls.clear();
    {
        const EngineCall other;
        expectNumberedError([&] { LayOutTrees(*run, atBasic, nodes, codes); }, Errors::TreeLayoutFailed, "", "");
    }
    EXPECT_TRUE(layout.calls.isEmpty());
}

TEST(TreeLayoutTest, AMissingLibraryRaisesMinus32000)
{
    RunCopies runs;
    const std::shared_ptr<::Run> run = runs.load({.constants = true});
    // Named locals, so that both last until the call below has finished.
    const ScopedTreeLayoutFunctions unbound({}, {});
    const ProgramFolderWithoutEngines noEngines;
    std::vector<TreeNodeRecord> nodes = resetNodes();
    std::vector<int32_t> codes;
    expectNumberedError([&] { LayOutTrees(*run, atBasicRand, nodes, codes); }, Errors::TreeLayoutFailed, "", "");
}
