#include "FastEvaluator.h"

#include "BlockKernels.h"
#include "CompiledGene.h"
#include "EngineState.h"
#include "GeneExpression.h"
#include "ModelEvaluation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// Samples per block: the buffers of a chromosome's nodes stay in the first-level cache.
constexpr size_t BlockLength = 256;
// Chromosomes whose outputs are written together, a row of pResultadoMultigenes at a time.
constexpr size_t GroupSize = 8;

// Set by the engine's tests: every evaluation goes to the per-sample evaluator.
bool referenceOnly = false;

bool IsLinkingCharacter(char c)
{
    return c == '+' || c == '-' || c == '*' || c == '/';
}

// One linking step as linking() takes it, with v the value of the next gene.
template <char Op>
inline double LinkStep(double output, double v)
{
    if constexpr (Op == '+')
        return v + output;
    else if constexpr (Op == '-')
        return output - v;
    else if constexpr (Op == '*')
        return v * output;
    else
        return output / v;
}

template <char Op>
void LinkGenes(const double* const* genes, size_t count, double* __restrict out, size_t n)
{
    std::memcpy(out, genes[0], n * sizeof(double));
    for (size_t g = 1; g < count; ++g) {
        const double* __restrict v = genes[g];
        for (size_t k = 0; k < n; ++k)
            out[k] = LinkStep<Op>(out[k], v[k]);
    }
}

// The first sample whose linking meets a non-finite value and that value; n when there is none.
template <char Op>
size_t FirstLinkFailure(const double* const* genes, size_t count, size_t n, double& value)
{
    for (size_t k = 0; k < n; ++k) {
        double output = genes[0][k];
        for (size_t g = 1; g < count; ++g) {
            output = LinkStep<Op>(output, genes[g][k]);
            if (!std::isfinite(output)) {
                value = output;
                return k;
            }
        }
    }
    return n;
}

// Calls f.template operator()<Op>() for a linking character of the four.
template <typename F>
auto WithLinking(char linking, F f)
{
    switch (linking) {
    case '+':
        return f.template operator()<'+'>();
    case '-':
        return f.template operator()<'-'>();
    case '*':
        return f.template operator()<'*'>();
    default:
        return f.template operator()<'/'>();
    }
}

// A compiled node with its argument pointers for block 0; a column argument moves with the block.
struct BoundNode {
    const double* args[MaxArity] = {};
    bool moves[MaxArity] = {};
    double* out = nullptr;
    Long function = 0;
    bool check = true;
};

struct BoundValues {
    const double* values = nullptr;
    bool moves = false;
};

// What one chromosome evaluated in blocks leaves to write: its first `written` staged outputs and,
// when its linking failed, the value at sample `written`.
struct StagedOutputs {
    size_t written = 0;
    bool linkFailed = false;
    double failedValue = 0.0;
};

}  // namespace

class BlockEvaluator::Workspace {
public:
    // Takes the run as it is loaded now: its sizes, function table and samples.
    void prepare(bool scriptCalls)
    {
        context_ = CurrentCompileContext(scriptCalls);
        samples_ = static_cast<size_t>(std::max<Long>(state.settings.nSamples, 0));
        genes_.resize(static_cast<size_t>(std::max<Long>(state.settings.Genes, 0)));
        usable_ = runSuitsBlocks();
        if (usable_)
            takeColumns();
    }

    bool usable() const { return usable_; }

    // Expresses and compiles every gene of chromosome c.
    bool compile(Long c)
    {
        for (size_t g = 0; g < genes_.size(); ++g) {
            ExpressGene(c, static_cast<Long>(g));
            if (!CompileExpressedGene(context_, c, static_cast<Long>(g), genes_[g]))
                return false;
        }
        return true;
    }

