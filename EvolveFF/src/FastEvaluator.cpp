#include "FastEvaluator.h"

#include "BlockKernels.h"
#include "BuiltInForms.h"
#include "CacheLineBuffer.h"
#include "Chromosome.h"
#include "CompiledGene.h"
#include "EngineState.h"
#include "Fitness.h"
#include "GeneExpression.h"
#include "GeneLayout.h"
#include "GenerationPhases.h"
#include "GroupOutputs.h"
#include "ModelEvaluation.h"
#include "NativeChromosomes.h"
#include "NativeFunctions.h"
#include "PopulationFitness.h"
#include "ProcessorVectors.h"
#include "ScriptGenes.h"
#include "SharingPace.h"
#include "UsableCores.h"
#include "WorkerPool.h"

#include <time.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cassert>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace engine {

namespace {

// Samples per block: the buffers of a chromosome's nodes stay in the nearest caches, and a block
// is long enough for the choice of loop per node not to count.
constexpr size_t BlockLength = 512;
// Doubles from one block buffer to the next: a cache line more than a block, so that no two
// buffers lie a multiple of 4 kB apart (a load from one would wait for a store to the other).
constexpr size_t BufferStride = BlockLength + 8;
// The largest samples (values of the matrix and of the user functions, 1 MB) whose copy the
// evaluator keeps, so that a pass over the same samples need not take their columns again.
constexpr size_t KeptSampleValues = size_t{1} << 17;
// Chromosomes evaluated together, whose outputs make a line of a row of pResultadoMultigenes.
constexpr size_t GroupSize = LineGroup;
// The most values of derived columns (SampleColumns) that a pass holds: 32 MB.
constexpr size_t DerivedValues = size_t{1} << 22;

// CPU time of the calling thread.
int64_t ThreadNanoseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Set by the engine's tests and benchmarks: every evaluation goes to the per-sample evaluator.
bool referenceOnly = false;

// Arithmetic chromosomes run as machine code wherever the processor runs it, from the first sample
// on (the benchmarks set it false to measure the compiled nodes alone). The code is as wide as the
// processor's vectors, and so are the compiled nodes it competes with (one level,
// ProcessorVectors(), decides both, and the lines and fitness sums around them): code of eight
// lanes that writes lines beside nodes in AVX-512F, code of four lanes, one chromosome at a time,
// beside nodes in AVX2 (in SSE2 where the processor has AVX alone). Machine code against compiled
// nodes alone, times faster, in one evaluation of population 100 (BM_Evaluation, + - * /) at 20,
// 100, 300, 1,000 and 100,000 samples and in the generations of evolutions of population 500 (head
// 10, 3 genes; BM_SmallRuns) at 20, 100, 300, 1,000 and 3,000, on one pinned core of a shared
// x86-64 virtual machine with AVX-512F, as it is and capped (SOLVENAR_BENCH_VECTORS=avx2, avx),
// medians of 7 runs, each run moving about 5-10 % (generations on few samples up to 15 %):
// - eight lanes, AVX-512F: evaluation plain 1.28, 1.32, 1.49, 1.85, 2.30; constants 1.32, 1.48,
//   1.84, 2.15, 2.30; generations plain 1.27, 1.27, 1.38, 1.62, 1.85; constants 1.30, 1.37, 1.52,
//   1.74, 1.88.
// - four lanes, AVX2: evaluation plain 1.28, 1.32, 1.43, 1.69, 1.77; constants 1.34, 1.45, 1.69,
//   1.84, 1.77; generations plain 0.97, 1.00, 1.07, 1.29, 1.39; constants 1.04, 1.05, 1.19, 1.35,
//   1.38. On a processor without AVX-512 (AVX2 and FMA, x86-64 family 25), evaluation plain 1.29,
//   1.31, 1.42 and 1.67 at 20 to 1,000 samples.
// - four lanes beside SSE2 nodes, AVX: evaluation plain 1.34, 1.68, 2.36, 3.02, 3.42; constants
//   1.41, 1.78, 2.55, 3.07, 3.33; generations plain 0.98, 1.11, 1.37, 1.73, 1.94; constants 1.07,
//   1.14, 1.44, 1.73, 1.91.
// Machine code pays from the first sample in evaluations at every level and build; in the
// generations of four lanes on 20 to 100 samples it runs about even with the compiled nodes, and
// pays from there on: one path serves every run.
bool nativeUsed = true;

bool IsLinkingCharacter(char c)
{
    return c == '+' || c == '-' || c == '*' || c == '/';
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

// The samples of a pass as columns: the inputs, then the user functions, one column each, whether
// each is finite throughout, and the targets with their zeros counted. Every thread of a pass reads
// the same.
class SampleColumns {
public:
    // Takes the run as it is loaded now: false, taking nothing, where blocks cannot serve it.
    bool take()
    {
        samples_ = static_cast<size_t>(std::max<Long>(state.settings.nSamples, 0));
        taken_ = runSuitsBlocks();
        if (taken_) {
            takeColumns();
            deriveColumns();
            targets_.takeMoments();
        }
        return taken_;
    }

    // Whether the last call took samples of the matrix's place and shape now.
    bool sameShape() const
    {
        const RunSettings& s = state.settings;
        return taken_ && takenSamples_ == static_cast<size_t>(std::max<Long>(s.nSamples, 0)) &&
               takenTerminals_ == s.nTerminals && takenColumns_ == s.nTerminals + state.symbols.nUDFs &&
               takenRows_ == FirstRow() && takenWidth_ == state.sampleMatrix.width();
    }

    size_t samples() const { return samples_; }
    size_t stride() const { return columnStride_; }
    const double* data() const { return columns_.data(); }
    // Column k: a sample column, or a derived one after them.
    const double* column(Long k) const { return columns_.data() + static_cast<size_t>(k) * columnStride_; }
    // Whether each column, sample columns and derived ones, is finite on every sample.
    const std::vector<uint8_t>& finite() const { return columnFinite_; }
    // The derived columns of the columns taken.
    const DerivedColumns& derived() const { return derived_; }
    // The targets of the loaded set, one after the other.
    const PassTargets& targets() const { return targets_; }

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

    // The columns and the targets, kept from the last call while the samples and the values of
    // the user functions are those it took, bit for bit: an evolution's passes take the same.
    // Only samples of at most KeptSampleValues values are compared with a copy; larger ones are
    // taken anew, which costs little beside their pass and holds no second copy in memory.
    void takeColumns()
    {
        const Long terminals = state.settings.nTerminals;
        const Long columns = terminals + state.symbols.nUDFs;
        if (!sameSamples(terminals, columns))
            copyColumns(terminals, columns);
        takenRows_ = FirstRow();
        takenWidth_ = state.sampleMatrix.width();
    }

    // Whether the columns taken last hold the samples of `columns` columns as they are now.
    bool sameSamples(Long terminals, Long columns)
    {
        const size_t matrixValues = samples_ * static_cast<size_t>(state.sampleMatrix.width());
        const size_t udfValues = state.symbols.nUDFs > 0 ? samples_ * UserFunctionStride : 0;
        const double* matrix = samples_ > 0 ? state.sampleMatrix.row(0) : nullptr;
        const bool same = takenColumns_ == columns && takenTerminals_ == terminals && takenSamples_ == samples_ &&
                          takenMatrix_.size() == matrixValues && takenUdfs_.size() == udfValues &&
                          SameBits(takenMatrix_.data(), matrix, matrixValues) &&
                          SameBits(takenUdfs_.data(), state.pValuesUDFs.data(), udfValues);
        if (same)
            return true;
        takenColumns_ = -1;  // until the copy is complete
        if (matrixValues + udfValues > KeptSampleValues) {
            std::vector<double>().swap(takenMatrix_);
            std::vector<double>().swap(takenUdfs_);
            return false;
        }
        takenMatrix_.assign(matrix, matrix + matrixValues);
        takenUdfs_.assign(state.pValuesUDFs.data(), state.pValuesUDFs.data() + udfValues);
        return false;
    }

    static const double* FirstRow() { return state.sampleMatrix.rows() > 0 ? state.sampleMatrix.row(0) : nullptr; }

    static bool SameBits(const double* a, const double* b, size_t n)
    {
        return n == 0 || std::memcmp(a, b, n * sizeof(double)) == 0;
    }

    // Copies the columns in place of those taken before. The derived columns after them stay
    // where every sample is the one they were made of, bit for bit: a pass over samples too large
    // to keep a copy of takes them anew, but need not derive them anew.
    void copyColumns(Long terminals, Long columns)
    {
        const size_t stride = WholeLines(samples_);
        const std::array<size_t, 3> layout{static_cast<size_t>(columns), static_cast<size_t>(terminals), samples_};
        // Compared only where there are derived columns to keep.
        const bool compare =
            derivedReady_ && !derivedFunctions_.empty() && stride == columnStride_ && layout == derivedLayout_;
        columnStride_ = stride;
        const size_t values = static_cast<size_t>(columns) * columnStride_;
        if (!compare || columns_.size() < values)
            columns_.resize(values);
        columnFinite_.resize(std::max(columnFinite_.size(), static_cast<size_t>(columns)));
        targets_.values.resize(samples_);
        uint64_t differences = 0;
        const auto put = [&differences, compare](double& place, double value) {
            if (compare)
                differences |= std::bit_cast<uint64_t>(place) ^ std::bit_cast<uint64_t>(value);
            place = value;
        };
        for (size_t s = 0; s < samples_; ++s) {
            const double* row = state.sampleMatrix.row(static_cast<Long>(s));
            targets_.values[s] = row[terminals];
            for (Long k = 0; k < terminals; ++k)
                put(writableColumn(k)[s], row[k]);
            const double* udfs = state.pValuesUDFs.data() + s * UserFunctionStride;
            for (Long u = 0; u < state.symbols.nUDFs; ++u)
                put(writableColumn(terminals + u)[s], udfs[u]);
        }
        targets_.valuesChanged();
        for (Long k = 0; k < columns; ++k) {
            columnFinite_[static_cast<size_t>(k)] = AnyNonFinite(writableColumn(k), samples_) ? 0 : 1;
            // The padding repeats the last sample: machine code reads whole steps of samples.
            if (samples_ > 0)
                std::fill(writableColumn(k) + samples_, writableColumn(k) + columnStride_,
                          writableColumn(k)[samples_ - 1]);
        }
        takenColumns_ = columns;
        takenTerminals_ = terminals;
        takenSamples_ = samples_;
        derivedReady_ = compare && differences == 0;
        derivedLayout_ = layout;
    }

    double* writableColumn(Long k) { return columns_.data() + static_cast<size_t>(k) * columnStride_; }

    // The run's built-ins of one argument made of elementary functions, once each, in the order
    // of its function table.
    static std::vector<Long> DerivableFunctions()
    {
        std::vector<Long> numbers;
        const SymbolTables& t = state.symbols;
        for (Long f = 0; f < t.nFunctions; ++f) {
            const Long number = t.functionNumber[static_cast<size_t>(f)];
            if (HasForm(number) && NativeFunctionArity(number) == 1 && t.functionArity[static_cast<size_t>(f)] == 1 &&
                std::find(numbers.begin(), numbers.end(), number) == numbers.end())
                numbers.push_back(number);
        }
        return numbers;
    }

    // The values of those built-ins on every sample column, then on every such derived column, as
    // columns after the sample columns (up to DerivedValues values): a node of such a function of
    // a leaf, or of such a node of a leaf, reads its column instead of computing its values once
    // per chromosome. They are computed by the kernels that would compute the node, so they are
    // its values bit for bit; kept while the columns and the functions are those they were made of.
    void deriveColumns()
    {
        const std::vector<Long> functions = DerivableFunctions();
        if (derivedReady_ && functions == derivedFunctions_)
            return;
        derivedFunctions_ = functions;
        const size_t columns = static_cast<size_t>(takenColumns_);
        const size_t budget = columnStride_ > 0 ? DerivedValues / columnStride_ : 0;
        const size_t first = std::min(functions.size() * columns, budget);
        const size_t all = columns + first + std::min(functions.size() * first, budget - first);
        columnFinite_.resize(columns);
        columns_.resize(all * columnStride_);
        derived_.perNumber = static_cast<Long>(columns + first);
        derived_.columns.assign(static_cast<size_t>(NativeFunctionCount * derived_.perNumber), -1);
        const BlockKernels& kernels = KernelsOf(ProcessorVectors());
        auto next = static_cast<Long>(columns);
        for (Long argument = 0; argument < derived_.perNumber; ++argument)
            for (size_t f = 0; f < functions.size() && static_cast<size_t>(next) < all; ++f, ++next) {
                double* out = writableColumn(next);
                const double* args[MaxArity] = {column(argument)};
                kernels.function(functions[f], args, out, samples_);
                columnFinite_.push_back(AnyNonFinite(out, samples_) ? 0 : 1);
                if (samples_ > 0)
                    std::fill(out + samples_, out + columnStride_, out[samples_ - 1]);
                derived_.columns[static_cast<size_t>(functions[f] * derived_.perNumber + argument)] = next;
            }
        derivedReady_ = true;
    }

    size_t samples_ = 0;
    bool taken_ = false;  // the last call took the samples
    LineBuffer columns_;
    size_t columnStride_ = 0;
    // What the columns were taken from: the column count (-1 for none), inputs, samples, the
    // matrix's first row and width, and a copy of the sample matrix's rows and of the user
    // functions' values.
    Long takenColumns_ = -1;
    Long takenTerminals_ = -1;
    size_t takenSamples_ = 0;
    const double* takenRows_ = nullptr;
    Long takenWidth_ = 0;
    std::vector<double> takenMatrix_;
    std::vector<double> takenUdfs_;
    PassTargets targets_;
    std::vector<uint8_t> columnFinite_;
    // The functions of the derived columns (in order, each on every sample column; the columns
    // follow the sample columns in columns_) and where each is.
    std::vector<Long> derivedFunctions_;
    DerivedColumns derived_;
    bool derivedReady_ = false;
    std::array<size_t, 3> derivedLayout_{};  // the columns, inputs and samples they were made of
};

}  // namespace

class BlockEvaluator::Workspace {
public:
    // Takes the run as it is loaded now: its sizes, function table and samples. Arithmetic nodes
    // take in their arithmetic children unless the nodes are checked sample by sample.
    void prepare(const SampleColumns& columns, bool usable, bool scriptCalls, bool bySample)
    {
        sampleColumns_ = &columns;
        context_ = CurrentCompileContext(scriptCalls, !bySample);
        context_.derived = columns.derived();
        kernels_ = &KernelsOf(ProcessorVectors());
        // The code as wide as the processor runs now (the tests and benchmarks may cap it).
        if (native_->width() != NativeChromosomes::Widest())
            native_ = std::make_unique<NativeChromosomes>();
        native_->clear();
        nativeRead_ = false;
        nativeMember_.fill(false);
        samples_ = columns.samples();
        genes_ = static_cast<size_t>(std::max<Long>(state.settings.Genes, 0));
        for (Member& m : members_)
            m.genes.resize(genes_);
        usable_ = usable;
    }

