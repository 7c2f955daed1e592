#include "ScriptGenes.h"

#include "Calculator.h"
#include "Chromosome.h"
#include "EngineState.h"
#include "GeneExpression.h"
#include "ModelEvaluation.h"
#include "UserFunctions.h"

#include "platform/ScriptSampleLoop.h"

#include <QJSValue>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Samples a script call serves: the values of a gene's nodes on them stay in the caches.
constexpr size_t BlockLength = 1024;

// The function named p, looked up once a call of the loop.
const QString CallPrologue = QStringLiteral("var f = g[p];");

// "r = f(a[k * 2 + 0], a[k * 2 + 1]);": that function on the sample's arguments, as a call of it
// by name in the global code would be made.
QString CallBody(Long arity)
{
    QString body = QStringLiteral("r = f(");
    for (Long i = 0; i < arity; ++i) {
        if (i > 0)
            body += QStringLiteral(", ");
        body += QStringLiteral("a[k * %1 + %2]").arg(arity).arg(i);
    }
    return body + QStringLiteral(");");
}

}  // namespace

ScriptChromosomes::ScriptChromosomes() = default;
ScriptChromosomes::~ScriptChromosomes() = default;

void ScriptChromosomes::evaluate(Long c, platform::ScriptHost& script)
{
    const uint8_t& flag = state.arrays.pIsErrorFree[static_cast<size_t>(c)];
    const Long samples = state.settings.nSamples;
    for (Long g = 0; g < state.settings.Genes && flag == 1; ++g) {
        ExpressGene(c, g);
        if (!complete()) {
            for (Long s = 0; s < samples && flag == 1; ++s)
                EvaluateGeneWithScript(c, g, s, script);
            continue;
        }
        for (Long b0 = 0; b0 < samples; b0 += static_cast<Long>(BlockLength)) {
            const size_t n = static_cast<size_t>(std::min<Long>(static_cast<Long>(BlockLength), samples - b0));
            if (!evaluateBlock(c, g, b0, n, script)) {
                state.arrays.pIsErrorFree[static_cast<size_t>(c)] = 0;
                break;
            }
        }
    }
    for (Long s = 0; s < samples && flag == 1; ++s)
        linking(c, s);
}

bool ScriptChromosomes::complete()
{
    WorkingArrays& a = state.arrays;
    const Long levels = state.dims.nLevels;
    const Long width = state.dims.levelWidth;
    const Long lastFunction = state.symbols.nFunctions;
    for (Long level = 0; level + 1 < levels; ++level) {
        const Long* parentRef = a.parseTreeRef(static_cast<size_t>(level));
        const Long* childRef = a.parseTreeRef(static_cast<size_t>(level + 1));
        Long children = 0;
        for (Long i = 0; i < width && parentRef[i] != 0; ++i) {
            if (!IsFunctionNode(parentRef[i], lastFunction))
                continue;
            const auto f = static_cast<size_t>(parentRef[i] - 1);
            // A script function called with another count of arguments than its node takes.
            const SymbolRecord* entry = FindFunctionRecord(state.symbols.functionNumber[f]);
            if (entry != nullptr && entry->ItemType == ftDDF && entry->Arity != state.symbols.functionArity[f])
                return false;
            children += state.symbols.functionArity[f];
        }
        if (children > width)
            return false;
        for (Long j = 0; j < children; ++j)
            if (childRef[j] == 0)
                return false;
    }
    // The last level holds leaves alone.
    const Long* last = a.parseTreeRef(static_cast<size_t>(levels - 1));
    for (Long i = 0; i < width && last[i] != 0; ++i)
        if (IsFunctionNode(last[i], lastFunction))
            return false;
    return true;
}

bool ScriptChromosomes::evaluateBlock(Long c, Long g, Long b0, size_t n, platform::ScriptHost& script)
{
    pending_ = PendingStop{};
    const size_t limit = evaluateTree(c, g, b0, n, script);
    // A call stopped at a limit on a sample past the first failure is one that a call per sample
    // would never have made.
    if (pending_.loop != nullptr && pending_.at == limit)
        pending_.loop->keepStop(pending_.stop);
    pending_ = PendingStop{};
    if (limit == 0)
        return false;
    const double* root = values_.data() + static_cast<size_t>(rootSlot_) * BlockLength;
    for (size_t k = 0; k < limit; ++k)
        state.arrays.geneValue(static_cast<size_t>(b0) + k, static_cast<size_t>(g)) = root[k];
    return limit == n;
}