    // The compiled chromosome c: sets its flag as EvaluateChromosome would and stages its outputs
    // in `staged`, to be written as the result says.
    StagedOutputs evaluateChromosome(Long c, double* staged)
    {
        uint8_t& flag = state.arrays.pIsErrorFree[static_cast<size_t>(c)];
        StagedOutputs result;
        if (samples_ == 0)
            return result;
        if (failsEverywhere()) {
            flag = 0;
            return result;
        }
        bind();
        const char linking = state.settings.LinkingFunction;
        size_t linkFailure = samples_;
        for (size_t b0 = 0; b0 < samples_; b0 += BlockLength) {
            const size_t n = std::min(BlockLength, samples_ - b0);
            for (size_t g = 0; g < genes_.size(); ++g) {
                if (!runGene(g, b0, n)) {
                    flag = 0;
                    return result;
                }
            }
            if (linkFailure == samples_)
                linkFailure = link(linking, b0, n, staged, result.failedValue);
        }
        result.written = linkFailure;
        if (linkFailure < samples_) {
            result.linkFailed = true;
            flag = 0;
            if constexpr (!WithConstants)
                result.failedValue = 0.0;
        }
        return result;
    }

    // The compiled genes of slot 0 sample by sample: bit g of failedGenes[s] tells whether gene g
    // meets a non-finite value on sample s; the finite values go to pResultadoGene.
    void evaluateModelGenes(std::vector<uint64_t>& failedGenes)
    {
        WorkingArrays& a = state.arrays;
        failedGenes.assign(samples_, 0);
        if (samples_ == 0)
            return;
        bind();
        uint8_t failed[BlockLength];
        for (size_t b0 = 0; b0 < samples_; b0 += BlockLength) {
            const size_t n = std::min(BlockLength, samples_ - b0);
            for (size_t g = 0; g < genes_.size(); ++g) {
                const CompiledGene& gene = genes_[g];
                std::fill_n(failed, n, static_cast<uint8_t>(gene.leafWithoutValue));
                for (const Long k : gene.columns)
                    if (columnFinite_[static_cast<size_t>(k)] == 0)
                        MarkNonFinite(column(k) + b0, n, failed);
                runGeneMarking(g, b0, n, failed);
                const double* values = at(roots_[g], b0);
                for (size_t k = 0; k < n; ++k) {
                    failedGenes[b0 + k] |= static_cast<uint64_t>(failed[k]) << g;
                    if (failed[k] == 0)
                        a.geneValue(b0 + k, g) = values[k];
                }
            }
        }
    }

    size_t samples() const { return samples_; }

    // Staging rows for `count` chromosomes.
    double* staging(size_t count)
    {
        staging_.resize(count * samples_);
        return staging_.data();
    }

private:
    // Blocks give the reference's values when every tree fits its levels and every leaf's samples
    // are there to read.
    bool runSuitsBlocks() const
    {
        const RunSettings& s = state.settings;
        return state.dims.nLevels >= s.Head + 1 && state.sampleMatrix.rows() >= static_cast<Long>(samples_) &&
               state.sampleMatrix.width() > s.nTerminals &&
               (state.symbols.nUDFs == 0 ||
                state.pValuesUDFs.size() >= samples_ * static_cast<size_t>(UserFunctionStride));
    }

    // The inputs, then the user functions, one column each, and whether each is finite throughout.
    void takeColumns()
    {
        const Long terminals = state.settings.nTerminals;
        const Long columns = terminals + state.symbols.nUDFs;
        columns_.resize(static_cast<size_t>(columns) * samples_);
        columnFinite_.assign(static_cast<size_t>(columns), 1);
        for (size_t s = 0; s < samples_; ++s) {
            const double* row = state.sampleMatrix.row(static_cast<Long>(s));
            for (Long k = 0; k < terminals; ++k)
                column(k)[s] = row[k];
            const double* udfs = state.pValuesUDFs.data() + s * UserFunctionStride;
            for (Long u = 0; u < state.symbols.nUDFs; ++u)
                column(terminals + u)[s] = udfs[u];
        }
        for (Long k = 0; k < columns; ++k)
            columnFinite_[static_cast<size_t>(k)] = AnyNonFinite(column(k), samples_) ? 0 : 1;
    }

    double* column(Long k) { return columns_.data() + static_cast<size_t>(k) * samples_; }

    // Some gene fails on every sample: a leaf without a value. Or a column that it reads is not
    // finite on some sample, which fails too: every sample is evaluated unless a node fails first.
    bool failsEverywhere() const
    {
        for (const CompiledGene& gene : genes_) {
            if (gene.leafWithoutValue)
                return true;
            for (const Long k : gene.columns)
                if (columnFinite_[static_cast<size_t>(k)] == 0)
                    return true;
        }
        return false;
    }