    // Takes the run as prepare() does for a pass over the population, whose outputs go out in
    // lines of blocks.
    void preparePass(const SampleColumns& columns, bool usable, bool scriptCalls)
    {
        prepare(columns, usable, scriptCalls, false);
        outputs_.begin(BlockLength);
    }

    bool usable() const { return usable_; }

    // Lists as member j of the group at c0 of `count` chromosomes chromosome c0 + j where machine
    // code or, where `blocks` serve the pass, its compiled nodes run it (-1 elsewhere and past
    // `count`): bit j is set for each that neither runs.
    uint32_t listMembers(size_t c0, size_t count, bool blocks, Long* members)
    {
        uint32_t others = 0;
        for (size_t j = 0; j < GroupSize; ++j) {
            const Long c = static_cast<Long>(c0 + j);
            members[j] = -1;
            if (j >= count)
                continue;
            if (blocks && (native(c0 + j) || compile(j, c)))
                members[j] = c;
            else
                others |= 1U << j;
        }
        return others;
    }

    // The evaluator of the chromosomes whose function nodes run in the script.
    ScriptChromosomes& scriptChromosomes() { return scriptChromosomes_; }

    // Makes machine code of every chromosome from `first` to `end` − 1 of a pass of `chromosomes`
    // whose nodes are all arithmetic, at once, in place of the code made before. Its members then
    // need no compiling.
    void buildNative(size_t chromosomes, size_t first, size_t end)
    {
        if (!NativeChromosomes::Supported() || !nativeUsed || samples_ == 0)
            return;
        const std::vector<uint8_t>& finite = sampleColumns_->finite();
        native_->begin(chromosomes, finite.size(), sampleColumns_->stride());
        if (!nativeRead_) {
            ReadNativeSymbols(context_, finite, nativeReading_);
            nativeRead_ = true;
        }
        WorkingArrays& a = state.arrays;
        const char linking = state.settings.LinkingFunction;
        for (size_t c = first; c < end; ++c)
            native_->add(c, nativeReading_, a.chromosome(c), WithConstants ? a.constants(c, 0) : nullptr, genes_,
                         linking);
        native_->finish();
    }

