#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class FunctionSet;
class IDictionary;
class Model;
class Run;

// What a conversion changes in a run besides its file: a copy of the parameter dictionary, the
// function set and the model history, put back by restore().
class RunSnapshot {
public:
    explicit RunSnapshot(Run& pRun);

    // The dictionary copy, the function set and the history as they were; models added since are
    // removed and the selection and current model are as before.
    void restore(Run& pRun) const;

private:
    std::shared_ptr<IDictionary> parameters_;
    std::shared_ptr<FunctionSet> functionSet_;
    std::vector<std::shared_ptr<Model>> models_;
    std::vector<bool> selected_;
    std::int32_t currentModel_ = 0;
};
