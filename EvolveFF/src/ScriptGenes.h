#pragma once

#include "EngineDefs.h"

#include "platform/ScriptTextValues.h"

#include <map>
#include <memory>
#include <vector>

namespace platform {
class ScriptHost;
class ScriptSampleLoop;
enum class ScriptStop;
}  // namespace platform

namespace engine {

struct SymbolRecord;

// EvaluateChromosome with a script host, over blocks of samples: each function node of a gene runs
// on a block at a time, a dynamically defined one in one call of the script a block. Flags and
// outputs are EvaluateChromosome's bit for bit, and the script's functions get the same calls with
// the same arguments on every sample and node before the first that fails in the order of
// EvaluateChromosome (sample by sample), made node by node; where a gene fails, a script function
// of a node before the failing one may also have been called on later samples of the block, whose
// values are dropped, and a stop at a limit there does not count. A gene whose tree expression
// cuts off goes through EvaluateGeneWithScript sample by sample.
class ScriptChromosomes {
public:
    ScriptChromosomes();
    ~ScriptChromosomes();
    ScriptChromosomes(const ScriptChromosomes&) = delete;
    ScriptChromosomes& operator=(const ScriptChromosomes&) = delete;

    void evaluate(Long c, platform::ScriptHost& script);

private:
    // Gene g of chromosome c, expressed, on samples [b0, b0 + n): false when it fails there.
    bool evaluateBlock(Long c, Long g, Long b0, size_t n, platform::ScriptHost& script);
    // The nodes of the tree on the block up to the first sample that fails, which it returns (n
    // when none fails).
    size_t evaluateTree(Long c, Long g, Long b0, size_t n, platform::ScriptHost& script);
    // A function node on samples [0, limit) of the block: the first sample where it fails, or limit.
    size_t evaluateNode(Long function, Long arity, const double* const* children, double* out, size_t limit,
                        platform::ScriptHost& script);
    platform::ScriptSampleLoop& loop(const SymbolRecord& entry, platform::ScriptHost& script);
    // Whether every function node of the expressed gene has all its children, and each script
    // function as many arguments as its node.
    bool complete();

    // A script call stopped at a limit, kept only when no earlier failure comes to light.
    struct PendingStop {
        platform::ScriptStop stop{};
        size_t at = 0;
        platform::ScriptSampleLoop* loop = nullptr;
    };

    PendingStop pending_;
    Long rootSlot_ = 0;
    std::vector<Long> slots_;             // node slot of each position of the levels, -1 for none
    std::vector<double> values_;          // node values, a block of samples a slot
    std::vector<double> inputs_;          // arguments of a script call, sample by sample
    platform::ScriptTextValues rounded_;  // arguments as the script reads them from their text
    std::map<Long, std::unique_ptr<platform::ScriptSampleLoop>> loops_;  // by function number
};

}  // namespace engine