    // Whether chromosome c of the pass runs as machine code.
    bool native(size_t c) const { return native_->has(c); }
    size_t nativeCount() const { return native_->count(); }

    // Compiles every gene of chromosome c as member j of the group.
    bool compile(size_t j, Long c)
    {
        Member& m = members_[j];
        for (size_t g = 0; g < genes_; ++g)
            if (!compiler_.compile(context_, c, static_cast<Long>(g), m.genes[g]))
                return false;
        return true;
    }

    // Evaluates the group at c0 of `count` chromosomes, of which those compiled as members are
    // listed in `chromosomes` (member j is chromosome chromosomes[j], -1 for one that the
    // per-sample evaluator has served), block by block, so that every block of the columns serves
    // all of them while it is in the nearest caches. Sets their flags as EvaluateChromosome would
    // and hands every block of outputs to `consumer`.
    void evaluateGroup(size_t c0, size_t count, const Long* chromosomes, GroupConsumer& consumer)
    {
        MemberOutcome outcomes[GroupSize];
        Long listed[GroupSize];
        // Code that writes lines runs a group of the pass's members at once, in their places in
        // the lines.
        const bool groupCode = native_->writesLines() && c0 % GroupSize == 0;
        for (size_t j = 0; j < GroupSize; ++j) {
            listed[j] = chromosomes[j];
            outcomes[j] = MemberOutcome{};
            outcomes[j].fromMatrix = j < count && listed[j] < 0;
            nativeMember_[j] = listed[j] >= 0 && native_->has(static_cast<size_t>(listed[j])) &&
                               (!native_->writesLines() || (groupCode && static_cast<size_t>(listed[j]) == c0 + j));
            if (samples_ > 0 && listed[j] >= 0 && !nativeMember_[j] && failsEverywhere(members_[j])) {
                state.arrays.pIsErrorFree[static_cast<size_t>(listed[j])] = 0;
                listed[j] = -1;
            }
            outcomes[j].writes = listed[j] >= 0;
            outcomes[j].linkFailure = samples_;
        }
        bind(listed);
        const char linking = state.settings.LinkingFunction;
        for (size_t b0 = 0; b0 < samples_; b0 += BlockLength) {
            const size_t n = std::min(BlockLength, samples_ - b0);
            uint32_t written = 0;
            uint32_t failed = 0;
            for (size_t j = 0; j < GroupSize; ++j)
                if (groupCode && nativeMember_[j] && outcomes[j].writes)
                    written |= 1U << j;
            if (written != 0) {
                failed = native_->runGroup(c0, sampleColumns_->data() + b0, outputs_.lineBuffer(), n);
                // Places past the group's chromosomes that have no code (past the population's
                // end) hold the code's 0s.
                for (size_t j = count; j < GroupSize; ++j)
                    if (!native_->has(c0 + j))
                        written |= 1U << j;
            }
            for (size_t j = 0; j < GroupSize; ++j) {
                MemberOutcome& outcome = outcomes[j];
                if (!outcome.writes)
                    continue;
                if (nativeMember_[j]) {
                    const bool notFinite = groupCode ? (failed >> j & 1) != 0
                                                     : native_->run(static_cast<size_t>(listed[j]),
                                                                    sampleColumns_->data() + b0, outputs_.row(j), n);
                    if (!notFinite)
                        continue;
                    // A checked value is not finite on this block: the compiled nodes find where.
                    written &= ~(1U << j);
                    leaveNative(j, listed);
                }
                const Member& m = members_[j];
                if (!runGenes(m, b0, n)) {
                    outcome.writes = false;
                    outcome.genesFailed = true;
                    state.arrays.pIsErrorFree[static_cast<size_t>(listed[j])] = 0;
                    continue;
                }
                if (outcome.linkFailure == samples_) {
                    outcome.linkFailure = link(m, linking, b0, n, outputs_.row(j), outcome.failedValue);
                    if (outcome.linkFailure < samples_ && !WithConstants)
                        outcome.failedValue = 0.0;
                }
            }
            consumer.takeLines(c0, count, b0, n, outputs_.lines(c0, count, b0, n, outcomes, written), outcomes);
        }
        for (size_t j = 0; j < GroupSize; ++j)
            if (outcomes[j].writes && outcomes[j].linkFailure < samples_)
                state.arrays.pIsErrorFree[static_cast<size_t>(listed[j])] = 0;
        consumer.endGroup(c0, count, outcomes);
    }

