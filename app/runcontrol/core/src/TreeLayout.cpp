/*
 * Lets the engine lay out the expression trees of a run's current model and gathers the node
 * records in one list, gene below gene. The model's codes go to the engine, which then hands out
 * the nodes of each gene one by one until none is left. The engine's functions differ for models
 * with and without constants, and the same choice decides which nodes are kept. Whatever fails on
 * the way reaches the caller as the one tree layout error.
 */
#include "runcontrol/TreeLayout.h"

#include "runcontrol/EngineBinding.h"
#include "runcontrol/RunControlErrors.h"

#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"

#include "utilities/NumberedError.h"

#include <QFile>

#include <optional>

namespace runcontrol {

namespace {

constexpr float kNoPosition = -10000.0F;

bool isKept(std::int32_t kind, bool constants)
{
    return kind == 1 || kind == 2 || (constants && kind == 3);
}

// The engine's layout of the model, open from the init call to the end call.
void layOut(const TreeLayoutFunctions& engine, const Run& run, bool constants, std::vector<TreeNodeRecord>& nodes,
            std::vector<std::int32_t>& codes)
{
    const std::shared_ptr<Model> model = run.RunModels()->CurrentModel();
    if (constants)
        model->GetModelDCTransposed(codes, 0);
    else
        model->GetModel(codes);
    // Held in a variable so that the pointer passed to the engine stays valid during the call.
    const QByteArray path = QFile::encodeName(run.Path());
    if (engine.CreateTreeFF_Init(0, path.constData(), codes.data(), static_cast<std::int32_t>(codes.size())) != 0)
        throw NumberedError(Errors::TreeLayoutFailed, {}, {});

    const std::int32_t genes = run.RunModels()->CurrentModel()->Genes();
    std::size_t next = 0;
    float offset = 0.0F;
    float deepest = 0.0F;
    TreeNodeRecord record = ResetTreeNode();
    for (std::int32_t gene = 0; gene < genes; ++gene) {
        engine.CreateTreeFF(gene);
        while (engine.get_NextPosition(&record) == 0) {
            if (!isKept(record.Kind, constants))
                continue;
            // Grows an empty list to 1, 3, 7 and so on. It is never cut back, so entries can
            // remain after the last node.
            if (next >= nodes.size())
                nodes.resize(2 * next + 1, TreeNodeRecord{});
            // Measured before the offset is added and carried over between genes: depths 3 and
            // then 2 give offsets 0, 5 and 10.
            if (record.Y > deepest)
                deepest = record.Y;
            // The offset goes into a copy, because the engine gets the same record again for the
            // next node.
            TreeNodeRecord kept = record;
            kept.Y += offset;
            nodes[next++] = kept;
        }
        offset += deepest + 2.0F;
    }
}

}  // namespace

TreeNodeRecord ResetTreeNode()
{
    return TreeNodeRecord{-10000,      -1,          0,           0,           kNoPosition, kNoPosition,
                          kNoPosition, kNoPosition, kNoPosition, kNoPosition, kNoPosition};
}

void LayOutTrees(const Run& pRun, AlgorithmType pAlgorithm, std::vector<TreeNodeRecord>& pNodes,
                 std::vector<std::int32_t>& pCodes)
{
    // Other algorithms leave both lists untouched.
    if (pAlgorithm != atBasic && pAlgorithm != atBasicRand)
        return;
    const bool constants = pAlgorithm == atBasicRand;
    const auto failed = [] { return NumberedError(Errors::TreeLayoutFailed, {}, {}); };
    TreeLayoutFunctions engine;
    try {
        engine = constants ? ConstantsTreeLayout() : PlainTreeLayout();
    } catch (...) {
        throw failed();
    }
    // The engine keeps one layout in its globals: no other engine call may run inside this one,
    // and the end call must not close a layout that another call opened.
    std::optional<EngineCall> call;
    try {
        call.emplace();
    } catch (...) {
        throw failed();
    }
    try {
        layOut(engine, pRun, constants, pNodes, pCodes);
    } catch (...) {
        // Also reached when the init call reports failure, so each attempt is closed once.
        engine.CreateTreeFF_End();
        throw failed();
    }
    engine.CreateTreeFF_End();
}

}  // namespace runcontrol
