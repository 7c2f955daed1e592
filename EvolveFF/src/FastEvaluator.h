#pragma once

// The evaluation of the evolution loop and of the testing paths, over blocks of samples: each gene
// is compiled once (CompiledGene) and its function nodes run one at a time over a block of
// samples held by column (a node of an elementary function of a leaf, or of such a node, reads its
// values on that column, computed once while the samples stay the same); in the evolution's passes
// a chromosome of arithmetic nodes and such nodes alone runs as machine code with its values in
// registers (NativeChromosomes) where the processor allows and the pass has samples enough,
// and goes back to its compiled nodes on a block where a checked value is not finite. Flags in pIsErrorFree and outputs
// are those of the per-sample evaluator of ModelEvaluation bit for bit, which stays the reference and takes over every
// chromosome with a function node that lies outside the built-in table, every chromosome whose trees expression cuts
// off (none of a valid chromosome is), and every run whose levels can cut a tree off; with a script
// host, those go to ScriptChromosomes, which runs every script function on a block of samples a call. pResultadoGene,
// pParseTreeRef and pParseTreeCalc serve as scratch of one chromosome and are not kept as the reference leaves them.

#include "EngineDefs.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {
class ScriptHost;
}

namespace engine {

class GroupConsumer;
class PopulationFitness;

// Keeps its buffers from one evaluation to the next: an evolution holds one for all its
// generations. The samples are taken anew by every call.
//
// The evolution's pass (scorePopulation) shares its groups of chromosomes among up to `threads`
// threads, each with buffers and machine code of its own, where the pass has work enough, on as
// many of them as finish it soonest (SharingPace); the groups with a chromosome that the
// per-sample evaluator or the script serves stay on the calling thread, in order, and so does a
// custom fitness function. Every flag, output and fitness is that of one thread bit for bit. The
// threads are made at the first pass that shares and end with the evaluator.
class BlockEvaluator {
public:
    // Whether the samples may change between two calls (the tests and testing paths), or stay as
    // the first call takes them for the evaluator's life, as an evolution's do: then a call only
    // checks that the matrix's place and shape are the same, and the best chromosome's outputs
    // are kept from one pass to the next while it is the same chromosome.
    enum class Samples { Changing, Fixed };

    explicit BlockEvaluator(size_t threads = 1, Samples samples = Samples::Changing);
    ~BlockEvaluator();
    BlockEvaluator(const BlockEvaluator&) = delete;
    BlockEvaluator& operator=(const BlockEvaluator&) = delete;

    // EvaluatePopulation: marks every chromosome free of error and evaluates the population into
    // an output matrix that holds it; with a script host the function nodes go through
    // CalculateWithScript.
    void evaluatePopulation(platform::ScriptHost* script);

    // The same evaluation with each group's outputs handed to `consumer` block by block instead.
    // The output matrix must hold every group that the consumer is given (it serves the
    // chromosomes evaluated sample by sample).
    void evaluatePopulation(platform::ScriptHost* script, GroupConsumer& consumer);

    // The evolution's pass: EvaluatePopulation then CalculateTrainingFitness, with the fitness
    // taken from each block of outputs while it is in the caches, so that the outputs of the whole
    // population are never held. Afterwards the output matrix holds the best chromosome's outputs
    // alone, as the reference leaves them (thresholded where the fitness function thresholds).
    void scorePopulation(platform::ScriptHost* script);

    // The genes of the model in slot 0 on every sample, for the testing paths: bit g of
    // failedGenes[s] is set when gene g meets a non-finite value on sample s (as EvaluateGene
    // would clear the flag); every other gene value is in pResultadoGene. False, with nothing
    // evaluated, when the model needs the per-sample evaluator.
    bool evaluateModelGenes(platform::ScriptHost* script, std::vector<uint64_t>& failedGenes);

    // How many chromosomes of the last evaluation ran as machine code.
    size_t nativeChromosomes() const;

private:
    class Workspace;
    class PassSharing;
    // What a shared pass tells of its threads.
    struct SharedPass {
        size_t threads = 1;       // that the pass could have: fewer than asked where the system refused one
        size_t joined = 1;        // that took part
        double cpuSeconds = 0.0;  // their CPU time together
    };
    // evaluatePopulation on the samples taken already; `usable`: whether blocks can serve them.
    void evaluateTaken(platform::ScriptHost* script, GroupConsumer& consumer, bool usable);
    // The threads that the evolution's pass may share its groups among: 1 where it stays on the
    // calling thread.
    size_t sharingThreads(const PopulationFitness& fitness, bool usable);
    // The pass shared among up to `threads` threads.
    SharedPass scoreShared(platform::ScriptHost* script, PopulationFitness& fitness, size_t threads);
    // The serial pass's step for the group at c0: its members evaluated into `consumer`.
    void evaluateGroupAt(size_t c0, bool blocks, platform::ScriptHost* script, GroupConsumer& consumer);

    std::unique_ptr<Workspace> workspace_;
    std::unique_ptr<PassSharing> sharing_;
};

// The threads of an evolution's pass: the cores the process may use, or what the tests fix.
size_t EvolutionThreads();

// One evaluation with buffers of its own.
void EvaluatePopulationInBlocks(platform::ScriptHost* script);
bool EvaluateModelGenesInBlocks(platform::ScriptHost* script, std::vector<uint64_t>& failedGenes);

namespace testhook {
// Sends every evaluation to the per-sample evaluator (true) or back to the blocks (false), so that
// the engine's tests and benchmarks can compare whole runs. The libraries do not export it.
void UseReferenceEvaluation(bool reference);
// Whether arithmetic chromosomes run as machine code where the processor allows (true, the default)
// or as compiled nodes alone (false).
void UseNativeCode(bool use);
// Fixes the threads of the evolutions that start from now on (0: the cores the process may use, the
// default) and whether their passes share work of any size (true) or only where sharing pays.
void UseThreads(size_t threads, bool shareAnyWork);
// The threads of the evolutions' passes since the last call; counting starts at the first.
struct PassThreads {
    size_t widest = 1;  // the most threads that a pass was shared among (1 for none that shared)
    // By threads, the passes in which that many took part: a thread that the system had not run
    // before the calling thread found the pass's work taken takes none; a pass on the calling
    // thread alone counts at 1.
    std::vector<size_t> passesByThreads;
    // The threads that took part in most passes (of equal counts the more threads), 1 for no pass.
    size_t usual() const;
};
PassThreads TakePassThreads();
}  // namespace testhook

}  // namespace engine