    // The compiled genes of member 0 (the model in slot 0) sample by sample: bit g of
    // failedGenes[s] tells whether gene g meets a non-finite value on sample s; the finite values
    // go to pResultadoGene.
    void evaluateModelGenes(std::vector<uint64_t>& failedGenes)
    {
        WorkingArrays& a = state.arrays;
        failedGenes.assign(samples_, 0);
        if (samples_ == 0)
            return;
        Long model[GroupSize];
        std::fill_n(model, GroupSize, Long{-1});
        model[0] = 0;
        bind(model);
        const Member& m = members_[0];
        uint8_t failed[BlockLength];
        for (size_t b0 = 0; b0 < samples_; b0 += BlockLength) {
            const size_t n = std::min(BlockLength, samples_ - b0);
            for (size_t g = 0; g < genes_; ++g) {
                const CompiledGene& gene = m.genes[g];
                std::fill_n(failed, n, static_cast<uint8_t>(gene.leafWithoutValue));
                for (const Long k : gene.columns)
                    if (sampleColumns_->finite()[static_cast<size_t>(k)] == 0)
                        MarkNonFinite(sampleColumns_->column(k) + b0, n, failed);
                runGeneMarking(m, g, b0, n, failed);
                const double* root = values(m, g, gene.root, b0);
                for (size_t k = 0; k < n; ++k) {
                    failedGenes[b0 + k] |= static_cast<uint64_t>(failed[k]) << g;
                    if (failed[k] == 0)
                        a.geneValue(b0 + k, g) = root[k];
                }
            }
        }
    }