size_t ScriptChromosomes::evaluateTree(Long c, Long g, Long b0, size_t n, platform::ScriptHost& script)
{
    WorkingArrays& a = state.arrays;
    const SymbolDomains d = CurrentSymbolDomains();
    const SymbolTables& t = state.symbols;
    const Long levels = state.dims.nLevels;
    const Long width = state.dims.levelWidth;

    // Each node of the tree gets a slot of n values.
    slots_.assign(static_cast<size_t>(levels * width), -1);
    Long nodes = 0;
    for (Long level = 0; level < levels; ++level) {
        const Long* ref = a.parseTreeRef(static_cast<size_t>(level));
        for (Long i = 0; i < width && ref[i] != 0; ++i)
            slots_[static_cast<size_t>(level * width + i)] = nodes++;
    }
    if (values_.size() < static_cast<size_t>(nodes) * BlockLength)
        values_.resize(static_cast<size_t>(nodes) * BlockLength);
    const auto slot = [&](Long level, Long i) {
        return values_.data() + static_cast<size_t>(slots_[static_cast<size_t>(level * width + i)]) * BlockLength;
    };

    // The first sample that fails: every later node is computed on the samples before it alone,
    // as the per-sample order computes them.
    size_t limit = n;

    // Leaves first, level by level and left to right, each with its position of the Dc domain.
    Long dc = g * state.dims.geneLength + state.settings.Head + state.dims.tailLength;
    for (Long level = 0; level < levels; ++level) {
        const Long* ref = a.parseTreeRef(static_cast<size_t>(level));
        for (Long i = 0; i < width && ref[i] != 0; ++i) {
            if (IsFunctionNode(ref[i], d.lastFunction))
                continue;
            double* out = slot(level, i);
            Long next = dc;
            for (size_t k = 0; k < limit; ++k) {
                next = dc;
                out[k] = LeafValue(ref[i], c, g, b0 + static_cast<Long>(k), d, next);
                if (!std::isfinite(out[k]))
                    limit = k;
            }
            if (limit == 0)
                return 0;
            dc = next;
        }
    }

    // Function nodes from the deepest level up.
    const double* children[64];
    std::vector<const double*> manyChildren;
    const auto row = [&a](Long level) { return a.parseTreeRef(static_cast<size_t>(level)); };
    const auto arity = [&t](Long f) { return t.functionArity[static_cast<size_t>(f)]; };
    const bool evaluated =
        ForEachFunctionNode(row, levels, width, d.lastFunction, arity, [&](Long level, Long i, Long j, Long f) {
            const Long count = arity(f);
            const double** args = children;
            if (count > 64) {
                manyChildren.resize(static_cast<size_t>(count));
                args = manyChildren.data();
            }
            for (Long k = 0; k < count; ++k)
                args[k] = slot(level + 1, j + k);
            limit = evaluateNode(t.functionNumber[static_cast<size_t>(f)], count, args, slot(level, i), limit, script);
            return limit > 0;
        });
    if (!evaluated)
        return 0;
    rootSlot_ = slots_[0];
    return limit;
}

size_t ScriptChromosomes::evaluateNode(Long function, Long arity, const double* const* children, double* out,
                                       size_t limit, platform::ScriptHost& script)
{
    const auto width = static_cast<size_t>(arity);
    const SymbolRecord* entry = FindFunctionRecord(function);
    if (entry == nullptr || entry->ItemType != ftDDF) {
        inputs_.resize(std::max<size_t>(width, 1));
        for (size_t k = 0; k < limit; ++k) {
            for (size_t i = 0; i < width; ++i)
                inputs_[i] = children[i][k];
            out[k] = calculadora(function, inputs_.data());
            if (!std::isfinite(out[k]))
                return k;
        }
        return limit;
    }

    // The arguments as the script reads them from the text of a call.
    inputs_.resize(limit * width);
    for (size_t k = 0; k < limit; ++k)
        for (size_t i = 0; i < width; ++i)
            inputs_[k * width + i] = rounded_(children[i][k]);
    platform::ScriptSampleLoop& calls = loop(*entry, script);
    calls.setInputs(inputs_.data(), limit, width);
    for (size_t from = 0; from < limit;) {
        const platform::ScriptSampleLoop::Stop stop = calls.run(out, from, limit, 1, false);
        if (stop.at >= limit)
            break;
        if (stop.failed && stop.result.stop != platform::ScriptStop::None)
            pending_ = PendingStop{stop.result.stop, stop.at, &calls};  // any earlier one is past it
        if (stop.failed)
            return stop.at;
        const std::optional<double> value = platform::scriptValueToDouble(stop.value);
        if (!value || !std::isfinite(*value))
            return stop.at;
        out[stop.at] = *value;
        from = stop.at + 1;
    }
    return limit;
}

platform::ScriptSampleLoop& ScriptChromosomes::loop(const SymbolRecord& entry, platform::ScriptHost& script)
{
    std::unique_ptr<platform::ScriptSampleLoop>& made = loops_[entry.Id];
    if (!made || !made->madeFor(script))
        made = std::make_unique<platform::ScriptSampleLoop>(
            script, CallBody(entry.Arity), QJSValue(QString::fromStdString(entry.Symbol)), CallPrologue);
    return *made;
}

}  // namespace engine