    // Gives every gene slots and constant blocks of its own and binds the argument pointers.
    void bind()
    {
        size_t slots = 0;
        size_t constants = 0;
        for (const CompiledGene& gene : genes_) {
            slots += static_cast<size_t>(gene.slotCount);
            constants += gene.constants.size();
        }
        const size_t fill = std::min(BlockLength, samples_);
        slotValues_.resize(slots * BlockLength);
        constantValues_.resize(constants * BlockLength);
        bound_.clear();
        geneStart_.clear();
        roots_.clear();
        size_t slotBase = 0;
        size_t constantBase = 0;
        for (const CompiledGene& gene : genes_) {
            for (size_t i = 0; i < gene.constants.size(); ++i)
                std::fill_n(constantValues_.data() + (constantBase + i) * BlockLength, fill, gene.constants[i]);
            const auto bindOperand = [&](const Operand& o) -> BoundValues {
                switch (o.kind) {
                case Operand::Kind::Slot:
                    return {slotValues_.data() + (slotBase + static_cast<size_t>(o.index)) * BlockLength, false};
                case Operand::Kind::Column:
                    return {column(o.index), true};
                default:
                    return {constantValues_.data() + (constantBase + static_cast<size_t>(o.index)) * BlockLength, false};
                }
            };
            geneStart_.push_back(bound_.size());
            for (const CompiledNode& node : gene.nodes) {
                BoundNode b;
                for (Long i = 0; i < node.arity; ++i) {
                    const BoundValues arg = bindOperand(node.args[static_cast<size_t>(i)]);
                    b.args[i] = arg.values;
                    b.moves[i] = arg.moves;
                }
                b.out = slotValues_.data() + (slotBase + static_cast<size_t>(node.slot)) * BlockLength;
                b.function = node.function;
                b.check = node.check;
                bound_.push_back(b);
            }
            roots_.push_back(bindOperand(gene.root));
            slotBase += static_cast<size_t>(gene.slotCount);
            constantBase += gene.constants.size();
        }
        geneStart_.push_back(bound_.size());
    }

    static const double* at(const BoundValues& v, size_t b0) { return v.moves ? v.values + b0 : v.values; }

    static void argumentsAt(const BoundNode& node, size_t b0, const double** args)
    {
        for (size_t k = 0; k < MaxArity; ++k)
            args[k] = node.moves[k] ? node.args[k] + b0 : node.args[k];
    }

    // Runs gene g on samples b0 … b0 + n − 1: false at the first checked node with a non-finite
    // value.
    bool runGene(size_t g, size_t b0, size_t n)
    {
        for (size_t i = geneStart_[g]; i < geneStart_[g + 1]; ++i) {
            const BoundNode& node = bound_[i];
            const double* args[MaxArity];
            argumentsAt(node, b0, args);
            if (!node.check)
                ApplyFunction(node.function, args, node.out, n);
            else if (ApplyFunctionChecked(node.function, args, node.out, n))
                return false;
        }
        return true;
    }

    // Runs gene g on samples b0 … b0 + n − 1, marking in `failed` the samples on which a checked
    // node is not finite.
    void runGeneMarking(size_t g, size_t b0, size_t n, uint8_t* failed)
    {
        for (size_t i = geneStart_[g]; i < geneStart_[g + 1]; ++i) {
            const BoundNode& node = bound_[i];
            const double* args[MaxArity];
            argumentsAt(node, b0, args);
            ApplyFunction(node.function, args, node.out, n);
            if (node.check)
                MarkNonFinite(node.out, n, failed);
        }
    }

    // Links the genes of the block into the staged outputs: the first sample whose linking meets a
    // non-finite value (with that value), or samples_ when there is none.
    size_t link(char linking, size_t b0, size_t n, double* staged, double& failedValue)
    {
        const double* genes[MaxGenes] = {};
        for (size_t g = 0; g < genes_.size(); ++g)
            genes[g] = at(roots_[g], b0);
        double* out = staged + b0;
        if (genes_.size() == 1) {
            std::memcpy(out, genes[0], n * sizeof(double));  // one gene: its values, unchecked
            return samples_;
        }
        return WithLinking(linking, [&]<char Op>() {
            LinkGenes<Op>(genes, genes_.size(), out, n);
            if (!AnyNonFinite(out, n))
                return samples_;
            return b0 + FirstLinkFailure<Op>(genes, genes_.size(), n, failedValue);
        });
    }