    size_t samples() const { return samples_; }
    GroupOutputs& outputs() { return outputs_; }

private:
    // A chromosome of the group evaluated together: its compiled genes and where their slots and
    // constant blocks start.
    struct Bases {
        size_t slot;
        size_t constant;
    };
    struct Member {
        std::vector<CompiledGene> genes;
        std::vector<Bases> bases;
    };

    // The gene fails on every sample: a leaf without a value. Or a column that it reads is not
    // finite on some sample, which fails too: every sample is evaluated unless a node fails first.
    bool failsEverywhere(bool leafWithoutValue, const std::vector<Long>& columns) const
    {
        const std::vector<uint8_t>& finite = sampleColumns_->finite();
        return leafWithoutValue ||
               std::any_of(columns.begin(), columns.end(), [&](Long k) { return finite[static_cast<size_t>(k)] == 0; });
    }

    bool failsEverywhere(const Member& m) const
    {
        return std::any_of(m.genes.begin(), m.genes.end(), [&](const CompiledGene& gene) {
            return failsEverywhere(gene.leafWithoutValue, gene.columns);
        });
    }

    // Member j, which ran as machine code, runs as compiled nodes from now on: it reads as it did
    // for its code, so it compiles.
    void leaveNative(size_t j, const Long* chromosomes)
    {
        nativeMember_[j] = false;
        [[maybe_unused]] const bool compiled = compile(j, chromosomes[j]);
        assert(compiled);
        bind(chromosomes);
    }

    // Starts the members that `chromosomes` lists and that run as compiled nodes: the genes of each
    // take slots of their own (the members run one after the other on a block, so they share them)
    // and constant blocks of their own.
    void bind(const Long* chromosomes)
    {
        size_t slots = 0;
        size_t constants = 0;
        for (size_t j = 0; j < members_.size(); ++j) {
            Member& m = members_[j];
            if (chromosomes[j] < 0 || nativeMember_[j])
                continue;
            size_t memberSlots = 0;
            m.bases.clear();
            for (const CompiledGene& gene : m.genes) {
                m.bases.push_back({memberSlots, constants});
                memberSlots += static_cast<size_t>(gene.slotCount);
                constants += gene.constants.size();
            }
            slots = std::max(slots, memberSlots);
        }
        slotValues_.resize(slots * BufferStride);
        constantValues_.resize(constants * BufferStride);
        const size_t fill = std::min(BlockLength, samples_);
        for (size_t j = 0; j < members_.size(); ++j) {
            if (chromosomes[j] < 0 || nativeMember_[j])
                continue;
            const Member& m = members_[j];
            for (size_t g = 0; g < genes_; ++g) {
                const std::vector<double>& values = m.genes[g].constants;
                for (size_t i = 0; i < values.size(); ++i)
                    std::fill_n(constantValues_.data() + (m.bases[g].constant + i) * BufferStride, fill, values[i]);
            }
        }
    }

    // The values of an operand of gene g of member m for the block at b0.
    const double* values(const Member& m, size_t g, const Operand& o, size_t b0)
    {
        const size_t index = static_cast<size_t>(o.index);
        switch (o.kind) {
        case Operand::Kind::Slot:
            return slotValues_.data() + (m.bases[g].slot + index) * BufferStride;
        case Operand::Kind::Column:
            return sampleColumns_->column(o.index) + b0;
        default:
            return constantValues_.data() + (m.bases[g].constant + index) * BufferStride;
        }
    }

    double* out(const Member& m, size_t g, const CompiledNode& node)
    {
        return slotValues_.data() + (m.bases[g].slot + static_cast<size_t>(node.slot)) * BufferStride;
    }

    // Runs the genes of member m on samples b0 … b0 + n − 1: false at the first checked node with
    // a non-finite value.
    bool runGenes(const Member& m, size_t b0, size_t n)
    {
        for (size_t g = 0; g < genes_; ++g) {
            for (const CompiledNode& node : m.genes[g].nodes) {
                const double* args[MaxArity];
                for (Long k = 0; k < node.inputs; ++k)
                    args[k] = values(m, g, node.args[static_cast<size_t>(k)], b0);
                double* result = out(m, g, node);
                if (node.takesChildrenIn()) {
                    if (kernels_->arithmetic(node.function, node.inner[0], node.inner[1], args, result, n,
                                             node.innerCheck[0], node.innerCheck[1], node.check))
                        return false;
                } else if (!node.check) {
                    kernels_->function(node.function, args, result, n);
                } else if (kernels_->functionChecked(node.function, args, result, n)) {
                    return false;
                }
            }
        }
        return true;
    }

    // Runs gene g of member m on samples b0 … b0 + n − 1, marking in `failed` the samples on which
    // a checked node is not finite; no node takes children in here.
    void runGeneMarking(const Member& m, size_t g, size_t b0, size_t n, uint8_t* failed)
    {
        for (const CompiledNode& node : m.genes[g].nodes) {
            const double* args[MaxArity];
            for (Long k = 0; k < node.inputs; ++k)
                args[k] = values(m, g, node.args[static_cast<size_t>(k)], b0);
            double* result = out(m, g, node);
            kernels_->function(node.function, args, result, n);
            if (node.check)
                MarkNonFinite(result, n, failed);
        }
    }

    // Links the genes of member m on the block at b0 into `out`: the first sample whose
    // linking meets a non-finite value (with that value), or samples_ when there is none.
    size_t link(const Member& m, char linking, size_t b0, size_t n, double* out, double& failedValue)
    {
        const double* genes[MaxGenes] = {};
        for (size_t g = 0; g < genes_; ++g)
            genes[g] = values(m, g, m.genes[g].root, b0);
        if (genes_ == 1) {
            std::memcpy(out, genes[0], n * sizeof(double));  // one gene: its values, unchecked
            return samples_;
        }
        if (!kernels_->link(linking, genes, genes_, out, n))
            return samples_;
        return WithLinking(linking,
                           [&]<char Op>() { return b0 + FirstLinkFailure<Op>(genes, genes_, n, failedValue); });
    }

    CompileContext context_;
    GeneCompiler compiler_;
    ScriptChromosomes scriptChromosomes_;
    std::unique_ptr<NativeChromosomes> native_ = std::make_unique<NativeChromosomes>();
    const BlockKernels* kernels_ = &KernelsOf(ProcessorVectors());
    NativeReading nativeReading_;
    std::array<bool, GroupSize> nativeMember_{};
    size_t samples_ = 0;
    size_t genes_ = 0;
    bool usable_ = false;
    std::array<Member, GroupSize> members_;
    const SampleColumns* sampleColumns_ = nullptr;
    bool nativeRead_ = false;
    LineBuffer slotValues_;
    LineBuffer constantValues_;
    GroupOutputs outputs_;
};

// What the evaluator keeps beside the calling thread's workspace: the samples every thread reads,
// the threads that share the passes with their workspaces, and where the samples are fixed, the
// last best chromosome's outputs.
class BlockEvaluator::PassSharing {
public:
    PassSharing(size_t threads, Samples samples) : threads(std::max<size_t>(threads, 1)), samples_(samples) {}

    // Takes the samples as they are now (where they are fixed, once): whether blocks can serve them.
    bool takeSamples()
    {
        if (samples_ == Samples::Fixed && columns.sameShape())
            return true;
        best_.reset();
        return columns.take();
    }

    // Workspaces for threads 1 … threads − 1 of a pass, made before it starts.
    void makeHelpers(size_t count)
    {
        while (helpers.size() + 1 < count)
            helpers.push_back(std::make_unique<Workspace>());
    }

    // Writes the outputs of chromosome c into the output matrix, which holds it, where they are
    // those of the last best kept (its expression is the same): whether they are.
    bool giveBest(size_t c)
    {
        if (!best_)
            return false;
        ExpressionOf(c, expression_);
        // Bit for bit: a constant of -0 is not one of 0.
        if (expression_.size() != best_->expression.size() ||
            std::memcmp(expression_.data(), best_->expression.data(), expression_.size() * sizeof(double)) != 0)
            return false;
        WorkingArrays& a = state.arrays;
        for (size_t s = 0; s < best_->outputs.size(); ++s)
            a.modelOutput(s, c) = best_->outputs[s];
        return true;
    }

    // Keeps chromosome c's outputs, which the output matrix holds, where the samples are fixed.
    void keepBest(size_t c)
    {
        if (samples_ != Samples::Fixed)
            return;
        WorkingArrays& a = state.arrays;
        Best& kept = best_.emplace();
        ExpressionOf(c, kept.expression);
        kept.outputs.resize(columns.samples());
        for (size_t s = 0; s < kept.outputs.size(); ++s)
            kept.outputs[s] = a.modelOutput(s, c);
    }

    // The most threads of a pass: those of the evolution, fewer once the system refused one.
    size_t threads;
    std::optional<SharingPace> pace;  // of the evolution's passes, made at the first that may share
    SampleColumns columns;
    std::vector<std::unique_ptr<Workspace>> helpers;
    WorkerPool pool;

private:
    // What the outputs of a chromosome depend on, and its outputs.
    struct Best {
        std::vector<double> expression;
        std::vector<double> outputs;
    };

    // What the outputs of chromosome c depend on: the expressed part of each gene (the nodes read
    // before the tree closes, as its codes' arities tell) and its length; with constants, each
    // gene's Dc domain and constants whole. A gene whose tree does not close within its head and
    // tail depends on the whole chromosome.
    static void ExpressionOf(size_t c, std::vector<double>& expression)
    {
        WorkingArrays& a = state.arrays;
        const GeneLayout g = CurrentGeneLayout();
        const Long functions = CurrentSymbolDomains().lastFunction;
        const Long* codes = a.chromosome(c);
        expression.clear();
        for (Long gene = 0; gene < g.genes; ++gene) {
            const Long* p = codes + gene * g.gene;
            Long open = 1;
            Long read = 0;
            for (; read < open && read < g.headAndTail(); ++read)
                if (IsFunctionNode(p[read], functions))
                    open += state.symbols.functionArity[static_cast<size_t>(p[read] - 1)];
            if (read < open) {
                expression.assign(codes, codes + g.length);
                break;
            }
            expression.push_back(static_cast<double>(read));
            expression.insert(expression.end(), p, p + read);
            expression.insert(expression.end(), p + g.headAndTail(), p + g.gene);
        }
        if constexpr (WithConstants)
            expression.insert(expression.end(), a.constants(c, 0),
                              a.constants(c, 0) + static_cast<size_t>(g.chromosomeConstants()));
    }