    CompileContext context_;
    size_t samples_ = 0;
    bool usable_ = false;
    std::vector<CompiledGene> genes_;
    std::vector<double> columns_;
    std::vector<uint8_t> columnFinite_;
    std::vector<double> slotValues_;
    std::vector<double> constantValues_;
    std::vector<BoundNode> bound_;
    std::vector<size_t> geneStart_;
    std::vector<BoundValues> roots_;
    std::vector<double> staging_;
};

namespace {

// Writes the staged outputs of chromosomes c0 … c0 + count − 1 into pResultadoMultigenes; a row at
// a time when all of them wrote every sample.
void WriteStaged(size_t c0, size_t count, const StagedOutputs* results, const double* staged, size_t samples)
{
    WorkingArrays& a = state.arrays;
    bool whole = true;
    for (size_t j = 0; j < count; ++j)
        whole = whole && results[j].written == samples;
    if (whole) {
        for (size_t s = 0; s < samples; ++s) {
            double* row = &a.modelOutput(s, c0);
            for (size_t j = 0; j < count; ++j)
                row[j] = staged[j * samples + s];
        }
        return;
    }
    for (size_t j = 0; j < count; ++j) {
        const StagedOutputs& r = results[j];
        for (size_t s = 0; s < r.written; ++s)
            a.modelOutput(s, c0 + j) = staged[j * samples + s];
        if (r.linkFailed)
            a.modelOutput(r.written, c0 + j) = r.failedValue;
    }
}

}  // namespace

BlockEvaluator::BlockEvaluator() : workspace_(std::make_unique<Workspace>()) {}

BlockEvaluator::~BlockEvaluator() = default;

void BlockEvaluator::evaluatePopulation(platform::ScriptHost* script)
{
    if (referenceOnly) {
        EvaluatePopulation(script);
        return;
    }
    std::vector<uint8_t>& flags = state.arrays.pIsErrorFree;
    std::fill(flags.begin(), flags.end(), 1);
    Workspace& w = *workspace_;
    w.prepare(script != nullptr);
    // Another linking character writes its message for every sample: the reference does that.
    const bool blocks =
        w.usable() && (state.settings.Genes == 1 || IsLinkingCharacter(state.settings.LinkingFunction));
    const size_t chromosomes = static_cast<size_t>(std::max<Long>(state.settings.Chromosomes, 0));
    double* staged = w.staging(blocks ? GroupSize : 0);
    StagedOutputs results[GroupSize];
    for (size_t c0 = 0; c0 < chromosomes; c0 += GroupSize) {
        const size_t count = std::min(GroupSize, chromosomes - c0);
        for (size_t j = 0; j < count; ++j) {
            const Long c = static_cast<Long>(c0 + j);
            results[j] = StagedOutputs{};
            if (blocks && w.compile(c))
                results[j] = w.evaluateChromosome(c, staged + j * w.samples());
            else
                EvaluateChromosome(c, script);  // writes its own outputs
        }
        WriteStaged(c0, count, results, staged, w.samples());
    }
}

bool BlockEvaluator::evaluateModelGenes(platform::ScriptHost* script, std::vector<uint64_t>& failedGenes)
{
    if (referenceOnly)
        return false;
    Workspace& w = *workspace_;
    w.prepare(script != nullptr);
    if (!w.usable() || !w.compile(0))
        return false;
    w.evaluateModelGenes(failedGenes);
    return true;
}

void EvaluatePopulationInBlocks(platform::ScriptHost* script)
{
    BlockEvaluator().evaluatePopulation(script);
}

bool EvaluateModelGenesInBlocks(platform::ScriptHost* script, std::vector<uint64_t>& failedGenes)
{
    return BlockEvaluator().evaluateModelGenes(script, failedGenes);
}

namespace testhook {
void UseReferenceEvaluation(bool reference)
{
    referenceOnly = reference;
}
}  // namespace testhook

}  // namespace engine