    const Samples samples_;
    std::optional<Best> best_;
    std::vector<double> expression_;  // of the chromosome compared
};

BlockEvaluator::BlockEvaluator(size_t threads, Samples samples)
    : workspace_(std::make_unique<Workspace>()), sharing_(std::make_unique<PassSharing>(threads, samples))
{
}

BlockEvaluator::~BlockEvaluator() = default;

void BlockEvaluator::evaluatePopulation(platform::ScriptHost* script)
{
    if (referenceOnly) {
        EvaluatePopulation(script);
        return;
    }
    state.arrays.holdOutputs(0, PopulationOutputColumns());
    OutputMatrixWriter writer;
    evaluatePopulation(script, writer);
}

namespace {

// Another linking character writes its message for every sample: the reference does that.
bool BlocksServe(bool usable)
{
    return usable && (state.settings.Genes == 1 || IsLinkingCharacter(state.settings.LinkingFunction));
}

size_t PassChromosomes()
{
    return static_cast<size_t>(std::max<Long>(state.settings.Chromosomes, 0));
}

}  // namespace

void BlockEvaluator::evaluatePopulation(platform::ScriptHost* script, GroupConsumer& consumer)
{
    evaluateTaken(script, consumer, sharing_->takeSamples());
}

void BlockEvaluator::evaluateTaken(platform::ScriptHost* script, GroupConsumer& consumer, bool usable)
{
    WorkingArrays& a = state.arrays;
    std::fill(a.pIsErrorFree.begin(), a.pIsErrorFree.end(), 1);
    Workspace& w = *workspace_;
    w.preparePass(sharing_->columns, usable, script != nullptr);
    const bool blocks = BlocksServe(w.usable());
    const size_t chromosomes = PassChromosomes();
    if (blocks)
        w.buildNative(chromosomes, 0, chromosomes);
    for (size_t c0 = 0; c0 < chromosomes; c0 += GroupSize)
        evaluateGroupAt(c0, blocks, script, consumer);
}

void BlockEvaluator::evaluateGroupAt(size_t c0, bool blocks, platform::ScriptHost* script, GroupConsumer& consumer)
{
    WorkingArrays& a = state.arrays;
    Workspace& w = *workspace_;
    const size_t count = std::min(GroupSize, PassChromosomes() - c0);
    consumer.beginGroup(c0, count);
    Long members[GroupSize];
    const uint32_t others = w.listMembers(c0, count, blocks, members);
    for (size_t j = 0; j < count; ++j) {
        if ((others >> j & 1) == 0)
            continue;
        const Long c = static_cast<Long>(c0 + j);
        // Its outputs go to the output matrix, which holds the group: 0.0 where it writes none.
        for (size_t s = 0; s < w.samples(); ++s)
            a.modelOutput(s, static_cast<size_t>(c)) = 0.0;
        if (script != nullptr)
            w.scriptChromosomes().evaluate(c, *script);
        else
            EvaluateChromosome(c, nullptr);
    }
    w.evaluateGroup(c0, count, members, consumer);
}

namespace {

// Samples × chromosomes below which a pass stays on the calling thread: waking the threads and
// making machine code in parts would cost more than sharing gains.
constexpr size_t SharedWork = 100000;
// The least work a thread is given.
constexpr size_t WorkPerThread = 50000;
// A part takes this share of what is left per thread, so that threads that finish early take more.
constexpr size_t PartsPerThread = 2;

size_t fixedThreads = 0;  // 0: the cores the process may use
bool shareAnyWork = false;

// The threads of the passes, counted for the tests and benchmarks once they ask.
class PassCount {
public:
    void note(size_t asked, size_t joined)
    {
        if (!counting_.load(std::memory_order_relaxed))
            return;
        const std::lock_guard lock(mutex_);
        figures_.widest = std::max(figures_.widest, asked);
        if (figures_.passesByThreads.size() <= joined)
            figures_.passesByThreads.resize(joined + 1, 0);
        ++figures_.passesByThreads[joined];
    }

    testhook::PassThreads take()
    {
        const std::lock_guard lock(mutex_);
        counting_.store(true, std::memory_order_relaxed);
        return std::exchange(figures_, testhook::PassThreads{});
    }

private:
    std::atomic<bool> counting_{false};
    std::mutex mutex_;
    testhook::PassThreads figures_;
};

PassCount passCount;

}  // namespace

size_t BlockEvaluator::sharingThreads(const PopulationFitness& fitness, bool usable)
{
    const size_t threads = sharing_->threads;
    if (threads < 2 || !fitness.sharable() || !BlocksServe(usable))
        return 1;
    const size_t chromosomes = PassChromosomes();
    const size_t work = chromosomes * sharing_->columns.samples();
    if (!shareAnyWork && work < SharedWork)
        return 1;
    const size_t groups = (chromosomes + GroupSize - 1) / GroupSize;
    return std::min({threads, groups, shareAnyWork ? groups : std::max<size_t>(work / WorkPerThread, 1)});
}

BlockEvaluator::SharedPass BlockEvaluator::scoreShared(platform::ScriptHost* script, PopulationFitness& fitness,
                                                       size_t threads)
{
    const size_t chromosomes = PassChromosomes();
    const size_t groups = (chromosomes + GroupSize - 1) / GroupSize;
    PassSharing& sharing = *sharing_;
    WorkingArrays& a = state.arrays;
    std::fill(a.pIsErrorFree.begin(), a.pIsErrorFree.end(), 1);
    // Parts of the groups from large to small: whoever comes takes the next, and the last ones are
    // short, so that no thread finishes long after the others.
    std::atomic<size_t> next{0};
    const auto takePart = [&](size_t& first, size_t& end) {
        size_t g = next.load(std::memory_order_relaxed);
        size_t n = 0;
        do {
            if (g >= groups)
                return false;
            n = std::max<size_t>((groups - g) / (PartsPerThread * threads), 1);
        } while (!next.compare_exchange_weak(g, g + n, std::memory_order_relaxed));
        first = g;
        end = g + n;
        return true;
    };
    // Groups with a member that blocks cannot serve, for the calling thread afterwards.
    std::vector<uint8_t> left(groups, 0);
    const LaneScoring& scoring = fitness.laneScoring();
    const bool scriptCalls = script != nullptr;
    // The calling thread's workspace also serves the groups left and the best chromosome's outputs.
    workspace_->preparePass(sharing.columns, true, scriptCalls);
    sharing.makeHelpers(threads);
    std::vector<uint8_t> tookPart(threads, 0);
    std::atomic<int64_t> cpuNanoseconds{0};
    SharedPass pass;
    pass.threads = sharing.pool.run(threads, [&](size_t k) {
        Workspace& w = k == 0 ? *workspace_ : *sharing.helpers[k - 1];
        std::optional<SharedGroupFitness> consumer;
        const int64_t started = ThreadNanoseconds();
        size_t g0 = 0;
        size_t g1 = 0;
        while (takePart(g0, g1)) {
            if (!consumer) {
                if (k != 0)
                    w.preparePass(sharing.columns, true, scriptCalls);
                consumer.emplace(scoring);
            }
            w.buildNative(chromosomes, g0 * GroupSize, std::min(g1 * GroupSize, chromosomes));
            for (size_t g = g0; g < g1; ++g) {
                const size_t c0 = g * GroupSize;
                const size_t count = std::min(GroupSize, chromosomes - c0);
                Long members[GroupSize];
                if (w.listMembers(c0, count, true, members) != 0) {
                    left[g] = 1;
                    continue;
                }
                consumer->beginGroup(c0, count);
                w.evaluateGroup(c0, count, members, *consumer);
            }
        }
        if (consumer) {
            tookPart[k] = 1;
            cpuNanoseconds.fetch_add(ThreadNanoseconds() - started, std::memory_order_relaxed);
        }
    });
    pass.joined = static_cast<size_t>(std::count(tookPart.begin(), tookPart.end(), uint8_t{1}));
    // The groups left, in order, as the pass on one thread takes them.
    const int64_t leftStarted = ThreadNanoseconds();
    for (size_t g = 0; g < groups; ++g)
        if (left[g] != 0)
            evaluateGroupAt(g * GroupSize, true, script, fitness);
    fitness.chooseBest();
    pass.cpuSeconds = 1e-9 * static_cast<double>(cpuNanoseconds.load() + ThreadNanoseconds() - leftStarted);
    return pass;
}

void BlockEvaluator::scorePopulation(platform::ScriptHost* script)
{
    WorkingArrays& a = state.arrays;
    if (referenceOnly) {
        EvaluatePopulation(script);
        const PhaseScope phase(Phase::Fitness);
        CalculateTrainingFitness();
        return;
    }
    Workspace& w = *workspace_;
    PassSharing& sharing = *sharing_;
    const bool usable = sharing.takeSamples();
    PopulationFitness fitness(sharing.columns.targets());
    const size_t most = sharingThreads(fitness, usable);
    if (most < 2) {
        evaluateTaken(script, fitness, usable);
        passCount.note(1, 1);
    } else {
        std::optional<SharingPace>& pace = sharing.pace;
        if (!pace || pace->most() != most)
            pace.emplace(most);
        const size_t threads = shareAnyWork ? most : pace->threadsNext();
        const double work = static_cast<double>(PassChromosomes() * sharing.columns.samples());
        const auto start = std::chrono::steady_clock::now();
        SharedPass pass;
        if (threads > 1)
            pass = scoreShared(script, fitness, threads);
        else
            evaluateTaken(script, fitness, usable);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (pass.threads < threads)
            sharing.threads = pass.threads;  // the system refused a thread: the passes stay on those made
        else
            pace->took(threads, seconds, threads > 1 ? pass.cpuSeconds : seconds, work);
        passCount.note(pass.threads, pass.joined);
    }
    // The best chromosome's outputs serve the statistics.
    const PhaseScope phase(Phase::Statistics);
    const size_t best = static_cast<size_t>(state.run.bestIndex);
    a.holdOutputs(best, 1);
    if (fitness.keeps(best)) {
        fitness.giveKept();
    } else if (!sharing.giveBest(best)) {
        // Evaluated in blocks, which give the same outputs again; the chromosomes of the per-sample
        // evaluator (scripts) had theirs kept. Should it not compile again, it shows no outputs.
        OutputMatrixWriter writer;
        Long members[GroupSize];
        std::fill_n(members, GroupSize, Long{-1});
        if (w.usable() && w.compile(0, static_cast<Long>(best)))
            members[0] = static_cast<Long>(best);
        else
            std::fill(a.pResultadoMultigenes.begin(), a.pResultadoMultigenes.end(), 0.0);
        w.evaluateGroup(best, 1, members, writer);
        sharing.keepBest(best);
    }
    fitness.thresholdBest();
}

bool BlockEvaluator::evaluateModelGenes(platform::ScriptHost* script, std::vector<uint64_t>& failedGenes)
{
    if (referenceOnly)
        return false;
    Workspace& w = *workspace_;
    w.prepare(sharing_->columns, sharing_->takeSamples(), script != nullptr, true);
    if (!w.usable() || !w.compile(0, 0))
        return false;
    w.evaluateModelGenes(failedGenes);
    return true;
}

size_t BlockEvaluator::nativeChromosomes() const
{
    return workspace_->nativeCount();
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

void UseNativeCode(bool use)
{
    nativeUsed = use;
}

void UseThreads(size_t threads, bool shareAny)
{
    fixedThreads = threads;
    shareAnyWork = shareAny;
}

PassThreads TakePassThreads()
{
    return passCount.take();
}

size_t PassThreads::usual() const
{
    size_t usual = 1;
    for (size_t threads = 1; threads < passesByThreads.size(); ++threads)
        if (passesByThreads[threads] > 0 && passesByThreads[threads] >= passesByThreads[usual])
            usual = threads;
    return usual;
}
}  // namespace testhook

size_t EvolutionThreads()
{
    return fixedThreads != 0 ? fixedThreads : UsableCores();
}

}  // namespace engine
